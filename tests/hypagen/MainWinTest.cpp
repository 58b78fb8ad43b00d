// Hypagen in the real main window, offscreen: placed in the program folder's Plugins folder
// it joins "Дополнения" and "О дополнениях" with its picture, and its run writes the week the
// window shows, with the window's channels and listings.
#include <QAction>
#include <QMenu>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Encoding.h"
#include "FileDialogs.h"
#include "HostApi.h"
#include "MainWin.h"
#include "MainWindowTest.h"
#include "MessageBox.h"
#include "Settings.h"

namespace fs = std::filesystem;

namespace {

using Lines = std::vector<std::string>;

// A program folder with Hypagen and a data package of two channels and one stored week; the
// clock stands on Wednesday 13.03.2024, so the window shows the week of 11.03.2024.
class HypagenMainWinTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    Write("Data/Default/channel.chl",
          {";Channels List", ";Vidorra 2.1", ";(c) test", "", "Первый = ch1.vdg", "Второй = ch2.vdg"});
    Write("Data/Default/11.03.2024/ch1.vdg", {"[13.03.2024]", "07:00=Новости", "09:00-10:00=Сериал|Серия 5"});
    Write("Data/Default/11.03.2024/ch2.vdg", {"[17.03.2024]", "14:00=Хоккей"});
    Place(HYPAGEN_MODULE, "Plugins/Hypagen.vdp");
  }

  // A file of the program folder in Windows-1251 with CR LF line ends.
  void Write(const std::string& rel, const Lines& utf8Lines) const {
    std::string text;
    for (const std::string& line : utf8Lines) text += line + "\n";
    WriteText(rel, text);
  }

  // The lines of a page, as UTF-8.
  static Lines PageLines(const fs::path& file) {
    Lines lines;
    std::string line;
    for (char c : plat::Cp1251ToUtf8(ReadBytes(file))) {
      if (c == '\n') {
        lines.push_back(line);
        line.clear();
      } else if (c != '\r') {
        line += c;
      }
    }
    return lines;
  }

  plat::ScopedMessageAnswers boxes_;
};

TEST_F(HypagenMainWinTest, JoinsBothPlugInMenusWithItsPictureAndWritesTheShownWeek) {
  auto win = NewMainWin();
  auto* plugins = Child<QMenu>(win.get(), "mPlugins");
  auto* about = Child<QMenu>(win.get(), "mHelpPlugins");
  EXPECT_TRUE(plugins->menuAction()->isVisible());
  EXPECT_TRUE(about->menuAction()->isVisible());
  ASSERT_EQ(plugins->actions().size(), 1);
  ASSERT_EQ(about->actions().size(), 1);
  QAction* run = plugins->actions()[0];
  EXPECT_EQ(run->text(), QStringLiteral("Создать HTML страницу"));
  EXPECT_TRUE(run->isVisible());
  EXPECT_FALSE(run->icon().isNull());
  EXPECT_EQ(about->actions()[0]->text(), run->text());
  EXPECT_FALSE(about->actions()[0]->icon().isNull());

  const fs::path target = ProgramFolder() / "Программа";
  plat::ScopedFileDialogAnswers dialogs({{true, QString::fromStdString(target.string()), 0}});
  run->trigger();
  ASSERT_EQ(dialogs.Requests().size(), 1u);
  EXPECT_EQ(dialogs.Requests()[0].parent, win.get());
  EXPECT_TRUE(boxes_.Requests().empty());
  EXPECT_EQ(CurrentProgressWindow(), nullptr);

  const Lines page = PageLines(ProgramFolder() / "Программа.htm");
  // Six opening lines (the head and "<BODY>"), 14 headings, 3 programmes, 3 closing lines.
  constexpr std::size_t kHead = 6;
  ASSERT_EQ(page.size(), kHead + 14u + 3u + 3u);
  EXPECT_EQ(page[kHead + 0], "<H2>Понедельник (11.03.2024). Первый.</H2>");
  EXPECT_EQ(page[kHead + 1], "<H2>Понедельник (11.03.2024). Второй.</H2>");
  EXPECT_EQ(page[kHead + 4], "<H2>Среда (13.03.2024). Первый.</H2>");
  EXPECT_EQ(page[kHead + 5], "<B>07:00</B> Новости<BR>");
  EXPECT_EQ(page[kHead + 6], "<B>09:00–10:00</B> Сериал<BR>");
  EXPECT_EQ(page[kHead + 7], "<H2>Среда (13.03.2024). Второй.</H2>");
  EXPECT_EQ(page[kHead + 14], "<H2>Воскресенье (17.03.2024). Первый.</H2>");
  EXPECT_EQ(page[kHead + 15], "<H2>Воскресенье (17.03.2024). Второй.</H2>");
  EXPECT_EQ(page[kHead + 16], "<B>14:00</B> Хоккей<BR>");
  EXPECT_EQ(page.back(), "</HTML>");

  about->actions()[0]->trigger();
  ASSERT_EQ(boxes_.Requests().size(), 1u);
  EXPECT_TRUE(boxes_.Requests()[0].text.startsWith(QStringLiteral("Hypagen 1.0\n\n")));

  win->close();
  EXPECT_EQ(win->ToolPlugIns(), nullptr);
}

}  // namespace
