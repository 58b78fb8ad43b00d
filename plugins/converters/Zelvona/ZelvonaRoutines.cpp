/*
 * Works on page lines and settings passed in as arguments and hands back new strings, with no
 * module state of its own. The week lookup cleans and upper-cases each line first, so its search
 * texts are in capitals. PackageKey builds the caption prefix that a TLinePrefixes can be keyed
 * with, after which longer prefixes are answered by binary search. The other functions turn
 * channel names and codes into list text, and site texts into request addresses.
 */
#include "ZelvonaRoutines.h"

#include <algorithm>

#include "ConverterCommon.h"
#include "Encoding.h"
#include "Trim.h"

namespace zelvona {
namespace {

// The cast keeps Windows-1251 letters, bytes from 128 up, from counting as negative and so as
// controls where char is signed.
bool IsControl(char c) { return static_cast<unsigned char>(c) < 32 || c == 127; }

std::string ControlsToBlanks(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (IsControl(c)) c = ' ';
  return out;
}

// "\" in front of every `ch`, the escape the list reader undoes.
std::string Escape(std::string_view s, char ch) {
  std::string out;
  out.reserve(s.size());
  for (const char c : s) {
    if (c == ch) out += '\\';
    out += c;
  }
  return out;
}

}  // namespace

std::string FindWeekValue(const vd::Strings& data) {
  const int32_t count = data.Count();
  for (int32_t i = 0; i < count; ++i) {
    std::string l = conv::UpperCase(conv::CleanLine(data.View(i)));
    if (l.empty() || l.find("CGI-BIN/GPACK.CGI") == std::string::npos) continue;
    l = StripSpacesQuotes(l);
    // With blanks and quotes gone, NAME="WEEK" VALUE="12"> reads NAME=WEEKVALUE=12>. Dropping
    // everything through NAME=WEEK and then through VALUE= leaves 12>, and the cut at ">" gives
    // 12. A VALUE= standing before the name is erased with it, so such a line is passed over
    // unless another follows.
    std::size_t p = l.find("NAME=WEEK");
    if (p == std::string::npos) continue;
    l.erase(0, p + 9);
    p = l.find("VALUE=");
    if (p == std::string::npos) continue;
    l.erase(0, p + 6);
    p = l.find('>');
    if (p == std::string::npos) continue;
    return l.substr(0, p);
  }
  return {};
}

std::string ChannelValue(const vd::Strings& data, int32_t i) {
  const std::string_view line = data.View(i);
  // The last of either character counts: value="12 gives 12, while a line ending in a quote gives
  // an empty text.
  const std::size_t p = line.find_last_of("\"=");
  return std::string(p == std::string_view::npos ? line : line.substr(p + 1));
}

std::string TextBeforeTag(std::string_view s) { return std::string(s.substr(0, s.find('<'))); }

std::string StripSpacesQuotes(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (const char c : s)
    if (c != ' ' && c != '"') out += c;
  return out;
}

// Only a reference to lines is kept, so the vector must outlive this object and stay unchanged:
// the sorted indices point into it. An empty key selects no line.
TLinePrefixes::TLinePrefixes(const std::vector<std::string>& lines, std::string_view key) : lines_(lines) {
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (!key.empty() && conv::StartsWith(lines[i], key)) sorted_.push_back(static_cast<int32_t>(i));
  std::stable_sort(sorted_.begin(), sorted_.end(), [&](int32_t a, int32_t b) { return Line(a) < Line(b); });
}

std::vector<int32_t> TLinePrefixes::Find(std::string_view prefix) const {
  std::vector<int32_t> found;
  // In text order the lines sharing a prefix stand side by side, so the search lands on the first
  // of them and the loop ends at the first mismatch.
  auto it = std::lower_bound(sorted_.begin(), sorted_.end(), prefix,
                             [&](int32_t i, std::string_view p) { return std::string_view(Line(i)) < p; });
  for (; it != sorted_.end() && conv::StartsWith(Line(*it), prefix); ++it) found.push_back(*it);
  // Puts the matches back from text order into page order.
  std::sort(found.begin(), found.end());
  return found;
}

std::string PackageKey(std::string_view city, bool beforeChannels) {
  std::string key = "\">";
  if (beforeChannels) key += "(" + std::string(city) + ") ";
  return conv::UpperCase(key);
}

bool IsSafeChannelCode(std::string_view code) {
  if (code.empty() || code == "." || code.find("..") != std::string_view::npos) return false;
  for (const char c : code)
    if (c == '/' || c == '\\' || c == ':' || IsControl(c)) return false;
  return !plat::AnsiSameText(code, "dir.crc");
}

std::string ChannelListLine(const TSiteChannel& channel) {
  // Name A=B with code 1,2 becomes A\=B = 1\,2.
  return Escape(ControlsToBlanks(channel.name), '=') + " = " + Escape(ControlsToBlanks(channel.code), ',');
}

std::string ChannelListText(const std::vector<TSiteChannel>& channels) {
  std::string text = ";Channels List\r\n;Zelvona Convertor 2.6\r\n\r\n";
  for (const TSiteChannel& channel : channels) text += ChannelListLine(channel) + "\r\n";
  return text;
}

std::string ListingPath(std::string_view setting) {
  std::string_view path = plat::TrimView(setting);
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  while (!path.empty() && path.back() == '/') path.remove_suffix(1);
  return path.empty() ? std::string(kDefaultListingPath) : std::string(path);
}

// No "/" is inserted after site, so it must bring its own.
std::string PackagePageUrl(std::string_view site, std::string_view week, std::string_view packet) {
  return std::string(site) + "cgi-bin/gpack.cgi?week=" + conv::PercentEncode(week) +
         "&pakets=" + conv::PercentEncode(packet);
}

// The path goes in as it stands. channelQuery must already be encoded, as ChannelQueryPair leaves
// it; encoding it here would turn its "&" and "=" into plain data.
std::string ListingPageUrl(std::string_view site, std::string_view path, std::string_view week,
                           std::string_view channelQuery) {
  return std::string(site) + std::string(path) + "/cgi-bin/itv.cgi?week=" + conv::PercentEncode(week) +
         "&day=1&day=2&day=3&day=4&day=5&day=6&day=7" + std::string(channelQuery);
}

std::string ChannelQueryPair(std::string_view code) { return "&chanel=" + conv::PercentEncode(code); }

}  // namespace zelvona
