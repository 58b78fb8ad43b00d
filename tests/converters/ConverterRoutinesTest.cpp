// The routines every converter shares and the page and list routines of Zelvona, without
// a host.
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Catalogues.h"
#include "ConverterCommon.h"
#include "ConverterLoops.h"
#include "ConverterSite.h"
#include "ZelvonaRoutines.h"

namespace {

// Checks day masks, text cleaning, URL encoding, page parsing and list writing on literal inputs,
// with no server or module involved. The tests share no state and may run in any order. Russian
// text goes through A(), because the routines work on Windows-1251 bytes. Most tests loop over a
// table of input and expected result, so a new case is one more row.
TEST(ConverterDaysTest, DayMaskChoosesDays) {
  struct Case {
    int32_t days;
    const char* enabled;  // one character per day, Monday first
    int count;
  };
  // Bit 0 is Monday and bit 6 Sunday: 0x12 has bits 1 and 4 set, so Tuesday and Friday are on and
  // the count is 2.
  const Case cases[] = {
      {0x7F, "1111111", 7}, {0x00, "1111111", 0}, {0x80, "1111111", 0},
      {0xFF, "1111111", 7}, {0x12, "0100100", 2}, {0x10012, "0100100", 2},  // bits above 15 are not days
      {0x41, "1000001", 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(conv::CountDays(c.days), c.count) << std::hex << c.days;
    for (int d = 0; d < 7; ++d) EXPECT_EQ(conv::IsDayEnabled(c.days, d), c.enabled[d] == '1') << std::hex << c.days << " day " << d;
    // 0xFF has bit 7 set, so an index that was merely shifted, without a range check, would report
    // day 7 as enabled.
    EXPECT_FALSE(conv::IsDayEnabled(c.days, 7));
    EXPECT_FALSE(conv::IsDayEnabled(c.days, -1));
  }
  EXPECT_EQ(conv::DayNamesRus(0), A("Понедельник"));
  EXPECT_EQ(conv::DayNamesRus(6), A("Воскресенье"));
  EXPECT_EQ(conv::DayNamesRus(7), "");
}

TEST(ConverterTextTest, CleanLineLeftStrAndPercentEncode) {
  // 0xA0 is the no-break space of Windows-1251 and is trimmed like a blank. Dots go only from the
  // end, so the one inside "a.b." stays.
  const std::pair<std::string, std::string> clean[] = {
      {"\xA0\xA0word..*", "word"},
      {"  two words \t", "two words"},
      {"a.b.", "a.b"},
      {"*.* ", ""},
      {"*lead", "*lead"},  // only the end loses its stars
      {"", ""},
  };
  for (const auto& [in, out] : clean) EXPECT_EQ(conv::CleanLine(in), out) << in;

  EXPECT_EQ(conv::LeftStr("abc", 2), "ab");
  EXPECT_EQ(conv::LeftStr("abc", 9), "abc");
  EXPECT_EQ(conv::LeftStr("abc", 0), "");
  EXPECT_EQ(conv::LeftStr("abc", -1), "");

  // A blank becomes %20, not a plus sign. Escapes are made per Windows-1251 byte, so Ъ (0xDA)
  // gives one escape where UTF-8 would give two.
  const std::pair<std::string, std::string> encode[] = {
      {"42", "42"},
      {"a-b.c_d~e", "a-b.c_d~e"},
      {"7&x=1", "7%26x%3D1"},
      {"a b/c?d#e", "a%20b%2Fc%3Fd%23e"},
      {"100%", "100%25"},
      {A("Ъ"), "%DA"},
  };
  for (const auto& [in, out] : encode) EXPECT_EQ(conv::PercentEncode(in), out) << in;
}

TEST(ZelvonaPageTest, FindsTheWeekOnTheStartPage) {
  // Form, field name and closed value must share one line. In the fourth case the first line has
  // no ">" after value="5" and the second lacks the form, so together they give nothing.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"<html>", R"(<form action="/cgi-bin/gpack.cgi"><input type="hidden" name="week" value="42"></form>)"}, "42"},
      // Blanks and quotes do not count; the value comes back in capitals.
      {{R"(<FORM ACTION = /cgi-bin/gpack.cgi> <input name = "week"  value = "w17b" >)"}, "W17B"},
      // A line must pass every test; a failing one lets the search go on.
      {{R"(<a href="/cgi-bin/gpack.cgi">no form</a>)", R"(<form action="/cgi-bin/gpack.cgi" name="week" value="9">)"},
       "9"},
      {{R"(<form action="/cgi-bin/gpack.cgi"><input name="week" value="5")", R"(name="week" value="6">)"}, ""},
      {{R"(<input name="week" value="7">)"}, ""},
      {{}, ""},
  };
  for (const auto& [lines, week] : cases) {
    vd::LocalStrings data(lines);
    // The last case has no lines, and back() on an empty vector is undefined.
    EXPECT_EQ(zelvona::FindWeekValue(vd::Strings(data)), week) << (lines.empty() ? "" : lines.back());
  }
}

TEST(ZelvonaPageTest, ChannelValueTakesTheEndOfTheLine) {
  // In these lines the result is what follows the last quote or equals sign, or the whole line if
  // it has neither. Text after a closing quote comes back too, so a caller must cut the line
  // before that quote.
  vd::LocalStrings data(std::vector<std::string>{R"(<input type="checkbox" name="chanel" value="zlt)",
                                                  "<input name=chanel value=45", "plain", R"(value="a" b)"});
  const vd::Strings list(data);
  EXPECT_EQ(zelvona::ChannelValue(list, 0), "zlt");
  EXPECT_EQ(zelvona::ChannelValue(list, 1), "45");
  EXPECT_EQ(zelvona::ChannelValue(list, 2), "plain");
  EXPECT_EQ(zelvona::ChannelValue(list, 3), " b");
  EXPECT_THROW(zelvona::ChannelValue(list, -1), vd::ListError);

  EXPECT_EQ(zelvona::TextBeforeTag(A("ЗЛТ<BR>x")), A("ЗЛТ"));
  EXPECT_EQ(zelvona::TextBeforeTag("no tag"), "no tag");
  EXPECT_EQ(zelvona::StripSpacesQuotes(R"( a "b" c )"), "abc");
  // The key opens with the same mark as the caption lines in the next test. With false the name is
  // ignored.
  EXPECT_EQ(zelvona::PackageKey(A("Москва"), true), A("\">(МОСКВА) "));
  EXPECT_EQ(zelvona::PackageKey(A("Москва"), false), "\">");
}

TEST(ZelvonaPageTest, CaptionLinesAreFoundByPrefixInPageOrder) {
  const std::vector<std::string> lines = {
      "\">DKT PLUS<BR>", "\">DKT<BR>",  "OTHER \">DKT",  "", "\">DKT<BR>", "\">ZLT", "\">DK",
      "\">DKT 2",        "\">",         "\">ZLT<BR>",
  };
  const zelvona::TLinePrefixes captions(lines, "\">");
  const std::pair<std::string, std::vector<int32_t>> cases[] = {
      {"\">DKT", {0, 1, 4, 7}},  // every line that begins so, first to last, the same line twice too
      {"\">DKT<", {1, 4}},
      {"\">ZLT", {5, 9}},
      {"\">DKX", {}},
      {"\">", {0, 1, 4, 5, 6, 7, 8, 9}},
  };
  for (const auto& [prefix, found] : cases) EXPECT_EQ(captions.Find(prefix), found) << prefix;
  // An empty mark indexes nothing, rather than every line.
  EXPECT_TRUE(zelvona::TLinePrefixes(lines, "").Find("\">").empty());
}

TEST(ZelvonaListTest, OnlyBareChannelCodesBecomeFileNames) {
  // Separators, colons, control characters and double dots are refused, while commas, single inner
  // dots and Cyrillic letters pass. The name dir.crc is refused in either letter case.
  const std::pair<std::string, bool> cases[] = {
      {"zlt", true},     {"k5,plus", true},  {"ch.1", true},    {A("канал"), true}, {"", false},
      {".", false},      {"..", false},      {"a..b", false},   {"../x", false},    {"a/b", false},
      {"a\\b", false},   {"c:x", false},     {"a\tb", false},   {"a\x7F", false},   {"dir.crc", false},
      {"DIR.CRC", false},
  };
  for (const auto& [code, safe] : cases) EXPECT_EQ(zelvona::IsSafeChannelCode(code), safe) << code;
}

TEST(ZelvonaListTest, ListLinesReadBackAsWritten) {
  // These rows hold characters that could be mistaken for the line's own marks, such as the equals
  // sign between name and value.
  const zelvona::TSiteChannel channels[] = {
      {A("ЗЛТ"), "zlt"},
      {A("ВЕТЕР 5, ПЛЮС"), "k5"},
      {A("ЛУЧ=3"), "lu3"},
      {A("A\\=B"), "ab"},
      {"NEWS", "n,1"},
      {"TWO\r\nLINES", "two"},
  };
  for (const zelvona::TSiteChannel& channel : channels) {
    const std::string line = zelvona::ChannelListLine(channel);
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
    std::string name;
    std::string value;
    CutRecordLine(line, name, value);
    // A line break would split the record in two, so CR and LF each turn into a blank; this name
    // alone does not read back exactly.
    const std::string expectedName = channel.name == "TWO\r\nLINES" ? "TWO  LINES" : channel.name;
    EXPECT_EQ(name, expectedName) << line;
    EXPECT_EQ(NextField(value), channel.code) << line;
  }
  EXPECT_EQ(zelvona::ChannelListText({{"A", "a"}}), ";Channels List\r\n;Zelvona Convertor 2.6\r\n\r\nA = a\r\n");
}

TEST(ZelvonaRequestTest, AddressesAndQueries) {
  EXPECT_EQ(conv::SiteAddress("", zelvona::kDefaultSiteAddress), "http://zelvona.example.org/");
  // Exactly one closing slash matters because the URL builders below append their path directly to
  // the address.
  EXPECT_EQ(conv::SiteAddress(" http://127.0.0.1:8080 ", zelvona::kDefaultSiteAddress), "http://127.0.0.1:8080/");
  EXPECT_EQ(conv::SiteAddress("http://h/", zelvona::kDefaultSiteAddress), "http://h/");
  EXPECT_EQ(zelvona::ListingPath(""), "tv");
  EXPECT_EQ(zelvona::ListingPath("/prog/"), "prog");
  EXPECT_EQ(zelvona::PackagePageUrl("http://h/", "4/2", "7&x"), "http://h/cgi-bin/gpack.cgi?week=4%2F2&pakets=7%26x");
  // The last argument is appended as it stands, so its escaping and leading "&" must come from
  // ChannelQueryPair.
  EXPECT_EQ(zelvona::ListingPageUrl("http://h/", "tv", "42", "&chanel=a"),
            "http://h/tv/cgi-bin/itv.cgi?week=42&day=1&day=2&day=3&day=4&day=5&day=6&day=7&chanel=a");
  EXPECT_EQ(zelvona::ChannelQueryPair("a b&c"), "&chanel=a%20b%26c");
}

}  // namespace
