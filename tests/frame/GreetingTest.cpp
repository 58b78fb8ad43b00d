/*
 * Checks the greeting by turning it into UTF-8, cutting it at each CR LF and testing the resulting
 * lines, then converting it back.
 */
#include "frame/Greeting.h"

#include <gtest/gtest.h>

#include "Text1251.h"

TEST(Greeting, TwoIndentedParagraphsAnEmptyLineAndTheClosingWish) {
  const std::string text = U8(WelcomeText());
  std::vector<std::string> lines;
  std::size_t from = 0;
  // Stepping by 2 skips both CR and LF; the text after the last pair is added below, so three
  // pairs give four lines.
  for (std::size_t at; (at = text.find("\r\n", from)) != std::string::npos; from = at + 2) lines.push_back(text.substr(from, at - from));
  lines.push_back(text.substr(from));
  ASSERT_EQ(lines.size(), 4u) << text;
  // A reverse search from position 0 can match only there, making this a prefix test.
  EXPECT_EQ(lines[0].rfind("   Добрый день! Вас приветствует автор программы.", 0), 0u);
  EXPECT_NE(lines[0].find("по усовершенствованию программы."), std::string::npos);
  EXPECT_EQ(lines[1].rfind("   Для начала работы с программой необходимо войти в настройки (меню \"Файл\") и выбрать", 0), 0u);
  EXPECT_NE(lines[1].find("пишите мне."), std::string::npos);
  EXPECT_EQ(lines[2], "");
  EXPECT_NE(lines[3].find("Приятной работы"), std::string::npos);
  EXPECT_NE(lines[3].rfind(' '), std::string::npos);
  EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1);  // no bare line feeds
  EXPECT_EQ(W(text), WelcomeText());  // every character exists in the code page
}
