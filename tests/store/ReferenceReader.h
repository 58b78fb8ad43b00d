#pragma once
// The listing reader and the matcher in their plainest form, without the week kept in
// memory: each day read through the general INI class, each title matched rule by rule. The
// reference the faster code must agree with, programme by programme and title by title.
#include <string>
#include <string_view>
#include <vector>

#include "Catalogues.h"
#include "DateTime.h"
#include "Matching.h"

namespace reference {

// One programme as the reference reader makes it.
struct TProgramme {
  std::string key;  // ZeroPad(FBegin, 5)
  TDateTime time = 0;
  int begin = 0;
  int end = 0;
  std::string timeText;
  int channel = 0;
  std::string title;
  std::string notes;
  int favorite = -1;
  int day = -1;

  bool operator==(const TProgramme&) const = default;
};

// ReadD: the programmes of one channel and date in file order, time shift applied.
std::vector<TProgramme> ReadD(const TChannelList& channels, int channel, TDateTime date);
// ReadData: one channel, or all channels (0) that are not ignored, sorted by start minute.
std::vector<TProgramme> ReadData(const TChannelList& channels, int channel, TDateTime date);
// AddData of one stored entry.
void AddData(const TChannelList& channels, std::string_view key, std::string_view value, int channel,
             std::vector<TProgramme>& list, int day);

// The category (the rule's category index, -1 none) and the favourite level (-1 none) of an
// upper-cased title, matched entry by entry.
int TypeIndex(const std::vector<TType>& types, std::string_view upperTitle);
int FavoriteLevel(const TFavorWords& words, std::string_view upperTitle);

}  // namespace reference
