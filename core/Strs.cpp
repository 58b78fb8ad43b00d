#include "Strs.h"

#include <array>
#include <utility>

namespace {

// Membership table of a character set, so a pass over a long text stays linear.
class CharSet {
 public:
  explicit CharSet(std::string_view chars) {
    for (char c : chars) in_[static_cast<unsigned char>(c)] = true;
  }
  bool Has(char c) const { return in_[static_cast<unsigned char>(c)]; }

 private:
  std::array<bool, 256> in_{};
};

}  // namespace

std::string DeleteChars(std::string_view text, std::string_view chars) {
  return ReplaceCharsStr(text, chars, {});
}

std::string DeleteSpaces(std::string_view text) { return DeleteChars(text, " "); }

std::string CopyLeft(std::string_view text, int count) {
  if (count <= 0) return {};
  return std::string(text.substr(0, static_cast<std::size_t>(count)));
}

std::string CopyAfter(std::string_view text, int position) {
  if (position <= 0) return std::string(text);
  if (static_cast<std::size_t>(position) >= text.size()) return {};
  return std::string(text.substr(static_cast<std::size_t>(position)));
}

void SplitAt(std::string_view text, char separator, std::string& left, std::string& right) {
  std::string head;
  head.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == separator) {
      // Whether a separator is escaped depends on the character in front of it in the
      // original text: resolving an earlier escape never changes that character.
      if (i > 0 && text[i - 1] == '\\') {
        head.back() = separator;
        continue;
      }
      // Both halves are made before either output is written: callers often pass one of
      // their outputs as the text itself.
      std::string l = Trim(head);
      std::string r = Trim(text.substr(i + 1));
      left = std::move(l);
      right = std::move(r);
      return;
    }
    head.push_back(c);
  }
  left = std::move(head);
  right.clear();
}

std::string PadZeros(std::string_view text, int width) {
  std::string out;
  if (width > 0 && text.size() < static_cast<std::size_t>(width))
    out.assign(static_cast<std::size_t>(width) - text.size(), '0');
  out.append(text);
  return out;
}

std::string ReplaceChars(std::string_view text, std::string_view chars, char replacement) {
  return ReplaceCharsStr(text, chars, std::string_view(&replacement, 1));
}

std::string ReplaceCharsStr(std::string_view text, std::string_view chars,
                            std::string_view replacement) {
  const CharSet set(chars);
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (set.Has(c))
      out.append(replacement);
    else
      out.push_back(c);
  }
  return out;
}

std::string CharsToSpaces(std::string_view text, std::string_view chars) {
  return ReplaceChars(text, chars, ' ');
}

std::string FoldLines(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\n') continue;
    out.push_back(c == '\r' ? '|' : c);
  }
  return out;
}

std::string UnfoldLines(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '|')
      out.append("\r\n");
    else
      out.push_back(c);
  }
  return out;
}
