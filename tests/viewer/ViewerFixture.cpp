#include "ViewerFixture.h"

#include "Encoding.h"
#include "MainWin.h"
#include "Settings.h"
#include "frame/TrayIcon.h"

std::string U8(std::string_view text1251) { return plat::Cp1251ToUtf8(text1251); }
std::string W(std::string_view utf8) { return plat::Utf8ToCp1251(utf8); }

void ViewerTest::SetUp() {
  IsolatedTest::SetUp();
  ProgramDir = dir_.str() + "work/";
  FirstRun = false;
  DefaultIni();
  clock_.Set(plat::EncodeDate(2024, 3, 13) + plat::EncodeTime(12, 10));
  plat::SetClock(&clock_);
  TTrayIcon::SetAvailableForTests(0);
  WriteCatalogues();
  WriteListings();
}

void ViewerTest::TearDown() {
  plat::SetClock(nullptr);
  TTrayIcon::SetAvailableForTests(-1);
  DefaultIni();
  IsolatedTest::TearDown();
}

void ViewerTest::WriteText(std::string_view rel, std::string_view utf8) const {
  std::string text;
  for (char c : plat::Utf8ToCp1251(utf8)) {
    if (c == '\n') text += '\r';
    text += c;
  }
  dir_.Write("work/" + std::string(rel), text);
}

std::string ViewerTest::ReadText(std::string_view rel) const {
  std::string text;
  for (char c : dir_.Read("work/" + std::string(rel)))
    if (c != '\r') text += c;
  return plat::Cp1251ToUtf8(text);
}

void ViewerTest::WriteCatalogues() const {
  WriteText("Data/Default/channel.chl",
            ";Channels List\n;Vidorra 2.1\n;(c) test\n\n"
            "Первый = ch1.vdg\n"
            "Второй = ch2.vdg, , 60, , <i>Описание</i> второго\n"
            "Третий = ch3.vdg, , , Y\n"
            "@Выключенный = ch5.vdg\n"
            "Четвёртый = ch4.vdg\n");
  WriteText("Data/Default/categor.ctl",
            ";Categories List\n;Vidorra 2.1\n;(c) test\n\n"
            "Новости = , Новости|Ночные\n"
            "Спорт = , Футбол;Хоккей\n"
            "- =\n"
            "<b>Кино</b> = , Фильм\n"
            "_Реклама = , Реклама\n"
            "@Отключено = , Сериал\n");
  WriteText("Data/Default/favorit.fvl",
            ";Favorites List\n;Vidorra 2.1\n;(c) test\n\n"
            "Normal = Сериал\n"
            "Good = \n"
            "Cool = Футбол\n");
  WriteText("Data/Default/macros.mcl",
            ";Macros List\n;Vidorra 2.1\n;(c) test\n\n"
            "Вечер = , %AllTypes;|%LaterTelecasts;|%AllChannels;|%SortByTime\n"
            "<img src\\=x> = , %SortByTitle\n");
}

void ViewerTest::WriteListings() const {
  WriteText("Data/Default/11.03.2024/ch1.vdg",
            "[12.03.2024]\n"
            "08:00=Вчерашняя передача\n"
            "[13.03.2024]\n"
            "07:00=Новости\n"
            "09:00-10:00=Утренний сериал|Серия 5\n"
            "12:00-13:30=Футбол. Лига|Прямая трансляция\n"
            "13:30={1}Фильм дня\n"
            "15:00=Реклама\n"
            "23:30=***\n"
            "01:00=Ночные новости\n");
  WriteText("Data/Default/11.03.2024/ch2.vdg",
            "[13.03.2024]\n"
            "08:00-09:00=Погода\n"
            "11:00=<b>x</b>\n"
            "14:00=Хоккей\n"
            "23:30-00:30=Поздний эфир\n");
  WriteText("Data/Default/11.03.2024/ch3.vdg",
            "[13.03.2024]\n"
            "10:00=Скрытая передача\n");
  WriteText("Data/Default/11.03.2024/ch4.vdg",
            "[13.03.2024]\n"
            "16:00=«Вечерние новости»\n"
            "18:00=Без категории|<b>важно</b>\n");
}

std::unique_ptr<TMainWin> ViewerTest::NewMainWin(bool show) {
  auto win = std::make_unique<TMainWin>();
  if (show) {
    win->show();
    QCoreApplication::processEvents();
  }
  return win;
}
