/*
 * Builds a resizable dialog that shows the welcome text read-only above a centred close button,
 * which accepts the dialog.
 */
#include "WelcomeWin.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "QtText.h"
#include "frame/Greeting.h"

TWelcomeWin::TWelcomeWin(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("WelcomeWin"));
  setWindowTitle(QStringLiteral("Приветствие"));
  // With a parent only that window's chain is blocked; without one there is nothing to attach to,
  // so the whole application is.
  setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
  resize(420, 280);

  mText = new QPlainTextEdit(this);
  mText->setObjectName(QStringLiteral("mText"));
  mText->setReadOnly(true);
  mText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  mText->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  // The text lies on the window itself, as a message does, not in an input box.
  QPalette palette = mText->palette();
  palette.setColor(QPalette::Base, palette.color(QPalette::Window));
  mText->setPalette(palette);
  QString text = ToQ(WelcomeText());
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  mText->setPlainText(text);

  bOK = new QPushButton(QStringLiteral("Закрыть"), this);
  bOK->setObjectName(QStringLiteral("bOK"));
  // As the default button it also answers the Enter key.
  bOK->setDefault(true);
  connect(bOK, &QPushButton::clicked, this, &QDialog::accept);

  auto* buttons = new QHBoxLayout;
  // Equal stretches on both sides keep the button centred at any width.
  buttons->addStretch(1);
  buttons->addWidget(bOK);
  buttons->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(mText, 1);
  layout->addLayout(buttons);
}
