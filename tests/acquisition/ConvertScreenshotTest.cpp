// Pictures of the conversion window and its two small windows for a person to look at, not
// checks: runs only when VIDORRA_SCREENSHOT_DIR names a folder to write them to. The
// windows run against the scripted test converters in the program's font, at their opening
// sizes, so the pictures show what a user sees first.
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Clipboard.h"
#include "ConvertInfo.h"
#include "ConvertWindowsFixture.h"
#include "GetDataWin.h"
#include "HttpTestServer.h"
#include "WidgetFit.h"

namespace fs = std::filesystem;

namespace {

class ConvertScreenshots : public ConvertWindowsTest {
 protected:
  void SetUp() override {
    // Made absolute before the test moves into its own folder, so that a relative name
    // means the caller's folder.
    const char* out = std::getenv("VIDORRA_SCREENSHOT_DIR");
    if (out != nullptr) target_ = fs::absolute(out);
    ConvertWindowsTest::SetUp();
    if (target_.empty()) GTEST_SKIP() << "VIDORRA_SCREENSHOT_DIR not set";
    fs::create_directories(target_);
    UseFont(9);
  }

  void Save(QWidget& w, const char* name) {
    SettleWindows();
    EXPECT_TRUE(w.grab().save(QString::fromStdString((target_ / name).string()))) << name;
    // On a display with a window manager, also the window as the screen shows it, with its
    // title bar.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
      const QRect frame = w.frameGeometry();
      const QPixmap screen = w.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
      const std::string framed = "framed-" + std::string(name);
      EXPECT_TRUE(screen.save(QString::fromStdString((target_ / framed).string()))) << framed;
    }
  }

  fs::path target_;
};

TEST_F(ConvertScreenshots, ConversionWindowAndItsSmallWindows) {
  {
    TGetDataWin win(nullptr);
    win.show();
    Save(win, "getdata.png");

    ScriptEveryKindOfRow();
    win.bGetDataClick();
    Save(win, "getdata-log.png");

    // Pages that could not be fetched, each error row with its reason.
    const ClosedPort refusing;  // nobody listens there
    const std::string closed = refusing.Url("/tv/day1.html");
    ::setenv("VD_TESTCONV_SCRIPT",
             ("get " + closed + "\nmsg 1 " + plat::Utf8ToCp1251("Загрузка данных на \"Пн\"") +
              "\nget http://tv.example.org/day2.html\nmsg 1 " + plat::Utf8ToCp1251("Загрузка данных на \"Вт\""))
                 .c_str(),
             1);
    win.bGetDataClick();
    Save(win, "getdata-failed.png");
    // The log scrolled to its right end: the longest row ends there.
    auto* log = win.findChild<QListWidget*>(QStringLiteral("lvLogs"));
    log->horizontalScrollBar()->setValue(log->horizontalScrollBar()->maximum());
    Save(win, "getdata-failed-right.png");
    log->horizontalScrollBar()->setValue(0);

    // A conversion under way: the status line and the disabled buttons.
    ScriptEveryKindOfRow(plat::Utf8ToCp1251("status Загрузка данных из Internet... 48,512 байт\n") + "wait\n");
    QTimer::singleShot(50, &win, [&] {
      Save(win, "getdata-running.png");
      win.bCancelClick();
    });
    win.bGetDataClick();

    win.findChild<QLineEdit*>(QStringLiteral("feFile"))
        ->setText(QStringLiteral(u"/home/zritel/Документы/Программа передач/неделя 2001-01-08.html"));
    win.resize(win.minimumSize());
    Save(win, "getdata-smallest.png");
    win.hide();
  }
  {
    TConvertInfoWin info;
    info.ShowInfo(Record("inet.rtf", plat::Utf8ToCp1251("Автор: группа конверторов Видорры")));
    info.show();
    Save(info, "convertinfo.png");
    info.hide();

    TConvertInfoWin bare;
    bare.ShowInfo(Record("missing.rtf", plat::Utf8ToCp1251("Автор: группа конверторов Видорры")));
    bare.show();
    Save(bare, "convertinfo-bare.png");
    bare.hide();
  }
  {
    QGuiApplication::clipboard()->setText(QStringLiteral(
        u"Понедельник, 8 января\n06:00 Доброе утро\n09:00 Новости\n09:15 Контрольный выпуск\n"
        u"10:00 Утренний эфир\n12:00 Новости (с субтитрами)\n12:15 Время поговорить\n"
        u"15:00 Другие новости\n21:00 Итоги дня\n21:30 Художественный фильм \"Зимний вечер на хуторе\""));
    TClipboardWin clip;
    clip.show();
    Save(clip, "clipboard.png");
    clip.hide();
  }
}

}  // namespace
