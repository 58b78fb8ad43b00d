// The channel index of the converters against the host's own line test (the store's
// IsChannel, which ConvertIsChannel serves): every line the host accepts for a channel must
// be among the index's candidates, so the first accepted candidate is the line a scan of
// every line finds.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "Catalogues.h"
#include "ConverterChannels.h"
#include "DayList.h"
#include "Encoding.h"
#include "Settings.h"
#include "Text1251.h"

namespace {


struct TNamed {
  std::string name;
  std::string synonyms;
};

TChannelList ChannelList(const std::vector<TNamed>& channels) {
  TChannelList list(1);
  for (const TNamed& c : channels) {
    TChannelEntry entry;
    entry.name = c.name;
    entry.channel.FSynonyms = c.synonyms;
    list.push_back(std::move(entry));
  }
  return list;
}

// Compares the index with the host's test on every line for every channel, in both
// settings of DelPoints (which changes what the host's cleaning leaves at a line's end).
void ExpectSameAsEveryLine(const std::vector<TNamed>& channels, const std::vector<std::string>& lines) {
  const TChannelList list = ChannelList(channels);
  std::vector<conv::TChannelNames> names;
  for (const TNamed& c : channels) names.push_back({c.name, c.synonyms});
  const std::vector<std::string_view> views(lines.begin(), lines.end());
  const conv::TChannelIndex index(names, views);
  const bool saved = Ini.DelPoints;
  for (const bool delPoints : {false, true}) {
    Ini.DelPoints = delPoints;
    for (int c = 1; c <= static_cast<int>(channels.size()); ++c) {
      const std::vector<int32_t>& candidates = index.Candidates(c);
      std::optional<int> first;
      for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        if (!IsChannel(list, 1, c, lines, i)) continue;
        if (!first) first = i;
        EXPECT_NE(std::find(candidates.begin(), candidates.end(), i), candidates.end())
            << "channel " << c << " line " << i << " \"" << lines[static_cast<std::size_t>(i)] << "\"";
      }
      std::optional<int> firstCandidate;
      for (const int32_t i : candidates)
        if (IsChannel(list, 1, c, lines, i)) {
          firstCandidate = i;
          break;
        }
      EXPECT_EQ(firstCandidate, first) << "channel " << c << " DelPoints " << delPoints;
      EXPECT_TRUE(std::is_sorted(candidates.begin(), candidates.end()));
    }
  }
  Ini.DelPoints = saved;
}

TEST(ConverterChannelIndexTest, FindsEveryLineTheHostAcceptsOnTrickyLines) {
  const std::vector<TNamed> channels = {
      {W("ЗЛТ"), W("Вершина")},
      {W("Ветер 5"), W(" В-5 ;  Пятый ветер ")},
      {W("Луч-3."), ""},                          // a full stop the host may cut off the line
      {W("*Комета"), ""},                        // a star the host cuts off the line's start
      {W("Один"), W("Один\\;Два;  Три  ")},     // an escaped ";" inside a synonym
      {W("Точка"), W("\\;")},                    // a synonym that is only ";"
      {W("Пусто"), W(";;  ; ")},                 // only empty synonyms
      {W("Сеть"), W("Сеть\\")},                  // a backslash that escapes nothing
      {W("НРВ"), ""},
      {W("НРВ Плюс"), ""},                       // a name inside another name
      {W("Ёлка"), ""},
      {W("Сад\xC2\xA0ТВ"), W("Сад ТВ")},          // a non-breaking space in the name
      {"", ""},                                  // no name at all
  };
  const std::vector<std::string> lines = {
      W("  *Ветер 5 (Москва).."),
      W("\xC2\xA0\xC2\xA0зЛт"),
      W("луч-3."),
      W("ЛУЧ-3"),
      W("Программа Луч-3. Вечер"),
      W("*Комета"),
      W("x *Комета *"),
      W("один;два"),
      W("ДВА ТРИ"),
      W("a; b"),
      W(";"),
      W("Сеть\\ программа"),
      W("НРВ ПЛЮС"),
      W("нрв"),
      W("ёлка"),
      W("Сад\xC2\xA0ТВ"),
      "",
      "*",
      W("\tНРВ\x01"),
      W("пятый ВЕТЕР"),
      W("Вершина"),
      W("В-5"),
  };
  ExpectSameAsEveryLine(channels, lines);
}

// Names and lines made of a few bytes that matter to the cleaning, the escapes and the
// automaton (overlapping names, names inside names), many of each.
TEST(ConverterChannelIndexTest, FindsEveryLineTheHostAcceptsOnGeneratedText) {
  const std::string alphabet = W("АБаб") + " ;\\.*\xA0\t";
  std::mt19937 random(20240311);
  const auto text = [&](int maxLength) {
    std::string s;
    const int length = static_cast<int>(random() % static_cast<unsigned>(maxLength + 1));
    for (int i = 0; i < length; ++i) s += alphabet[random() % alphabet.size()];
    return s;
  };
  std::vector<TNamed> channels;
  for (int c = 0; c < 40; ++c) channels.push_back({text(4), text(8)});
  std::vector<std::string> lines;
  for (int i = 0; i < 1500; ++i) lines.push_back(text(14));
  ExpectSameAsEveryLine(channels, lines);
}

TEST(ConverterChannelIndexTest, WhatIsSearchedForAndWhenEveryLineIsACandidate) {
  const struct {
    conv::TChannelNames names;
    std::vector<std::string> texts;
  } cases[] = {
      {{W("злт"), W("вершина; К-5 ")}, {W("ЗЛТ"), W("ВЕРШИНА"), W("К-5")}},
      {{"", W("Один\\;Два")}, {W("ОДИН"), W("ДВА")}},
      {{"", "\\; "}, {";"}},
      {{W(" a\xC2\xA0" "b"), ";;"}, {" A B"}},
      {{"", ""}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(conv::SearchTexts(c.names), c.texts) << c.names.name << c.names.synonyms;

  // Names the host could not give: every line is asked about. Outside the channels: none.
  const std::vector<std::string_view> lines = {"a", "b", "c"};
  const conv::TChannelIndex index({{"X", "", false}, {"B", ""}}, lines);
  EXPECT_EQ(index.Candidates(1), (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(index.Candidates(2), (std::vector<int32_t>{1}));
  EXPECT_TRUE(index.Candidates(0).empty());
  EXPECT_TRUE(index.Candidates(3).empty());
}

}  // namespace
