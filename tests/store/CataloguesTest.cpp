/*
 * Pins down the text format of the channel, category, favourites and macro lists, from cutting a
 * single line up to whole files read and written. Line-level cases run on literals alone, while
 * the file cases put small lists into a scratch folder, call the reader or writer, and compare
 * records or exact bytes. Ini.DirOfData is the shared state that selects the package folder, so a
 * test that needs a particular package sets it before the call. Readers fall back to Data/Default
 * when the package has no list of its own, whereas writers touch just the package. Several writer
 * tests feed their output back to the reader, so both sides must change together.
 */
#include "Catalogues.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "ListFile.h"
#include "StoreTestSupport.h"
#include "Strs.h"

namespace fs = std::filesystem;

namespace {

// Adds nothing to StoreTest and exists to give these cases their own suite name. The relative
// paths used below work because the fixture makes its work folder the current one.
class CataloguesTest : public StoreTest {};

}  // namespace

TEST(RecordLine, CutsNameValueAndFieldsWithEscapes) {
  struct Case {
    const char* line;
    const char* name;
    const char* value;
  };
  // The cut falls on the first equals sign without a backslash before it. So "K = a = b" gives the
  // value "a = b", while "A\=B" stays whole as a name and loses the backslash. A line with no
  // equals sign is all name with an empty value, and blanks around both parts go.
  const Case cases[] = {
      {"Film = f.vdg, x", "Film", "f.vdg, x"},
      {"A\\=B = f.vdg", "A=B", "f.vdg"},
      {"Name =", "Name", ""},
      {"NoValue", "NoValue", ""},
      {"= f.vdg", "", "f.vdg"},
      {"K = a = b", "K", "a = b"},
  };
  for (const Case& c : cases) {
    std::string name, value;
    CutRecordLine(c.line, name, value);
    EXPECT_EQ(name, c.name) << c.line;
    EXPECT_EQ(value, c.value) << c.line;
  }

  // NextField removes the first field from the string it is given, so the calls depend on their
  // order. Three calls take "a", "b, c" and the empty field between the two adjacent commas. What
  // remains is left uncut, which is how a last field can hold bare commas.
  std::string rest = "a , b\\, c ,, last, with, commas";
  EXPECT_EQ(NextField(rest), "a");
  EXPECT_EQ(NextField(rest), "b, c");
  EXPECT_EQ(NextField(rest), "");
  EXPECT_EQ(rest, "last, with, commas");
  // With no bare comma left the field takes the whole string and empties it. A further call then
  // returns an empty field, so a line may stop early and its missing fields read as empty.
  rest = "only\\, one";
  EXPECT_EQ(NextField(rest), "only, one");
  EXPECT_EQ(rest, "");
  EXPECT_EQ(NextField(rest), "");
}

TEST(LogoSpec, ParsesDriveColonLibraryAndImage) {
  struct Case {
    const char* logoSpec;
    const char* file;
    const char* image;
    const char* stored;
  };
  // A colon after a drive letter must not be taken for the one between library and image. The
  // stored form therefore writes it as a bar, and the file part has it restored: "D:\lib.vdl:IMG"
  // is stored as "D|\lib.vdl:IMG" but gives the file "D:\lib.vdl" and image "IMG". Blanks are
  // trimmed from the parts and kept in the stored text. A bare "C:" has nothing after its colon,
  // so it is split as library "C" with no image.
  const Case cases[] = {
      {"C:\\Logos\\one.bmp", "C:\\Logos\\one.bmp", "", "C|\\Logos\\one.bmp"},
      {"C|\\Logos\\one.bmp", "C:\\Logos\\one.bmp", "", "C|\\Logos\\one.bmp"},
      {"default.vdl:OKT", "default.vdl", "OKT", "default.vdl:OKT"},
      {"default.vdl : okt ", "default.vdl", "okt", "default.vdl : okt "},
      {"D:\\lib.vdl:IMG", "D:\\lib.vdl", "IMG", "D|\\lib.vdl:IMG"},
      {"logo.bmp", "logo.bmp", "", "logo.bmp"},
      {"C:", "C", "", "C:"},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    const TLogoSpecParts parts = ParseLogoSpec(c.logoSpec);
    EXPECT_EQ(parts.file, c.file) << c.logoSpec;
    EXPECT_EQ(parts.image, c.image) << c.logoSpec;
    EXPECT_EQ(parts.stored, c.stored) << c.logoSpec;
  }
}

TEST_F(CataloguesTest, FindsLogoFilesAsWrittenThenInPackageThenInDefault) {
  Ini.DirOfData = "Data\\Pack\\";
  // Each name that exists twice has different places competing: here.bmp sets the name as written
  // against the package, pack.bmp sets the package against the default. The returned path shows
  // which one won.
  Put("here.bmp", "1");
  Put("Data/Pack/here.bmp", "2");
  Put("Data/Pack/pack.bmp", "3");
  Put("Data/Default/pack.bmp", "4");
  Put("Data/Default/default.vdl", "5");
  EXPECT_EQ(FindLogoFile("here.bmp"), "here.bmp");
  EXPECT_EQ(FindLogoFile("pack.bmp"), "Data\\Pack\\pack.bmp");
  EXPECT_EQ(FindLogoFile("default.vdl"), "Data\\Default\\default.vdl");
  // Not found is reported as an empty path, and an empty name gives the same answer instead of the
  // path of a folder.
  EXPECT_EQ(FindLogoFile("missing.bmp"), "");
  EXPECT_EQ(FindLogoFile(""), "");
  const std::string absolute = (dir_ / "work/here.bmp").string();
  EXPECT_EQ(FindLogoFile(absolute), absolute);
}

TEST(ListingFileName, OnlyPlainNamesInsideTheWeekFolderAreUsable) {
  // Dots are refused only when they make up the whole name, so "..x" passes. The name dir.crc is
  // reserved as a whole too, which leaves "dir.crc.vdg" usable.
  for (const char* good : {"f.vdg", "channel1.vdg", "a b.vdg", "..x", "dir.crc.vdg"}) EXPECT_TRUE(IsSafeListingFileName(good)) << good;
  // Refused here are both kinds of slash, the drive colon, control characters including 0x7f, and
  // dir.crc in either letter case.
  for (const char* bad : {"", ".", "..", "../x", "a/b", "a\\b", "..\\..\\x", "C:x", "/etc/passwd", "dir.crc", "DIR.CRC",
                          "a\nb.vdg", "a\rb.vdg", "\tb.vdg", "a\x1f.vdg", "a\x7f.vdg"})
    EXPECT_FALSE(IsSafeListingFileName(bad)) << bad;
  // A NUL inside the name would cut it short at the file system.
  EXPECT_FALSE(IsSafeListingFileName(std::string("a\0b.vdg", 7)));
}

TEST_F(CataloguesTest, ChannelValuesFillTheRecord) {
  struct Case {
    const char* value;
    TChannelPicture picture;
    const char* file;
    const char* logo;
    int shift;
    bool ignore;
    const char* description;
    const char* synonyms;
  };
  // The fields run file, logo, shift, ignore, description, synonyms. The picture depends on what
  // follows the file name: an empty value gives None, a file with nothing but blanks after it
  // gives Default, and further text gives Logo even if the logo field is empty. An unreadable
  // shift such as "abc" counts as 0, and Y, y or 1 sets ignore. Synonyms take the rest of the
  // line, so "x, y, z" needs no escapes there.
  const Case cases[] = {
      {"f.vdg, C:\\Logos\\film.bmp, -60, Y, Desc\\, more, VKT;Vershina", TChannelPicture::Logo, "f.vdg",
       "C|\\Logos\\film.bmp", -60, true, "Desc, more", "VKT;Vershina"},
      {"", TChannelPicture::None, "", "", 0, false, "", ""},
      {"   ", TChannelPicture::None, "", "", 0, false, "", ""},
      {"file.vdg", TChannelPicture::Default, "file.vdg", "", 0, false, "", ""},
      {"file.vdg,   ", TChannelPicture::Default, "file.vdg", "", 0, false, "", ""},
      {"a.vdg, , abc, 1, , A\\, B;C", TChannelPicture::Logo, "a.vdg", "", 0, true, "", "A, B;C"},
      {"a.vdg, default.vdl:OKT, +15, n", TChannelPicture::Logo, "a.vdg", "default.vdl:OKT", 15, false, "", ""},
      {"a.vdg,,99999999999,y,d", TChannelPicture::Logo, "a.vdg", "", 0, true, "d", ""},
      // A shift is what the editor's four-character box can hold; beyond that it is none.
      {"a.vdg,,9999", TChannelPicture::Logo, "a.vdg", "", 9999, false, "", ""},
      {"a.vdg,,-999", TChannelPicture::Logo, "a.vdg", "", -999, false, "", ""},
      {"a.vdg,,10000", TChannelPicture::Logo, "a.vdg", "", 0, false, "", ""},
      {"a.vdg,,-1000", TChannelPicture::Logo, "a.vdg", "", 0, false, "", ""},
      {"a.vdg,,2147483647", TChannelPicture::Logo, "a.vdg", "", 0, false, "", ""},
      {"a.vdg,,-2147483648", TChannelPicture::Logo, "a.vdg", "", 0, false, "", ""},
      {"a.vdg,,,,,x, y, z", TChannelPicture::Logo, "a.vdg", "", 0, false, "", "x, y, z"},
  };
  for (const Case& c : cases) {
    TChannel ch;
    // Old text is planted so that the cases without a description prove AddChannel resets the
    // field instead of leaving it from an earlier record.
    ch.FDescription = "stale";
    const TChannelLogo logo = AddChannel(c.value, ch);
    EXPECT_EQ(logo.picture, c.picture) << c.value;
    EXPECT_EQ(ch.FFileName, c.file) << c.value;
    EXPECT_EQ(ch.FLogo, c.logo) << c.value;
    EXPECT_EQ(ch.FTimeShift, c.shift) << c.value;
    EXPECT_EQ(ch.FIgnore, c.ignore) << c.value;
    EXPECT_EQ(ch.FDescription, c.description) << c.value;
    EXPECT_EQ(ch.FSynonyms, c.synonyms) << c.value;
  }

  // The logo is looked for as the picture loader will: the drive colon restored.
  Put("Data/Default/okt.bmp", "BM");
  TChannel ch;
  // The bare name is resolved by the same fallback as FindLogoFile and ends in the default
  // package.
  TChannelLogo logo = AddChannel("a.vdg, okt.bmp", ch);
  EXPECT_EQ(logo.path, "Data\\Default\\okt.bmp");
  // A logo that is not on disk leaves the path empty, yet the parsed parts are still filled in.
  logo = AddChannel("a.vdg, C:\\Logos\\film.bmp", ch);
  EXPECT_EQ(logo.logoSpec.file, "C:\\Logos\\film.bmp");
  EXPECT_EQ(logo.path, "");
}

TEST_F(CataloguesTest, ChannelListStartsWithAllChannelsAndSkipsDisabledLines) {
  // The entry for all channels comes from the reader, not from the file, so the list has one
  // element even with nothing to read and real channels start at index 1.
  EXPECT_EQ(ReadChannels().size(), 1u);  // neither the package's nor the default file exists

  // Comment lines, the blank line and the "@" line give no entry, but a line without a name does.
  // That makes three channels plus the leading entry, four in total.
  Put("Data/Default/channel.chl",
      ";Channels List\r\n;Vidorra 2.1\r\n\r\n"
      "ВКТ = vkt.vdg, default.vdl:VKT\r\n"
      "@Off = off.vdg\r\n"
      "  Film = f.vdg, , -60\r\n"
      "= noname.vdg\r\n");
  const TChannelList list = ReadChannels();
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[0].name, W("[Все каналы]"));
  EXPECT_EQ(list[0].logo.picture, TChannelPicture::Default);
  EXPECT_EQ(list[0].channel.FFileName, "");
  EXPECT_EQ(list[1].name, W("ВКТ"));
  EXPECT_EQ(list[1].channel.FLogo, "default.vdl:VKT");
  EXPECT_EQ(list[2].name, "Film");
  EXPECT_EQ(list[2].channel.FTimeShift, -60);
  EXPECT_EQ(list[3].name, "");
  EXPECT_EQ(list[3].channel.FFileName, "noname.vdg");

  // The package's own file wins over the default one.
  Ini.DirOfData = "Data\\Pack\\";
  // The package file replaces the default list and is not merged with it: the size is 2, the
  // leading entry and "Own".
  Put("Data/Pack/channel.chl", "Own = own.vdg\r\n");
  const TChannelList own = ReadChannels();
  ASSERT_EQ(own.size(), 2u);
  EXPECT_EQ(own[1].name, "Own");
}

TEST(ChannelWriter, WritesFieldsAsTheReaderTakesThem) {
  struct Case {
    const char* name;
    bool enabled;
    const char* file;
    const char* logo;
    int shift;
    bool ignore;
    const char* description;
    const char* synonyms;
    const char* line;
  };
  // Empty fields at the end are dropped together with their commas, while empty ones in the middle
  // keep their place. A description alone thus needs four commas: "file.vdg,,,, text". A shift of
  // 0 is written as empty and ignore as 1. Commas inside description and synonyms are escaped, or
  // they would read back as separators.
  const Case cases[] = {
      {"Name", true, "file.vdg", "", 0, false, "", "", "Name = file.vdg"},
      {"Name", true, "file.vdg", "", 0, false, "text", "", "Name = file.vdg,,,, text"},
      {"Film", true, "f.vdg", "C|\\Logos\\film.bmp", -60, true, "Desc, more", "VKT;Vershina",
       "Film = f.vdg, C|\\Logos\\film.bmp, -60, 1, Desc\\, more, VKT;Vershina"},
      {"Off", false, "o.vdg", "", 5, false, "", "", "@Off = o.vdg,, 5"},
      {"S", true, "s.vdg", "", 0, false, "", "A, B;C", "S = s.vdg,,,,, A\\, B;C"},
      {"E", true, "e.vdg", "", 0, false, "ends,", "", "E = e.vdg,,,, ends\\,"},
      {"B", true, "b.vdg", "", 0, false, "blank  ", "", "B = b.vdg,,,, blank"},
  };
  for (const Case& c : cases) {
    TChannelRow row;
    row.name = c.name;
    row.enabled = c.enabled;
    row.channel.FFileName = c.file;
    row.channel.FLogo = c.logo;
    row.channel.FTimeShift = c.shift;
    row.channel.FIgnore = c.ignore;
    row.channel.FDescription = c.description;
    row.channel.FSynonyms = c.synonyms;
    const std::string line = ChannelLine(row);
    EXPECT_EQ(line, c.line);

    // What is written reads back as it was (the trailing blanks of a text aside).
    std::string name, value;
    // CutRecordLine knows nothing of the "@" that marks a disabled channel and would leave it in
    // the name, so it is taken off first.
    CutRecordLine(line.front() == '@' ? line.substr(1) : line, name, value);
    TChannel back;
    AddChannel(value, back);
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(back.FFileName, c.file);
    EXPECT_EQ(back.FLogo, c.logo);
    EXPECT_EQ(back.FTimeShift, c.shift);
    EXPECT_EQ(back.FIgnore, c.ignore);
    EXPECT_EQ(back.FDescription, Trim(c.description));
    EXPECT_EQ(back.FSynonyms, c.synonyms);
  }
}

TEST_F(CataloguesTest, ChannelWriterNamesNewFilesAndWritesIntoThePackage) {
  Ini.DirOfData = "Data\\Pack\\";
  // The writers do not create the package folder, so it has to exist before the call.
  fs::create_directories("Data/Pack");
  std::vector<TChannelRow> rows(2);
  rows[0].name = "One";
  rows[1].name = "Two";
  rows[1].channel.FFileName = "two.vdg";
  ASSERT_TRUE(WriteChannels(kChannelFile, rows));
  // WriteChannels changes the rows it is given: a channel without a file gets a generated name,
  // and the caller sees the same name that went into the file.
  EXPECT_EQ(rows[0].channel.FFileName, "channel0.vdg");
  EXPECT_EQ(Get("Data/Pack/channel.chl"), plat::ListFileHeader("Channels") + "One = channel0.vdg\r\nTwo = two.vdg\r\n");
  EXPECT_FALSE(Exists("Data/Default/channel.chl"));

  // An empty list counts as success but leaves the existing file as it was, so "One" is still
  // there.
  std::vector<TChannelRow> none;
  EXPECT_TRUE(WriteChannels(kChannelFile, none));
  EXPECT_NE(Get("Data/Pack/channel.chl").find("One = "), std::string::npos);
}

TEST_F(CataloguesTest, CategoriesKeepFileOrderPrefixesAndRawWords) {
  // A leading "@" disables the category and "_" after it, or on its own, puts it on the black
  // list. Lines left with no title once the prefixes are gone are skipped, so ten lines give six
  // records. The two "News" lines both stay, since titles need not be unique.
  Put("Data/Default/categor.ctl",
      ";Categories List\r\n"
      "News = n.bmp, NEWS\r\n"
      "@_News = n.bmp, NEWS\r\n"
      "@A = x\r\n"
      "@\r\n"
      "@_\r\n"
      "_Ads = , РЕКЛАМА, ПРОМО\r\n"
      "- =\r\n"
      " = no title\r\n"
      "Films = f.bmp, ФИЛЬМ\\, КИНО\r\n");
  const std::vector<TType> types = ReadTypes();
  struct Expected {
    const char* title;
    const char* logo;
    const char* words;
    bool enabled;
    bool blackList;
  };
  const Expected expected[] = {
      {"News", "n.bmp", "NEWS", true, false},     {"News", "n.bmp", "NEWS", false, true},
      {"A", "x", "", false, false},               {"Ads", "", "РЕКЛАМА, ПРОМО", true, true},
      {"-", "", "", true, false},                 {"Films", "f.bmp", "ФИЛЬМ\\, КИНО", true, false},
  };
  ASSERT_EQ(types.size(), std::size(expected));
  for (std::size_t i = 0; i < types.size(); ++i) {
    EXPECT_EQ(types[i].FTitle, W(expected[i].title)) << i;
    EXPECT_EQ(types[i].FLogo, expected[i].logo) << i;
    // Only the logo is split off; the remaining text is kept raw. The backslash in the last record
    // therefore survives, unlike in channel fields.
    EXPECT_EQ(types[i].FWords, W(expected[i].words)) << i;
    EXPECT_EQ(types[i].FEnabled, expected[i].enabled) << i;
    EXPECT_EQ(types[i].FBlackList, expected[i].blackList) << i;
    EXPECT_FALSE(types[i].FSelected) << i;
  }
}

TEST_F(CataloguesTest, CategoryWriterCutsLineEndsAndLeavesTheFileAloneWhenEmpty) {
  Ini.DirOfData = "Data\\Pack\\";
  fs::create_directories("Data/Pack");
  // The three flags at the end of each initializer are selected, black list and enabled, in that
  // order. The selection is not written: types[1] is selected and still gives a plain line.
  std::vector<TType> types(4);
  types[0] = {"News", "n.bmp", 0, "NEWS", false, true, false};
  types[1] = {"News", "", 0, "NEWS", true, false, true};
  types[2] = {"Bare", "x.bmp", 0, "", false, false, true};
  types[3] = {"Semi", "", 0, "A, B;; ", false, false, true};
  EXPECT_EQ(TypeLine(types[0]), "@_News = n.bmp, NEWS");
  EXPECT_EQ(TypeLine(types[1]), "News = , NEWS");
  EXPECT_EQ(TypeLine(types[2]), "Bare = x.bmp");
  // Trailing semicolons and blanks are cut from the words, so "A, B;; " ends as "A, B". The comma
  // after an empty logo stays when words follow it, or the first word would be read as the logo.
  EXPECT_EQ(TypeLine(types[3]), "Semi = , A, B");

  ASSERT_TRUE(WriteTypes(kTypeFile, types));
  const std::string written = Get("Data/Pack/categor.ctl");
  EXPECT_EQ(written, plat::ListFileHeader("Categories") +
                         "@_News = n.bmp, NEWS\r\nNews = , NEWS\r\nBare = x.bmp\r\nSemi = , A, B\r\n");
  const std::vector<TType> back = ReadTypes();
  ASSERT_EQ(back.size(), 4u);
  EXPECT_EQ(back[0].FTitle, "News");
  EXPECT_FALSE(back[0].FEnabled);
  EXPECT_TRUE(back[0].FBlackList);
  EXPECT_EQ(back[3].FWords, "A, B");

  EXPECT_TRUE(WriteTypes(kTypeFile, {}));
  EXPECT_EQ(Get("Data/Pack/categor.ctl"), written);
}

TEST_F(CataloguesTest, FavouritesLaterLineWinsAndUnnamedLevelsKeepTheirText) {
  // Level names match without regard to case, so the second line replaces "A" with "B" at index 0.
  // The disabled "@Good" and the unknown "Other" change nothing.
  Put("Data/Default/favorit.fvl",
      ";Favorites List\r\n"
      "normal = A\r\n"
      "NORMAL = B\r\n"
      "@Good = X\r\n"
      "Other = Z\r\n"
      "Cool = ФУТБОЛ, ХОККЕЙ\r\n");
  // The starting texts are markers: "keep1" surviving shows that ReadFavorites leaves a level
  // alone when no enabled line names it.
  TFavorWords words{"keep0", "keep1", "keep2"};
  ReadFavorites(words);
  EXPECT_EQ(words[0], "B");
  EXPECT_EQ(words[1], "keep1");
  EXPECT_EQ(words[2], W("ФУТБОЛ, ХОККЕЙ"));
}

TEST_F(CataloguesTest, FavouritesAreAlwaysWrittenIntoThePackage) {
  Ini.DirOfData = "Data\\Pack\\";
  fs::create_directories("Data/Pack");
  // Unlike the channel and category writers, this one writes its three lines even when the words
  // are empty.
  ASSERT_TRUE(SaveFavorits({"", "", ""}));
  EXPECT_EQ(Get("Data/Pack/favorit.fvl"), plat::ListFileHeader("Favorites") + "Normal = \r\nGood = \r\nCool = \r\n");

  ASSERT_TRUE(SaveFavorits({"A, B", "", W("ЧЕМПИОНАТ")}));
  // "Good" was written with no words, and reading it turns "y" into an empty string. A level named
  // without words is cleared, while a level not named keeps its text.
  TFavorWords back{"x", "y", "z"};
  ReadFavorites(back);
  EXPECT_EQ(back, (TFavorWords{"A, B", "", W("ЧЕМПИОНАТ")}));

  // No package folder: nothing is written, and that is a result, not a crash.
  Ini.DirOfData = "Data\\Missing\\";
  EXPECT_FALSE(SaveFavorits({"", "", ""}));
}

TEST_F(CataloguesTest, MacrosForTheBarAndForTheEditor) {
  EXPECT_TRUE(ReadMacros().empty());

  Put("Data/Default/macros.mcl",
      ";Macros List\r\n"
      "Evening = , %LaterTelecasts;|%SortByTime\r\n"
      "@Off = default.vdl:M2, %SortByTime\r\n"
      "Кино = m.bmp, %найти(фильм)|%SortByTitle\r\n"
      " = , %x\r\n");
  // The bar's reader drops disabled lines, turns commands into upper case, Cyrillic included, and
  // removes the "|" marks. So "%LaterTelecasts;|%SortByTime" becomes
  // "%LATERTELECASTS;%SORTBYTIME", with the semicolon kept.
  const std::vector<TMacros> macros = ReadMacros();
  ASSERT_EQ(macros.size(), 2u);
  EXPECT_EQ(macros[0].FTitle, "Evening");
  EXPECT_EQ(macros[0].FLogo, "");
  EXPECT_EQ(macros[0].FCommands, "%LATERTELECASTS;%SORTBYTIME");
  EXPECT_EQ(macros[1].FTitle, W("Кино"));
  EXPECT_EQ(macros[1].FLogo, "m.bmp");
  EXPECT_EQ(macros[1].FCommands, W("%НАЙТИ(ФИЛЬМ)%SORTBYTITLE"));

  // The editor's reader keeps disabled rows and the command text as typed, so that saving does not
  // lose them. The line without a title is left out by both readers, hence three rows here and two
  // above.
  const std::vector<TMacroRow> rows = ReadMacroRows(kMacroFile);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_TRUE(rows[0].enabled);
  EXPECT_EQ(rows[0].macro.FCommands, "%LaterTelecasts;|%SortByTime");
  EXPECT_FALSE(rows[1].enabled);
  EXPECT_EQ(rows[1].macro.FTitle, "Off");
  EXPECT_EQ(rows[1].macro.FLogo, "default.vdl:M2");
  EXPECT_EQ(rows[1].macro.FCommands, "%SortByTime");
  EXPECT_EQ(rows[2].macro.FCommands, W("%найти(фильм)|%SortByTitle"));

  // A name with a folder part is read as it is, without the default package behind it.
  EXPECT_TRUE(ReadMacroRows("Data\\Pack\\macros.mcl").empty());
  // The same file is reached by its full relative name, which shows that the empty result before
  // it came from the missing file and not from the form of the name.
  EXPECT_EQ(ReadMacroRows("Data\\Default\\macros.mcl").size(), 3u);
}
