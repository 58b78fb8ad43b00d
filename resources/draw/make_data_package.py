#!/usr/bin/env python3
"""Writes the default data package (resources/program/Data/Default/) and the update host
list (resources/program/hosts.lst) from the readable tables below.

The catalogue files are what the program's own writers produce: Windows-1251 text, CR LF
line ends, the four-line header, then one record per line. Edit the tables here and run
this script again; never edit the generated files by hand.

    python3 resources/draw/make_data_package.py
"""
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent / "program"
PACKAGE = ROOT / "Data" / "Default"
# The bitmaps of the image library default.vdl, one folder per kind of picture.
LIBRARY_BITMAPS = ROOT.parent.parent / "plugins" / "imagelibs" / "default" / "bitmaps"

PROGRAM_LINE = ";Vidorra 2.1"
BRAND_LINE = ";(c) Orlanvesk, 2001-2005"

# Channels: name, description, synonyms (";" between them). A converter finds a channel by
# its name or a synonym occurring in a line of the listing page, so names and synonyms are
# words unlikely to turn up in programme titles. Listing files are numbered from 0 by row,
# the way the channel editor names the file of a channel it adds, so a channel added after
# these never gets a file name already in use.
CHANNELS = [
    ("Светоч", "Общероссийский развлекательный канал", "Светоч ТВ;Svetoch"),
    ("Вестник-Инфо", "Новости круглые сутки", "Вестник Инфо;Vestnik Info"),
    ("Приречье", "Городской канал: новости города, погода, объявления", "Приречье ТВ;Prirechye"),
    ("Киноверанда", "Фильмы и сериалы", "Кино-веранда;Kinoveranda"),
    ("Спортивный квартал", "Трансляции, обзоры и спортивные новости", "Спорт-Квартал;Sport Kvartal"),
    ("Тридесятое", "Мультфильмы и передачи для детей", "Тридесятое ТВ;Tridesyatoe"),
    ("Камертон", "Музыкальный канал", "Камертон ТВ;Kamerton"),
    ("Терра Инкогнита", "Познавательный канал: природа, история, путешествия", "Terra Incognita"),
    ("Ретро-Экран", "Старое кино и телепередачи прошлых лет", "Ретро Экран;Retro Ekran"),
    ("Балагур", "Юмор и развлечения", "Балагур ТВ;Balagur"),
]

# Categories in tool-bar order: title, LogoSpec, key phrases. Matching is by substring on
# upper-cased titles, so word stems ("Погод") catch every ending; the first category that
# matches wins, which is why "Детям" and "Познавательное" come before "Сериал" and "Фильм".
# "-" is a separator on the tool bar; "@_" is a black list that starts switched off. Logos
# name pictures of the image library default.vdl; an empty one gives the program's default
# category picture.
CATEGORIES = [
    ("Новости", "default.vdl:News", "Новост|спорт;Хроника;События;Итоги недели;Сводка"),
    ("Погода", "default.vdl:Earth", "Погод;Синоптик"),
    ("-", "", ""),
    ("Детям", "default.vdl:Cartoon", "М/ф;М/с;Мульт;Сказк;Для детей;Детск;Колыбельн"),
    ("Познавательное", "default.vdl:Doc",
     "Д/ф;Д/с;Документальн;Путешеств;Животн;Природ;Истори|Х/ф,Т/с;Загадк|Х/ф,Т/с;Тайн|Х/ф,Т/с;Наука;Открыти"),
    ("Сериал", "default.vdl:Serial", "Т/с;Сериал;Телероман;Серия"),
    ("Фильм", "default.vdl:Film", "Х/ф;Фильм;Комедия;Мелодрама;Боевик;Триллер;Детектив;Вестерн"),
    ("Спорт", "default.vdl:Sport",
     "Спорт;Футбол;Хоккей;Теннис;Биатлон;Баскетбол;Волейбол;Бокс;Фигурное катание;Атлетик;Лыж;Плавани;"
     "Гонк;Чемпионат;Кубок"),
    ("Музыка", "default.vdl:Music", "Концерт;Музык;Песн;Хит-парад;Клип;Оркестр;Балет;Джаз"),
    ("Юмор", "default.vdl:Humor", "Юмор;Сатир;Смех;Анекдот;Пародия;Шутк|Х/ф,Т/с"),
    ("Ток-шоу", "default.vdl:Show", "Ток-шоу;Ток шоу;Дискусс;Интервью;Прямой эфир;Дебаты"),
    ("Кулинария", "", "Кулинар;Рецепт;Кухн;Готовим;Вкусн"),
    ("Здоровье", "default.vdl:Persona", "Здоров;Медицин;Доктор|Х/ф,Т/с;Врач|Х/ф,Т/с"),
    ("@_Телемагазин", "default.vdl:BlackList", "Телемагазин;Магазин на диване;Телепокупк;Реклам"),
]

# Favourite levels. Every level reminds by default, so these phrases are narrow on purpose:
# a fresh install should alert rarely, and only for something most viewers would want.
FAVORITES = [
    ("Normal", "Х/ф,премьера|повтор"),
    ("Good", "Концерт,юбилейн"),
    ("Cool", "Футбол,финал|обзор;Хоккей,финал|обзор"),
]

# Macros: title (the button's hint), LogoSpec, command lines. The logos are the numbered
# macro pictures of default.vdl, the ones the macro editor gives new macros.
MACROS = [
    ("Сейчас в эфире", "default.vdl:M1", ["%Today;", "%AllTypes;", "%NowTelecasts;", "%AllChannels;", "%SortByChannel"]),
    ("Далее сегодня", "default.vdl:M2", ["%Today;", "%AllTypes;", "%LaterTelecasts;", "%AllChannels;", "%SortByTime"]),
    ("Фильмы и сериалы", "default.vdl:M3",
     ["%AllTypes;", "%Categ(Фильм,Сериал);", "%LaterTelecasts;", "%AllChannels;", "%SortByTime"]),
    ("Спорт", "default.vdl:M4", ["%AllTypes;", "%Categ(Спорт);", "%AllChannels;", "%SortByTime"]),
    ("Детям", "default.vdl:M5", ["%Today;", "%AllTypes;", "%Categ(Детям);", "%AllChannels;", "%SortByTime"]),
    ("Любимые передачи", "default.vdl:M6", ["%AllTypes;", "%AllFavorites;", "%AllChannels;", "%SortByTime"]),
]

# Update server folders offered in the settings dialog, in this order.
HOSTS = [
    ("Host1", "https://update.example.org/vidorra/"),
    ("Host2", "https://mirror.example.org/vidorra/"),
]


def escape(text):
    return text.replace(",", "\\,")


def header(kind):
    return [f";{kind} List", PROGRAM_LINE, BRAND_LINE, ""]


def channel_lines():
    lines = header("Channels")
    for row, (name, description, synonyms) in enumerate(CHANNELS):
        # name = file, logo, shift, ignore, description, synonyms; empty fields are bare ","
        line = f"{name} = channel{row}.vdg" + "," + "," + ","
        line += f", {escape(description)}" if description else ","
        line += f", {escape(synonyms)}" if synonyms else ""
        lines.append(line.rstrip(" ,"))
    return lines


def category_lines():
    lines = header("Categories")
    for title, logo, words in CATEGORIES:
        lines.append(f"{title} = {logo}, {words}".rstrip(" ,;"))
    return lines


def favorite_lines():
    return header("Favorites") + [f"{key} = {words}" for key, words in FAVORITES]


def macro_lines():
    lines = header("Macros")
    for title, logo, commands in MACROS:
        lines.append(f"{title} = {logo}, {'|'.join(commands)}".rstrip(" ,;"))
    return lines


def host_lines():
    return ["[Hosts]"] + [f"{key}={value}" for key, value in HOSTS]


def library_pictures(kind):
    """The picture names default.vdl offers of a kind: its bitmap files, upper-cased."""
    folder = LIBRARY_BITMAPS / kind
    return {path.stem.upper() for path in folder.glob("*.bmp")}


def check_logo(owner, logo, kind):
    if not logo:
        return
    library, _, picture = logo.partition(":")
    assert library == "default.vdl" and "," not in logo, f"{owner}: logo {logo}"
    assert picture.upper() in library_pictures(kind), f"{owner}: default.vdl has no {kind} picture {picture}"


def texts(row):
    for item in row:
        if isinstance(item, str):
            yield item
        else:
            yield from item


def check():
    """Stops on tables the program would read differently from what they mean."""
    titles = {title.lstrip("@").lstrip("_").upper() for title, _, _ in CATEGORIES}
    for title, logo, commands in MACROS:
        check_logo(title, logo, "macros")
        for command in commands:
            if command.upper().startswith("%CATEG("):
                for name in command[len("%Categ("):].rstrip(";").rstrip(")").split(","):
                    assert name.strip().upper() in titles, f"macro {title}: no category {name}"
    for title, logo, words in CATEGORIES:
        check_logo(title, logo, "categories")
        assert "=" not in title and not words.endswith(";"), title
    names = [name.upper() for name, _, _ in CHANNELS]
    assert len(set(names)) == len(names), "two channels share a name"
    assert [key for key, _ in FAVORITES] == ["Normal", "Good", "Cool"]
    for title, words in FAVORITES:
        assert "=" not in title and not words.endswith(";"), title
    for table in (CHANNELS, CATEGORIES, FAVORITES, MACROS):
        for row in table:
            for text in texts(row):
                assert "\r" not in text and "\n" not in text
                text.encode("cp1251")  # every character must exist in the code page


def write(path, lines):
    data = "".join(line + "\r\n" for line in lines).encode("cp1251")
    path.parent.mkdir(parents=True, exist_ok=True)
    tmp = path.with_name(path.name + ".tmp")
    tmp.write_bytes(data)
    tmp.replace(path)
    print(f"wrote {path.relative_to(ROOT.parent.parent)} ({len(data)} bytes)")


def main():
    check()
    write(PACKAGE / "channel.chl", channel_lines())
    write(PACKAGE / "categor.ctl", category_lines())
    write(PACKAGE / "favorit.fvl", favorite_lines())
    write(PACKAGE / "macros.mcl", macro_lines())
    write(ROOT / "hosts.lst", host_lines())


if __name__ == "__main__":
    main()
