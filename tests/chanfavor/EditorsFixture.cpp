/*
 * Fills the default data folder with a small package before each test of the editors, and gives
 * those tests a raw file reader and a keyboard substitute. The channel list, favourites and
 * listings depend on each other: yasen.vdg, bereza.vdg and klen.vdg are named in the list and have
 * a day of programmes, while osina.vdg is named but has no listing.
 */
#include "EditorsFixture.h"

#include <QCoreApplication>
#include <fstream>
#include <sstream>

#include "Resources.h"

void EditorsTest::SetUp() {
  MainWindowTest::SetUp();
  // The tool buttons' pictures and the default channel picture.
  InitVidorraResources();
  WriteText("Data/Default/channel.chl",
            ";Channels List\n;Vidorra 2.1\n;(c) test\n\n"
            "Ясень = yasen.vdg\n"
            "Берёза = bereza.vdg, , 60, , Лесной\\, канал\n"
            "@Осина = osina.vdg\n"
            "Клён = klen.vdg\n");
  WriteText("Data/Default/favorit.fvl",
            ";Favorites List\n;Vidorra 2.1\n;(c) test\n\n"
            "Normal = Сериал|Повтор;Погода\n"
            "Good = \n"
            "Cool = Футбол\n");
  WriteText("Data/Default/11.03.2024/yasen.vdg",
            "[13.03.2024]\n"
            "07:00=Утренняя погода\n"
            "09:00=Сериал\n"
            "12:00=Футбол. Обзор\n");
  WriteText("Data/Default/11.03.2024/bereza.vdg",
            "[13.03.2024]\n"
            "08:00=Лесные новости\n");
  WriteText("Data/Default/11.03.2024/klen.vdg",
            "[13.03.2024]\n"
            "10:00=Кленовый час\n");
}

// Binary mode keeps line ends as written, so tests can look for "\r\n". A file that cannot be
// opened gives an empty string.
std::string EditorsTest::Bytes(std::string_view rel) const {
  std::ifstream in(ProgramFolder() / std::string(rel), std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void TypeInto(QLineEdit& edit, const QString& text) {
  for (const QChar c : text) {
    // The key code is 0 because the edit takes the character from the event's text.
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QCoreApplication::sendEvent(&edit, &press);
  }
}
