// What the start loads: the image libraries that the catalogues' pictures name.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QPointer>
#include <QPushButton>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ChannelBox.h"
#include "ImageLibs.h"
#include "MainWin.h"
#include "MainWindowTest.h"
#include "ModuleAskWin.h"
#include "ModulePermits.h"
#include "OptionsWin.h"
#include "Picture.h"
#include "Settings.h"
#include "TextFile.h"

namespace {

namespace fs = std::filesystem;

class StartUpLibrariesTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    log_ = dir_.path() / "libs.log";
    ::setenv("VIDORRA_TEST_LIB_LOG", log_.c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("VIDORRA_TEST_LIB_LOG");
    MainWindowTest::TearDown();
  }
  std::string Log() const { return ReadBytes(log_); }

  // The middle of each channel's logo, past "[Все каналы]".
  static std::vector<QRgb> Logos(const TMainWin& win) {
    std::vector<QRgb> middles;
    for (std::size_t i = 1; i < win.Channels().size(); ++i) {
      const QImage picture = win.Channels()[i].channel.FPicture->Pixmap.toImage();
      middles.push_back(picture.pixel(picture.width() / 2, picture.height() / 2));
    }
    return middles;
  }
  // Two channels with the default picture, and with the pictures of chanlogos.vdl that
  // kChanlogosChannels names: red OKT, blue ALV.
  static std::vector<QRgb> DefaultLogos() {
    const QImage fallback = SetDefaultImg(ikChannel).toImage();
    return std::vector<QRgb>(2, fallback.pixel(fallback.width() / 2, fallback.height() / 2));
  }
  static constexpr char kChanlogosChannels[] = "Первый = k1.vdg, chanlogos.vdl:OKT\nВторой = k2.vdg, chanlogos.vdl:alv\n";
  const std::vector<QRgb> kDrawnLogos = {0xFFFF0000u, 0xFF0000FFu};

  fs::path log_;
};

// Channels, categories and macros whose pictures all come from two libraries: each library is
// opened once for the whole start and let go before the window is done.
TEST_F(StartUpLibrariesTest, EachImageLibraryIsOpenedOnceForAllThePicturesOfTheStart) {
  Place(fs::path(VIDORRA_TEST_IMAGELIBS_DIR) / "chanlogos.vdl", "Data/Default/chanlogos.vdl");
  Place(fs::path(VIDORRA_TEST_IMAGELIBS_DIR) / "pictures.vdl", "Data/Default/pictures.vdl");
  std::string channels;
  for (int i = 1; i <= 12; ++i)
    channels += "Канал " + std::to_string(i) + " = k" + std::to_string(i) + ".vdg, chanlogos.vdl:" +
                (i % 2 ? "OKT" : "alv") + "\n";
  WriteText("Data/Default/channel.chl", channels);
  WriteText("Data/Default/categor.ctl",
            "Новости = pictures.vdl:News, новости\nФильм = pictures.vdl:Film, фильм\nКино = pictures.vdl:film, кино\n");
  WriteText("Data/Default/macros.mcl", "Первый = pictures.vdl:M1, %AllChannels\nВторой = pictures.vdl:M1, %Today\n");

  auto win = NewMainWin();
  const std::string log = Log();
  EXPECT_TRUE(log == "load chanlogos\nload pictures\nunload chanlogos\nunload pictures\n" ||
              log == "load chanlogos\nload pictures\nunload pictures\nunload chanlogos\n")
      << log;
  // The pictures are the libraries' own: red OKT, blue ALV.
  const TChannelList& list = win->Channels();
  ASSERT_EQ(list.size(), 13u);
  for (std::size_t i = 1; i < list.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(list[i].channel.FPicture);
    const QImage picture = list[i].channel.FPicture->Pixmap.toImage();
    EXPECT_EQ(picture.pixel(picture.width() / 2, picture.height() / 2), i % 2 ? 0xFFFF0000u : 0xFF0000FFu);
  }
}

// A library that the data package brings is left out until this user allows it: its logos
// show the default picture and its code never runs. The question comes once the first list
// shows; "Да" draws the logos at once, "Нет" is kept, a question closed asks at the next
// start. The libraries of the program's own package need no answer.
TEST_F(StartUpLibrariesTest, APackagesOwnLibraryIsUsedOnlyOnceThisUserAllowedIt) {
  Place(fs::path(VIDORRA_TEST_IMAGELIBS_DIR) / "pictures.vdl", "Data/Default/pictures.vdl");
  const struct {
    const char* package;
    const char* answer;  // the button pressed; null: the question is closed
    bool drawn;          // the logos show the library's pictures, then and at the next start
    bool askedAgain;     // the next start asks again
  } cases[] = {
      {"Yes", "bYes", true, false},
      {"No", "bNo", false, false},
      {"Later", nullptr, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.package);
    const std::string package = std::string("Data/") + c.package + "/";
    Place(fs::path(VIDORRA_TEST_IMAGELIBS_DIR) / "chanlogos.vdl", package + "chanlogos.vdl");
    WriteText(package + "channel.chl", kChanlogosChannels);
    WriteText(package + "categor.ctl", "Новости = pictures.vdl:News, новости\n");
    Ini.DirOfData = std::string("Data\\") + c.package + "\\";
    WriteIni();
    fs::remove(log_);

    const auto logos = &Logos;
    const std::vector<QRgb> defaults = DefaultLogos();
    const std::vector<QRgb>& drawn = kDrawnLogos;
    {
      auto win = NewMainWin();
      EXPECT_EQ(Log(), "load pictures\nunload pictures\n");
      EXPECT_EQ(logos(*win), defaults);
      ASSERT_TRUE(WaitUntil([] { return ModuleQuestions().size() == 1; }));
      TModuleAskWin* question = ModuleQuestions()[0];
      const QString text = question->Question();
      EXPECT_TRUE(text.contains(QStringLiteral("«%1»").arg(QString::fromUtf8(c.package)))) << text.toStdString();
      EXPECT_TRUE(text.contains(QStringLiteral("chanlogos.vdl")));
      EXPECT_FALSE(text.contains(QStringLiteral("pictures.vdl")));
      if (const char* shots = std::getenv("VIDORRA_SCREENSHOT_DIR"))
        question->grab().save(QString::fromUtf8(shots) + QStringLiteral("/module-question.png"));
      if (c.answer)
        Child<QPushButton>(question, c.answer)->click();
      else
        question->close();
      QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      // Without a new start: the box and the channels show the answer.
      EXPECT_EQ(logos(*win), c.drawn ? drawn : defaults);
      auto* box = Child<TChannelBox>(win.get(), "cbChannel");
      const QImage inBox = box->Picture(1).toImage();
      EXPECT_EQ(inBox.pixel(inBox.width() / 2, inBox.height() / 2), c.drawn ? drawn[0] : defaults[0]);
    }
    auto again = NewMainWin();
    EXPECT_EQ(logos(*again), c.drawn ? drawn : defaults);
    // The question would come with the work left until the first list shows.
    bool settled = false;
    again->AfterFirstList([&settled] { settled = true; });
    ASSERT_TRUE(WaitUntil([&settled] { return settled; }));
    EXPECT_EQ(ModuleQuestions().size(), c.askedAgain ? 1u : 0u);
    for (TModuleAskWin* question : ModuleQuestions()) question->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// A library this user refused is asked about again from the settings: «Модули пакета...» is
// offered for a package whose modules do not load, and "Да" draws the logos at once, also
// when the settings were closed before the answer (the question stays, over the main
// window).
TEST_F(StartUpLibrariesTest, ARefusedLibraryIsAskedAboutAgainFromTheSettings) {
  Place(fs::path(VIDORRA_TEST_IMAGELIBS_DIR) / "chanlogos.vdl", "Data/Default/chanlogos.vdl");
  Place(fs::path(VIDORRA_TEST_IMAGELIBS_DIR) / "chanlogos.vdl", "Data/Gift/chanlogos.vdl");
  WriteText("Data/Gift/channel.chl", kChanlogosChannels);
  const fs::path library = fs::canonical(ProgramFolder() / "Data/Gift/chanlogos.vdl");
  Ini.DirOfData = "Data\\Gift\\";
  WriteIni();
  const struct {
    const char* name;
    bool closedFirst;  // the settings are closed while the question is open
  } cases[] = {{"answered over the settings", false}, {"answered after them", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(RememberModule(FileIdentityOf(library), false));
    auto win = NewMainWin();
    bool settled = false;
    win->AfterFirstList([&settled] { settled = true; });
    ASSERT_TRUE(WaitUntil([&settled] { return settled; }));
    // Refused: left out, and not asked about.
    EXPECT_TRUE(ModuleQuestions().empty());
    EXPECT_EQ(Logos(*win), DefaultLogos());

    QPointer<TModuleAskWin> question;
    bool asked = false;
    AnswerNext<TOptionsWin>([&](TOptionsWin& settings) {
      auto* city = Child<QComboBox>(&settings, "lbCity");
      auto* modules = Child<QPushButton>(&settings, "bPacketModules");
      // The program's own package brings nothing to ask about.
      city->setCurrentText(QStringLiteral("Default"));
      EXPECT_FALSE(modules->isEnabled());
      city->setCurrentText(QStringLiteral("Gift"));
      EXPECT_TRUE(modules->isEnabled());
      modules->click();
      if (ModuleQuestions().size() == 1) question = ModuleQuestions()[0];
      asked = !question.isNull();
      if (asked) {
        EXPECT_EQ(question->parentWidget(), &settings);
        EXPECT_TRUE(question->Question().contains(QStringLiteral("chanlogos.vdl"))) << question->Question().toStdString();
        if (!c.closedFirst) {
          Child<QPushButton>(question.data(), "bYes")->click();
          EXPECT_EQ(Logos(*win), kDrawnLogos);
          EXPECT_FALSE(modules->isEnabled());
        }
      }
      Child<QPushButton>(&settings, "bCancel")->click();
    });
    Child<QAction>(win.get(), "mOptionsMain")->trigger();
    ASSERT_TRUE(asked);
    if (c.closedFirst) {
      ASSERT_FALSE(question.isNull());
      EXPECT_TRUE(question->IsOpen());
      EXPECT_EQ(question->parentWidget(), win.get());
      EXPECT_EQ(question->windowModality(), Qt::NonModal);
      EXPECT_EQ(Logos(*win), DefaultLogos());
      Child<QPushButton>(question.data(), "bYes")->click();
      EXPECT_EQ(Logos(*win), kDrawnLogos);
    }
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(ModuleQuestions().empty());
    EXPECT_EQ(CheckModule(library).Use, TModuleUse::Load);
  }
}

}  // namespace
