/*
 * Lays out a small fixed data folder before each viewer test: the catalogues first, then the
 * listings of one week folder. The two are joined by file name, since a channel's line names the
 * .vdg file that holds its programmes, while category and favourite phrases recur in the programme
 * titles. Changing a title or a phrase on one side can therefore change what matches on the other.
 */
#include "ViewerFixture.h"

void ViewerTest::SetUp() {
  MainWindowTest::SetUp();
  WriteCatalogues();
  WriteListings();
}

void ViewerTest::WriteCatalogues() const {
  // Fields after the name go by position, so an empty one still needs its comma. Четвёртый stands
  // fifth, after the @ line, so file numbers and line positions differ.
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
  // The doubled backslash puts a single one in the file, before the equals sign that belongs to
  // the name.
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
  // The last programme ends at a smaller time than it starts, so it runs 60 minutes across
  // midnight.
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
