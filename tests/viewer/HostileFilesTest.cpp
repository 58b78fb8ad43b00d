// The main window on a data package and settings made to do harm: catalogue and layout files
// that are links to the user's own files, a channel shifted beyond any day, week folders
// dated decades ahead, and font names no machine has. The window keeps to its own folder,
// loses no week and keeps answering.
#include <QAction>
#include <QImage>
#include <QPushButton>
#include <QTableView>

#include <filesystem>

#include "Canary.h"
#include "Catalogues.h"
#include "HangGuard.h"
#include "IniFile.h"
#include "ItFavorWin.h"
#include "MainWin.h"
#include "OwnerDrawComboBox.h"
#include "ProgrammeList.h"
#include "Registry.h"
#include "Settings.h"
#include "ViewerFixture.h"

namespace fs = std::filesystem;

class HostileFilesTest : public ViewerTest {};

TEST_F(HostileFilesTest, AHostilePackageNeitherWritesOutsideNorLosesWeeks) {
  const fs::path package = ProgramFolder() / "Data/Default";
  // Links to files of the user's: one the window cannot read as its own, and two that read
  // as a favourites and a categories file, so that the window works with what they hold.
  const TCanary layout(dir_ / "home/layout");
  const TCanary favourites(dir_ / "home/favourites", W(";Favorites List\r\n\r\nNormal = Сериал\r\n"));
  const TCanary categories(dir_ / "home/categories", W(";Categories List\r\n\r\nНовости = , Новости\r\n"));
  layout.LinkFrom(package / "desktop.cfg");
  favourites.LinkFrom(package / "favorit.fvl");
  categories.LinkFrom(package / "categor.ctl");
  // A channel shifted by the most a 32-bit number holds, with programmes to show.
  WriteText("Data/Default/channel.chl",
            ";Channels List\n\n"
            "Первый = ch1.vdg\n"
            "Далёкий = far.vdg, , 2147483647\n"
            "Прошлый = past.vdg, , -2147483648\n");
  WriteText("Data/Default/11.03.2024/far.vdg", "[13.03.2024]\n10:00-11:00=Дальний эфир\n23:00=Поздний\n");
  WriteText("Data/Default/11.03.2024/past.vdg", "[13.03.2024]\n10:00-11:00=Прошлый эфир\n");
  // Two weeks of 2099 and an archive of two weeks.
  WriteText("Data/Default/05.01.2099/ch1.vdg", "[05.01.2099]\n10:00=Будущее\n");
  WriteText("Data/Default/12.01.2099/ch1.vdg", "[12.01.2099]\n10:00=Будущее\n");
  {
    plat::TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Software\\Orlanvesk\\Vidorra", true));
    reg.WriteInteger("ArchiveWeeks", 2);
    reg.WriteString("TimeFormat2", "%begin%-%end% (%length%, %remain%)");
  }

  {
    THangGuard guard("the main window on a hostile package");
    auto win = NewMainWin();
    ASSERT_GE(RowOf(*win, "Дальний эфир"), 0);
    ASSERT_GE(RowOf(*win, "Прошлый эфир"), 0);
    win->grab();  // every cell painted once

    win->SelectRow(RowOf(*win, "Дальний эфир"));
    AnswerNext<TItFavorWin>([](TItFavorWin& dialog) { dialog.bOK->click(); });
    Child<QAction>(win.get(), "mPAddFavor")->trigger();
    win->SelectRow(RowOf(*win, "Прошлый эфир"));
    AnswerNext<TItFavorWin>([](TItFavorWin& dialog) {
      dialog.cbTypes->setCurrentIndex(0);
      dialog.bOK->click();
    });
    Child<QAction>(win.get(), "mPAddCateg")->trigger();
    win->close();
  }

  EXPECT_TRUE(layout.Unchanged());
  EXPECT_TRUE(favourites.Unchanged());
  EXPECT_TRUE(categories.Unchanged());
  EXPECT_TRUE(IsRegularFile(package / "desktop.cfg"));
  EXPECT_TRUE(plat::TIniFile("Data/Default/desktop.cfg").SectionExists("Main"));
  EXPECT_TRUE(IsRegularFile(package / "favorit.fvl"));
  TFavorWords words;
  ReadFavorites(words);
  EXPECT_EQ(U8(words[0]), "Сериал;Дальний эфир");
  EXPECT_TRUE(IsRegularFile(package / "categor.ctl"));
  const std::vector<TType> types = ReadTypes();
  ASSERT_EQ(types.size(), 1u);
  EXPECT_EQ(U8(types[0].FWords), "Новости;Прошлый эфир");
  // The shift beyond any day is none: the stored times are shown as they are.
  TChannelList channels = ReadChannels();
  ASSERT_EQ(channels.size(), 4u);
  EXPECT_EQ(channels[2].channel.FTimeShift, 0);
  EXPECT_EQ(channels[3].channel.FTimeShift, 0);
  // The current week and its listings are all still there, and so are the weeks ahead.
  for (const char* file : {"11.03.2024/ch1.vdg", "11.03.2024/ch2.vdg", "11.03.2024/far.vdg", "05.01.2099/ch1.vdg",
                           "12.01.2099/ch1.vdg"})
    EXPECT_TRUE(fs::exists(package / file)) << file;
}

// A font name that no installed family has, or one megabytes long, leaves the list in its
// own font and the window answering; a family is found whatever its letter case.
TEST_F(HostileFilesTest, FontNamesNoFamilyHasLeaveTheListInItsOwnFont) {
  struct Case {
    std::string name;
    const char* family;
  } const cases[] = {
      {"DejaVu Sans", "DejaVu Sans"},
      {"dejavu SANS", "DejaVu Sans"},
      {" Liberation Serif ", "Liberation Serif"},
      {"No Such Family At All", ""},
      {"", ""},
      {std::string(100000, 'Z'), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(InstalledFontFamily(c.name).toStdString(), c.family) << c.name.substr(0, 40);

  // The settings as another program could leave them: every font of the list unknown, one
  // of them a megabyte long.
  {
    plat::TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Software\\Orlanvesk\\Vidorra\\Announce", true));
    reg.WriteString("FontName", "Unheard Of Sans");
    ASSERT_TRUE(reg.OpenKey("Software\\Orlanvesk\\Vidorra\\Favorites\\Normal", true));
    reg.WriteString("FontName", std::string(1024 * 1024, 'Q'));
    ASSERT_TRUE(reg.OpenKey("Software\\Orlanvesk\\Vidorra\\Favorites\\Cool", true));
    reg.WriteString("FontName", "Nowhere Mono");
  }
  THangGuard guard("the main window with unknown fonts");
  auto win = NewMainWin();
  EXPECT_EQ(Ini.FavoritInfo[0].FontName, "");
  auto* view = Child<QTableView>(win.get(), "lvData");
  const QFont listFont = view->font();
  for (int level = -1; level <= 2; ++level)
    EXPECT_EQ(LookFont(listFont, DataDrawSubItem(level, true, true, {}, 0)).family(), listFont.family()) << level;
  for (int i = 0; i < 20; ++i) view->viewport()->grab();  // paints that used to take minutes
}
