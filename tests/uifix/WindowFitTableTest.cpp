// Every fixed window of the program opened offscreen at its opening size, filled as a user
// first sees it, in each font the project installs: no caption of a label, check box, radio
// button, button or group box narrower than its text, no control over another, and a title
// bar wide enough for the caption. A new window is one row of FixedWindows().
#include <QApplication>
#include <QClipboard>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLineEdit>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AboutWin.h"
#include "AlertRemWin.h"
#include "Channels.h"
#include "Clipboard.h"
#include "ConvertInfo.h"
#include "ConverterRegistry.h"
#include "Favor.h"
#include "GetDataWin.h"
#include "ItRemindWin.h"
#include "LaunchAskWin.h"
#include "ItTypes.h"
#include "ItFavorWin.h"
#include "MainWindowTest.h"
#include "ModuleAskWin.h"
#include "ProgressWin.h"
#include "RemindWin.h"
#include "SaveDataWin.h"
#include "SearchWin.h"
#include "Settings.h"
#include "SplashWin.h"
#include "Tools.h"
#include "Types.h"
#include "Update.h"
#include "WelcomeWin.h"
#include "WidgetFit.h"

namespace fs = std::filesystem;

namespace {

using Faults = std::vector<std::string>;

// The record of the information window's converter, its description beside it.
TOBJConvertInfo InfoRecord() {
  TOBJConvertInfo record;
  record.FFileName = "Data/Default/conv_inet.vdc";
  VD_SHORT_SET(record.FInfo.Name, "Zelvona");
  VD_SHORT_SET(record.FInfo.Version, "2.6");
  VD_SHORT_SET(record.FInfo.Author, W("Группа конверторов Видорры").c_str());
  VD_SHORT_SET(record.FInfo.InfoFile, "inet.rtf");
  return record;
}

template <class T>
std::unique_ptr<QWidget> Filled(std::unique_ptr<T> win, const std::function<void(T&)>& fill) {
  fill(*win);
  return win;
}

// The program's fixed windows, each as a user first sees it.
std::vector<TWindowFitCase> FixedWindows() {
  return {
      {"conversion", [] { return std::make_unique<TGetDataWin>(nullptr); }},
      {"converter information",
       [] { return Filled<TConvertInfoWin>(std::make_unique<TConvertInfoWin>(), [](auto& w) { w.ShowInfo(InfoRecord()); }); }},
      {"clipboard", [] { return std::make_unique<TClipboardWin>(); }},
      {"update", [] { return std::make_unique<TUpdateWin>(); }},
      {"progress",
       [] { return Filled<TProgressWin>(std::make_unique<TProgressWin>(), [](auto& w) { w.SetText(QStringLiteral("Загрузка страницы 3 из 7...")); }); }},
      {"about", [] { return std::make_unique<TAboutWin>(); }},
      {"greeting", [] { return std::make_unique<TWelcomeWin>(); }},
      {"key phrase",
       [] {
         return Filled<TItFavorWin>(std::make_unique<TItFavorWin>(), [](auto& w) {
           w.eIs->setText(QStringLiteral("Футбол. Кубок Заречья"));
           w.InitForm(1, true);
         });
       }},
      {"splash", [] { return std::make_unique<TSplashWin>(); }},
      {"channel editor", [] { return std::make_unique<TChannWin>(); }},
      {"favourites editor", [] { return std::make_unique<TFavorWin>(TFavorWords{}, nullptr); }},
      {"category editor", [] { return std::make_unique<TTypesWin>(TPhraseDialog{}); }},
      {"category or macro item", [] { return std::make_unique<TItemTypeWin>(); }},
      {"macro editor", [] { return std::make_unique<TToolsWin>(); }},
      {"reminder list", [] { return std::make_unique<TRemindWin>(); }},
      {"alert", [] { return std::make_unique<TAlertRemWin>(); }},
      {"reminder editor", [] { return std::make_unique<TItRemindWin>(); }},
      {"launch question", [] { return std::make_unique<TLaunchAskWin>(LaunchTargetOf("tools/run.sh - -x"), "text"); }},
      {"module question",
       [] {
         const std::filesystem::path package = std::filesystem::current_path() / "Data" / "Подарок";
         return std::make_unique<TModuleAskWin>(
             W("Data\\Подарок\\"),
             std::vector<TFileIdentity>{{package / "logos.vdl", "0", nullptr}, {package / "conv" / "listings.vdc", "1", nullptr}});
       }},
      {"find text", [] { return std::make_unique<TSearchWin>(); }},
      {"save weeks", [] { return std::make_unique<TSaveDataWin>(std::vector<TWeekBoxEntry>{}, -1); }},
  };
}

class WindowFitTableTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    fontBefore_ = QApplication::font();
    for (const char* name : {"conv_script", "conv_inet"})
      Place(fs::path(VIDORRA_TEST_CONV_MODULES_DIR) / (std::string(name) + ".vdc"),
            "Data/Default/" + std::string(name) + ".vdc");
    Place(fs::path(VIDORRA_SOURCE_DIR) / "plugins/converters/Zelvona/files/Zelvona.rtf", "Data/Default/inet.rtf");
    QGuiApplication::clipboard()->setText(QStringLiteral("Понедельник\n06:00 Доброе утро, Заречье\n"));
  }
  void TearDown() override {
    QApplication::setFont(fontBefore_);
    MainWindowTest::TearDown();
  }

 private:
  QFont fontBefore_;
};

}  // namespace

TEST_F(WindowFitTableTest, EveryFixedWindowGivesEachCaptionItsRoomInTheInstalledFonts) {
  // The program's own font, and the desktop's usual one, which runs wider.
  const char* const families[] = {"Liberation Sans", "DejaVu Sans"};
  int fonts = 0;
  for (const char* family : families) {
    if (!QFontDatabase::families().contains(QString::fromLatin1(family))) continue;
    ++fonts;
    QFont font = QApplication::font();
    font.setFamily(QString::fromLatin1(family));
    font.setPointSize(9);
    QApplication::setFont(font);
    for (const TWindowFitCase& c : FixedWindows()) {
      SCOPED_TRACE(std::string(c.name) + " in " + family);
      // A window closed earlier would open where it was left, not at its opening size.
      fs::remove("Data/Default/desktop.cfg");
      const std::unique_ptr<QWidget> win = c.make();
      ShowForFit(*win);
      EXPECT_EQ(FitFaults(*win), Faults{}) << "opening size " << win->width() << "x" << win->height();
      win->hide();
    }
  }
  if (fonts == 0) GTEST_SKIP() << "none of the fonts scripts/install-deps.sh installs is here";
}
