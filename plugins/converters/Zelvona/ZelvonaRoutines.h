#pragma once
// The text work of the Zelvona converter that needs no host: reading the site's pages (the
// week number of the start page, the channel codes of the channel package page), the
// request addresses, and the channel list it writes into the data package.
//
// The site serves KOI8-R pages; these routines see them after recoding, in Windows-1251.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "vidorra_module.hpp"

namespace zelvona {

inline constexpr std::string_view kCfgFile = "Zelvona.cfg";
inline constexpr std::string_view kChannelListFile = "Channel.chl";
// Used while Zelvona.cfg names no site of its own.
inline constexpr std::string_view kDefaultSiteAddress = "http://zelvona.example.org/";
inline constexpr std::string_view kDefaultListingPath = "tv";

// ---- Reading the pages ----------------------------------------------------------------------

// The week number of the start page: the value of the form field "week" on the line that
// names the channel package script, in capitals; empty when no line has one.
std::string FindWeekValue(const vd::Strings& data);
// What ends line i of data after its last '"' or "=" (the whole line without either). A line
// index outside data is an error of the list (vd::ListError).
std::string ChannelValue(const vd::Strings& data, int32_t i);
// The text before the first "<".
std::string TextBeforeTag(std::string_view s);
// s without blanks and double quotation marks.
std::string StripSpacesQuotes(std::string_view s);
// The lines (cleaned and upper-cased) that begin with a key, ordered so that the lines
// beginning with any longer prefix are found without a pass over the page: one channel
// package page is searched for every channel's caption.
class TLinePrefixes {
 public:
  TLinePrefixes(const std::vector<std::string>& lines, std::string_view key);
  // The indices, first to last, of the lines that begin with `prefix`, which begins with
  // the key.
  std::vector<int32_t> Find(std::string_view prefix) const;

 private:
  const std::string& Line(int32_t i) const { return lines_[static_cast<std::size_t>(i)]; }
  const std::vector<std::string>& lines_;
  std::vector<int32_t> sorted_;  // the lines that begin with the key, in text order
};

// On the channel package page a channel's caption line starts with '">', then, when the
// site puts the city before channel names, "(" + city + ") ". Upper-cased.
std::string PackageKey(std::string_view city, bool beforeChannels);

// ---- The channel list ---------------------------------------------------------------------

struct TSiteChannel {
  std::string name;  // as the site shows it, in capitals
  std::string code;  // the site's channel code, which becomes the listing file's name
};

// A channel code becomes a file name inside every week folder, so only a bare name is
// accepted: not empty, not "." or "..", no "/", "\", ":" or "..", no control characters, and
// not the week's checksum file.
bool IsSafeChannelCode(std::string_view code);
// "NAME = code" as the channel list reads it back: "=" in the name and "," in the code are
// escaped, control characters (line breaks above all) become blanks.
std::string ChannelListLine(const TSiteChannel& channel);
// The whole file: ";Channels List", ";Zelvona Convertor 2.6", an empty line, one line per
// channel; CR LF line ends.
std::string ChannelListText(const std::vector<TSiteChannel>& channels);

// ---- Requests -------------------------------------------------------------------------------

// The listing page's path segment from the setting, without "/" at either end; the default
// when empty.
std::string ListingPath(std::string_view setting);
// Site texts go into the query percent-encoded.
std::string PackagePageUrl(std::string_view site, std::string_view week, std::string_view packet);
std::string ListingPageUrl(std::string_view site, std::string_view path, std::string_view week,
                           std::string_view channelQuery);
// One "&chanel=" pair.
std::string ChannelQueryPair(std::string_view code);

}  // namespace zelvona
