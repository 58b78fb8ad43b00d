// Texts from data files and modules shown literally: as tool tips and in labels, whatever
// markup they seem to hold.
#include "PlainText.h"

#include <QLabel>
#include <QTextDocument>

#include <gtest/gtest.h>

#include "GuiTestSupport.h"

namespace {

TEST(PlainText, ToolTipsShowEveryCharacterOfTheText) {
  const QString cases[] = {
      QStringLiteral("Новости"),
      QStringLiteral("<b>Кино</b>"),
      QStringLiteral("<img src=x>"),
      QStringLiteral("Серия 1 & 2 < 3"),
      QStringLiteral("Первая строка\nвторая  строка"),
      QStringLiteral("&lt;уже экранировано&gt;"),
  };
  for (const QString& text : cases) EXPECT_EQ(ShownTip(PlainToolTip(text)), text) << text.toStdString();
  EXPECT_TRUE(PlainToolTip(QString()).isEmpty());
}

TEST(PlainText, LabelsShowTheTextAsTyped) {
  QLabel label;
  label.setTextFormat(Qt::RichText);
  SetPlainText(&label, QStringLiteral("<i>Описание</i>"));
  EXPECT_EQ(label.textFormat(), Qt::PlainText);
  EXPECT_EQ(label.text(), QStringLiteral("<i>Описание</i>"));
}

}  // namespace
