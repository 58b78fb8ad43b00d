/*
 * Builds the whole about dialog in its constructor: a picture beside the texts and the two links,
 * with the OK button below. The widgets are children of the dialog, which deletes them.
 */
#include "AboutWin.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ImageLists.h"
#include "UrlLabel.h"

TAboutWin::TAboutWin(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("AboutWin"));
  setWindowTitle(QStringLiteral("О программе"));
  // With a parent only that window and its ancestors are blocked; without one there is no window
  // to tie the dialog to, so the whole application is.
  setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

  auto* picture = new QLabel(this);
  const QStringList icons = AppIconPaths();
  // The second icon is used, so at least two paths are needed; with fewer the label stays empty.
  if (icons.size() > 1) picture->setPixmap(QPixmap(icons.at(1)));
  picture->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

  auto* name = new QLabel(QStringLiteral("Vidorra"), this);
  name->setObjectName(QStringLiteral("lName"));
  QFont big = name->font();
  // Scaled from the label's own font, so the name follows the user's font setting: 10 points
  // become 18.
  big.setPointSizeF(big.pointSizeF() * 1.8);
  big.setBold(true);
  name->setFont(big);
  auto* version = new QLabel(QStringLiteral("Версия 2.1"), this);
  version->setObjectName(QStringLiteral("lVersion"));
  auto* purpose = new QLabel(QStringLiteral("Программа телепередач"), this);
  auto* copyright = new QLabel(QStringLiteral("© Orlanvesk, 2001-2005"), this);

  lSite = new TUrlLabel(this);
  lSite->setObjectName(QStringLiteral("lSite"));
  lSite->setText(QStringLiteral("Страница программы"));
  lSite->SetURL(QString::fromLatin1(kSiteUrl));
  lSite->setToolTip(QString::fromLatin1(kSiteUrl));
  lMail = new TUrlLabel(this);
  lMail->setObjectName(QStringLiteral("lMail"));
  lMail->setText(QStringLiteral("Письмо автору"));
  lMail->SetURL(QString::fromLatin1(kMailUrl));
  // The tooltip shows the bare address, while the link also carries a subject for the letter.
  lMail->setToolTip(QStringLiteral("author@example.org"));

  bOK = new QPushButton(QStringLiteral("OK"), this);
  bOK->setObjectName(QStringLiteral("bOK"));
  bOK->setDefault(true);
  connect(bOK, &QPushButton::clicked, this, &QDialog::accept);

  auto* text = new QVBoxLayout;
  text->addWidget(name);
  text->addWidget(version);
  text->addWidget(purpose);
  text->addSpacing(8);
  text->addWidget(copyright);
  text->addSpacing(8);
  text->addWidget(lSite);
  text->addWidget(lMail);
  auto* top = new QHBoxLayout;
  top->addWidget(picture);
  top->addSpacing(12);
  top->addLayout(text, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(bOK);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addSpacing(8);
  layout->addLayout(buttons);
  // The dialog is held at the layout's size hint: the user cannot resize it, and it grows with
  // larger fonts instead of cutting the texts.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}
