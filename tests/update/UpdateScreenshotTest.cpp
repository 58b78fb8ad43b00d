// A picture of the update window at its opening size for a person to look at, not a check:
// runs only when VIDORRA_SCREENSHOT_DIR names a folder to write it to.
#include <QApplication>
#include <QPixmap>

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "HttpTestServer.h"
#include "ProgramEntry.h"
#include "UpdateFixture.h"
#include "UpdateWinSupport.h"

namespace fs = std::filesystem;

class UpdateScreenshot : public UpdateTest {};

TEST_F(UpdateScreenshot, TheWindowWithAFewEntries) {
  const char* out = std::getenv("VIDORRA_SCREENSHOT_DIR");
  if (!out) GTEST_SKIP() << "VIDORRA_SCREENSHOT_DIR not set";
  fs::create_directories(out);
  HttpTestServer server;
  TSignedUpdateSite site(server);
  site.PutLocal(Prog(),
                "[Updates]\n"
                "01.03.2024:Версия 2.2=$vidorra:vidorra\n"
                "01.03.2024:Региональный пакет каналов=#Region:Data;+region.chl:Data\\Region\\channel.chl\n"
                "15.02.2024:Новые звуки напоминаний=+bell.wav:Sounds\\bell.wav\n");
  Date("updates.lst", 2024, 3, 2);
  const QFont before = QApplication::font();
  ApplyProgramFont();
  TUpdateWin win;
  const UpdateControls c(&win);
  c.Tick(1);
  c.stStatus->setText(QStringLiteral(u"файл \"channel.chl\" получен!"));
  c.stFile->setText(QStringLiteral("region.chl"));
  c.pbFile->setMaximum(100);
  c.pbFile->setValue(60);
  win.show();
  QCoreApplication::processEvents();
  EXPECT_TRUE(win.grab().save(QString::fromStdString((fs::path(out) / "update.png").string())));

  // The same window once it has a reason to give: a list that could not be fetched.
  Ini.UpdateHost.clear();
  c.sbGetLastUpdates->click();
  QCoreApplication::processEvents();
  EXPECT_TRUE(win.grab().save(QString::fromStdString((fs::path(out) / "update-reason.png").string())));
  QApplication::setFont(before);
}
