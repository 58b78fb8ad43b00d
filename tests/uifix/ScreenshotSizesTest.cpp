// Pictures for a person to look at, not checks: the main window at small and large desktop
// sizes and in narrow windows, the conversion window and the converter information window,
// each at its opening size. Runs only when VIDORRA_SCREENSHOT_DIR names a folder to write them to and
// VIDORRA_DEMO_DIR a program folder with a week of listings (scripts/demo-data.sh); run it
// under Xvfb (QT_QPA_PLATFORM=xcb) to see the window system's frames and fonts.
#include <QApplication>
#include <QComboBox>
#include <QPixmap>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "ConvertInfo.h"
#include "ConverterRegistry.h"
#include "GetDataWin.h"
#include "GuiTestSupport.h"
#include "MainWin.h"
#include "ProgramEntry.h"
#include "Settings.h"
#include "TempDir.h"
#include "WidgetFit.h"

namespace fs = std::filesystem;

class ScreenshotSizes : public IsolatedTest {};

TEST_F(ScreenshotSizes, MainWindowSmallAndLargeAndTheConversionWindows) {
  const char* out = std::getenv("VIDORRA_SCREENSHOT_DIR");
  const char* demo = std::getenv("VIDORRA_DEMO_DIR");
  if (!out || !demo) GTEST_SKIP() << "VIDORRA_SCREENSHOT_DIR and VIDORRA_DEMO_DIR not set";
  const fs::path target(out);
  fs::create_directories(target);
  fs::current_path(demo);
  ProgramDir = fs::current_path().string() + "/";
  const QFont before = QApplication::font();
  ApplyProgramFont();
  auto save = [&](QWidget& w, const char* name) {
    SettleWindows();
    EXPECT_TRUE(w.grab().save(QString::fromStdString((target / name).string())));
  };
  {
    TMainWin win;
    win.show();
    // Narrow windows as well, where the status bar's panels have to give way.
    for (const QSize size : {QSize(800, 600), QSize(1600, 1000), QSize(660, 600), QSize(528, 600)}) {
      win.resize(size);
      const std::string name = "main-" + std::to_string(size.width()) + "x" + std::to_string(size.height()) + ".png";
      save(win, name.c_str());
    }
    win.resize(win.minimumSizeHint().width(), 600);
    save(win, "main-narrowest.png");
    win.hide();
  }
  {
    TGetDataWin conversion(nullptr);
    ShowForFit(conversion);
    save(conversion, "conversion.png");
    conversion.hide();
  }
  {
    TOBJConvertInfo record;
    record.FFileName = "Data/Default/Zelvona.vdc";
    VD_SHORT_SET(record.FInfo.Name, "Zelvona");
    VD_SHORT_SET(record.FInfo.Version, "2.6");
    VD_SHORT_SET(record.FInfo.InfoFile, "Zelvona.rtf");
    TConvertInfoWin info;
    info.ShowInfo(record);
    ShowForFit(info);
    save(info, "converter-information.png");
    info.hide();
  }
  QApplication::setFont(before);
}
