#include "ConverterChannels.h"

#include <array>
#include <deque>

#include "Encoding.h"
#include "Trim.h"

namespace conv {
namespace {

// The host upper-cases lines and names and turns non-breaking spaces into blanks; its
// cleaning otherwise only cuts characters off the ends of a line. Searching the whole line
// so mapped finds every name the host finds.
unsigned char Fold(unsigned char c) { return plat::UpCase1251(c == 160 ? static_cast<unsigned char>(' ') : c); }

// A dense automaton over the bytes that occur in the texts; every other byte leads back to
// the root, since no text holds it.
class TAutomaton {
 public:
  void Add(std::string_view text, int32_t channel) {
    int32_t state = 0;
    for (const char ch : text) {
      const unsigned char c = static_cast<unsigned char>(ch);
      if (class_[c] == 0) class_[c] = static_cast<uint8_t>(++classes_);
      int32_t& next = Child(state, class_[c]);
      if (next == 0) {
        next = static_cast<int32_t>(children_.size());
        children_.emplace_back();
        out_.emplace_back();
      }
      state = next;
    }
    out_[static_cast<std::size_t>(state)].push_back(channel);
  }

  // Turns the trie into the automaton: failure links in breadth-first order, missing moves
  // filled in from them, each state's channels joined with those of its failure state.
  void Build() {
    const std::size_t width = static_cast<std::size_t>(classes_) + 1;
    next_.assign(children_.size() * width, 0);
    for (std::size_t s = 0; s < children_.size(); ++s)
      for (const auto& [cls, child] : children_[s]) next_[s * width + cls] = child;
    std::vector<int32_t> fail(children_.size(), 0);
    std::deque<int32_t> queue;
    for (std::size_t a = 1; a < width; ++a)
      if (const int32_t child = next_[a]; child != 0) queue.push_back(child);
    while (!queue.empty()) {
      const int32_t s = queue.front();
      queue.pop_front();
      const std::size_t row = static_cast<std::size_t>(s) * width;
      const std::size_t failRow = static_cast<std::size_t>(fail[static_cast<std::size_t>(s)]) * width;
      std::vector<int32_t>& out = out_[static_cast<std::size_t>(s)];
      const std::vector<int32_t>& inherited = out_[static_cast<std::size_t>(fail[static_cast<std::size_t>(s)])];
      out.insert(out.end(), inherited.begin(), inherited.end());
      for (std::size_t a = 1; a < width; ++a) {
        const int32_t child = next_[row + a];
        if (child != 0) {  // a real child: rows are filled in only here, in order
          fail[static_cast<std::size_t>(child)] = next_[failRow + a];
          queue.push_back(child);
        } else {
          next_[row + a] = next_[failRow + a];
        }
      }
    }
    children_.clear();
  }

  std::size_t Width() const { return static_cast<std::size_t>(classes_) + 1; }
  uint8_t Class(unsigned char c) const { return class_[c]; }
  int32_t Next(int32_t state, uint8_t cls) const {
    return next_[static_cast<std::size_t>(state) * Width() + cls];
  }
  const std::vector<int32_t>& Channels(int32_t state) const { return out_[static_cast<std::size_t>(state)]; }

 private:
  int32_t& Child(int32_t state, uint8_t cls) {
    std::vector<std::pair<uint8_t, int32_t>>& row = children_[static_cast<std::size_t>(state)];
    for (auto& [c, child] : row)
      if (c == cls) return child;
    row.push_back({cls, 0});
    return row.back().second;
  }

  std::array<uint8_t, 256> class_{};
  int classes_ = 0;
  std::vector<std::vector<std::pair<uint8_t, int32_t>>> children_{1};
  std::vector<std::vector<int32_t>> out_{1};
  std::vector<int32_t> next_;
};

}  // namespace

std::vector<std::string> SearchTexts(const TChannelNames& names) {
  std::vector<std::string> texts;
  const auto add = [&](std::string_view text) {
    if (text.empty()) return;
    std::string folded(text);
    for (char& c : folded) c = static_cast<char>(Fold(static_cast<unsigned char>(c)));
    texts.push_back(std::move(folded));
  };
  add(names.name);
  // Each synonym the host reads holds, between its trimmed ends, the fragments it was joined
  // from at escaped ";"s; any one trimmed fragment stands wherever the synonym stands. A
  // synonym whose fragments are all blank is made of ";"s and blanks: ";" stands for it.
  std::string_view rest = names.synonyms;
  bool blankJoin = false;
  while (true) {
    const std::size_t semicolon = rest.find(';');
    std::string_view fragment = rest.substr(0, semicolon);
    const bool escaped = semicolon != std::string_view::npos && !fragment.empty() && fragment.back() == '\\';
    if (escaped) fragment.remove_suffix(1);
    fragment = plat::TrimView(fragment);
    blankJoin = blankJoin || (escaped && fragment.empty());
    add(fragment);
    if (semicolon == std::string_view::npos) break;
    rest.remove_prefix(semicolon + 1);
  }
  if (blankJoin) add(";");
  return texts;
}

TChannelIndex::TChannelIndex(const std::vector<TChannelNames>& names, const std::vector<std::string_view>& lines)
    : candidates_(names.size()) {
  TAutomaton automaton;
  std::vector<int32_t> everywhere;
  bool anyText = false;
  for (std::size_t c = 0; c < names.size(); ++c) {
    if (!names[c].known) {
      everywhere.push_back(static_cast<int32_t>(c));
      continue;
    }
    for (const std::string& text : SearchTexts(names[c])) {
      automaton.Add(text, static_cast<int32_t>(c));
      anyText = true;
    }
  }
  const auto count = static_cast<int32_t>(lines.size());
  for (const int32_t c : everywhere) {
    std::vector<int32_t>& all = candidates_[static_cast<std::size_t>(c)];
    all.reserve(lines.size());
    for (int32_t i = 0; i < count; ++i) all.push_back(i);
  }
  if (!anyText) return;
  automaton.Build();
  for (int32_t i = 0; i < count; ++i) {
    int32_t state = 0;
    for (const char ch : lines[static_cast<std::size_t>(i)]) {
      state = automaton.Next(state, automaton.Class(Fold(static_cast<unsigned char>(ch))));
      for (const int32_t c : automaton.Channels(state)) {
        std::vector<int32_t>& found = candidates_[static_cast<std::size_t>(c)];
        if (found.empty() || found.back() != i) found.push_back(i);
      }
    }
  }
}

const std::vector<int32_t>& TChannelIndex::Candidates(int32_t channel) const {
  static const std::vector<int32_t> none;
  if (channel < 1 || static_cast<std::size_t>(channel) > candidates_.size()) return none;
  return candidates_[static_cast<std::size_t>(channel) - 1];
}

const std::vector<int32_t>& TChannelFinder::Candidates(int32_t channel) {
  if (!index_) {
    // GetChannelType is looked up here only to make the search quicker: a host without
    // it, or without a record for a channel, gets every line tested as before.
    const auto channelType = run_.host.Lookup<VdFn_GetChannelType>(VD_NAME_GetChannelType);
    std::vector<TChannelNames> names(static_cast<std::size_t>(std::max(channels_, 0)));
    for (int32_t c = 1; c <= channels_; ++c) {
      TChannelNames& entry = names[static_cast<std::size_t>(c) - 1];
      entry.name = run_.ChannelName(c);
      const VdChannel* record = channelType == nullptr ? nullptr : run_.host.Call(channelType, c);
      if (record == nullptr)
        entry.known = false;
      else if (record->FSynonyms != nullptr)
        entry.synonyms = record->FSynonyms;
    }
    const int32_t count = run_.data.Count();
    std::vector<std::string_view> lines;
    lines.reserve(count > 0 ? static_cast<std::size_t>(count) : 0u);
    for (int32_t i = 0; i < count; ++i) lines.push_back(run_.data.View(i));
    index_.emplace(names, lines);
  }
  return index_->Candidates(channel);
}

bool TChannelFinder::IsChannel(int32_t channel, int32_t line) const {
  return run_.host.Call(isChannel_, channel, line, run_.data.raw()) != 0;
}

std::optional<int32_t> TChannelFinder::FirstNamingLine(int32_t channel) {
  for (const int32_t line : Candidates(channel))
    if (IsChannel(channel, line)) return line;
  return std::nullopt;
}

}  // namespace conv
