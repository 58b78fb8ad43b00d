// What the start loads: the image libraries that the catalogues' pictures name.
#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "MainWin.h"
#include "MainWindowTest.h"
#include "Picture.h"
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

}  // namespace
