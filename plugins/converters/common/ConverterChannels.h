#pragma once
// Finding channel headings in a page without asking the host about every line for every
// channel. The host's ConvertIsChannel judges a line by the channel's name and synonyms,
// which must occur in the line once it is cleaned and upper-cased. So one pass over the
// page with every name of every channel at once (an Aho-Corasick automaton) gives, per
// channel, the few lines where one of its names stands; only those are put to the host, in
// page order. The lines found are a superset of the ones the host accepts, so the first
// accepted line, and with it every result, is the one a line-by-line scan finds.
//
// Texts are Windows-1251, as everywhere in a converter.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ConverterCommon.h"
#include "vidorra_module.hpp"

namespace conv {

// The names a channel goes by: its name and its synonyms, separated by ";" as the channel
// list holds them. `known` false: the names could not be had, and every line is a candidate.
struct TChannelNames {
  std::string name;
  std::string synonyms;
  bool known = true;
};

// For channels 1..names.size() (names[c - 1] belongs to channel c), the lines of `lines`
// where one of the channel's names, or a part of a synonym that no escape splits, stands
// once both are upper-cased with non-breaking spaces as blanks. Built in one pass over the
// lines, however many channels there are.
class TChannelIndex {
 public:
  TChannelIndex(const std::vector<TChannelNames>& names, const std::vector<std::string_view>& lines);

  // The candidate lines of a channel, first to last; empty outside 1..channels.
  const std::vector<int32_t>& Candidates(int32_t channel) const;

 private:
  std::vector<std::vector<int32_t>> candidates_;
};

// The texts that stand in a line whenever the host's test accepts it for a channel of
// these names, as the index looks for them (upper-cased): the name, and of the synonyms
// every fragment between two ";" without a "\" before the ";", trimmed. Empty texts are left
// out: they never name a channel.
std::vector<std::string> SearchTexts(const TChannelNames& names);

// The index over the running conversion's data list and the host's channels, built when a
// channel is first looked for, and the host's own test for the lines it gives.
class TChannelFinder {
 public:
  TChannelFinder(const TConversion& run, int32_t channels, VdFn_ConvertIsChannel isChannel)
      : run_(run), channels_(channels), isChannel_(isChannel) {}

  // The lines that may name the channel, first to last (see TChannelIndex).
  const std::vector<int32_t>& Candidates(int32_t channel);
  // ConvertIsChannel of the host.
  bool IsChannel(int32_t channel, int32_t line) const;
  // The first of the candidate lines that the host accepts.
  std::optional<int32_t> FirstNamingLine(int32_t channel);

 private:
  const TConversion& run_;
  int32_t channels_;
  VdFn_ConvertIsChannel isChannel_;
  std::optional<TChannelIndex> index_;
};

}  // namespace conv
