#pragma once
// The rows of the programme list, built from a day list without any window: which
// programmes pass the filters, what each row shows (category, time text from the time
// template, channel, title) and its effective favourite level; the end, length and
// remaining-time texts of a programme; the row order; the status-bar texts; and the state
// logic of the filter buttons and of a programme's favourite mark.
//
// Minutes here are minutes of the programme day: the day starts at NewDay, and a time
// before NewDay counts 1440 more, so 00:30 is 1470 when the day starts at 06:00.
#include <array>
#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Catalogues.h"
#include "DateTime.h"
#include "DayList.h"
#include "Matching.h"
#include "Records.h"

// The object of a list row: where its programme is in the list the row was built from, and
// the level the row shows (-1 none, 0..2).
struct TOBJData {
  int FDataIndex = -1;
  int FFavorLevel = -1;
};

// What the list keeps of a row: its programme and what matching found. Its texts are made
// when the row is shown (RowTexts and the cell functions below), so a list of any length
// is built without making a text it never shows.
struct TRow {
  TOBJData Data;
  int ImageIndex = -1;  // the category's picture, -1 none
  int TypeIndex = -1;   // the category's index in the category list, -1 none
};

// A row with its texts.
struct TListRow {
  std::string Caption;  // the category's title; empty without one or with categories off
  int ImageIndex = -1;  // the category's picture, -1 none
  int TypeIndex = -1;   // the category's index in the category list, -1 none
  TOBJData Data;
  std::string Channel;  // the channel's name; only in the all-channels view
  std::string Time;     // the time text, through the time template when there is one
  std::string Title;    // empty for a "***" programme, which has no title cell
};

// The three levels' filter buttons.
using TFavorFilter = std::array<bool, 3>;

// What decides which rows are made and how they look.
struct TViewOptions {
  bool InThisTime = false;    // only programmes on the air now
  bool FromThisTime = false;  // only programmes not yet over
  bool Types = true;          // categories in use
  bool Favorites = true;      // favourite levels in use
  TFavorFilter FavorFilter{};
  int Channel = 0;            // the channel box index; 0 shows all channels
  std::string TimeFormat1;    // time template with one channel shown
  std::string TimeFormat2;    // time template with all channels shown
  int NewDay = 360;

  // The settings' part of the options (time filters, Types, Favorites, templates, NewDay).
  static TViewOptions FromIni(const TFavorFilter& favorFilter, int channel);
};

// The data a list is built from; the list is required, the rest may be left empty.
struct TListSource {
  const TDayList* List = nullptr;
  const TChannelList* Channels = nullptr;  // for the channel names
  std::span<const TType> Types;            // the category list with the selections
  const TTypeRules* Rules = nullptr;
  const TFavorWords* FavorWords = nullptr;
  // The compiled form of Rules and FavorWords kept between builds; one is made for the
  // build when none is given.
  TTitleMatcher* Matcher = nullptr;
};

// "Now" as a minute of the programme day, from the program's clock.
int ProgrammeNow(int newDay);

// ---- End, length and remaining time ---------------------------------------------------

// How the end of a programme without one is found.
enum class TNextMode {
  NextInList,     // the start of the next programme of the list (one channel shown)
  NextOfChannel,  // the next start of the same channel (and the same day) in the list
};

inline TNextMode NextModeOf(bool allChannels) {
  return allChannels ? TNextMode::NextOfChannel : TNextMode::NextInList;
}

// The end minute of the programme at index when it has none: the next start as the mode
// says, NewDay when there is none. Callers pass an index that is not the list's last.
// Builds its own index for NextOfChannel; TNextBegins serves a whole list at once.
int NextDataItem(int index, const TDayList& list, TNextMode mode, int newDay);

// The next starts of every programme of a list, found once, for code that needs the end
// of many programmes of the same list.
class TNextBegins {
 public:
  TNextBegins() = default;
  TNextBegins(const TDayList& list, TNextMode mode, int newDay);
  // The end a programme without one gets (the list's last programme: NewDay).
  int EndOf(int index) const;

 private:
  std::vector<int> next_;
  int newDay_ = 360;
};

struct TEndLenRemain {
  std::string EndText;     // end as "HH:MM", hours not wrapped ("24:15")
  std::string LengthText;  // duration, empty when not positive
  std::string RemainText;  // to the start; "+" to the end while on the air; "-" since the start once over
};

// The three derived texts of the programme at index (empty texts for an index outside the
// list); now is a minute of the programme day.
TEndLenRemain ExtractEndLenRemain(int index, const TDayList& list, const TNextBegins& next,
                                  int now);
// The same for a single programme, reading the clock.
void ExtractEndLenRemain(int index, const TDayList& list, TNextMode mode, int newDay,
                         std::string& endText, std::string& lengthText, std::string& remainText);

// The time template with its placeholders replaced, in this order: %STD% (the time text),
// %BEGIN% (start "HH:MM"), %-% (en dash), %END%, %LENGTH%, %REMAIN%; any letter case.
std::string ApplyTimeTemplate(std::string_view templ, std::string_view timeText,
                              const TData& data, const TEndLenRemain& derived);

// ---- Rows -------------------------------------------------------------------------------

// What a row's texts are made from, taken when the rows were built: the texts then read
// as they would have had they been made at once.
struct TRowContext {
  const TDayList* List = nullptr;
  bool AllChannels = false;
  std::vector<std::string> Channels;    // channel names by index (all-channels view)
  std::vector<std::string> TypeTitles;  // category titles by index
  std::string Template;                 // the time template of the view
  TNextBegins Next;
  int Now = 0;
};

struct TBuiltRows {
  std::vector<TRow> Rows;
  TRowContext Context;
};

// The rows of the programmes that pass the filters, in list order (not yet sorted). Each
// distinct title is matched once. progress, when given, is told (i + 1, count) as each
// programme i is handled.
TBuiltRows BuildRows(const TListSource& source, const TViewOptions& options,
                     const std::function<void(std::size_t, std::size_t)>& progress = {});

// The cells of a row: the category's title, the channel's name (all-channels view only),
// the time text through the template, the title (empty for "***").
std::string RowCaption(const TRowContext& context, const TRow& row);
std::string RowChannel(const TRowContext& context, const TRow& row);
std::string RowTime(const TRowContext& context, const TRow& row);
std::string RowTitle(const TRowContext& context, const TRow& row);
TListRow RowTexts(const TRowContext& context, const TRow& row);

// BuildRows with every row's texts made.
std::vector<TListRow> ViewData(
    const TListSource& source, const TViewOptions& options,
    const std::function<void(std::size_t, std::size_t)>& progress = {});

// The row order of a sort key: 0 category picture (no category first), 1 start minute,
// 2 channel, 3 title ignoring letter case (Windows-1251 rules). <0, 0, >0; other keys: 0.
int lvDataCompare(const TListRow& a, const TListRow& b, const TDayList& list, int sort);
// Sorts ascending by the key, taken once per row; rows with equal keys keep their order.
void SortRows(std::vector<TListRow>& rows, const TDayList& list, int sort);
void SortRows(std::vector<TRow>& rows, const TDayList& list, int sort);
// The row of a programme, -1 when the programme has none.
int RowOfDataIndex(const std::vector<TListRow>& rows, int dataIndex);
int RowOfDataIndex(const std::vector<TRow>& rows, int dataIndex);

// ---- Status bar -------------------------------------------------------------------------

// Panel 0: "D <month> YYYY (<weekday>)".
std::string DatePanelText(TDateTime day);
// Panel 4: "По " + the sort order's name.
std::string SortPanelText(int sort);
// Panel 6: "N телепередач" with the Russian ending for N.
std::string CountText(int count);
// The hint of a status panel 0..6; panel 3's depends on its text ("+" = until the end).
std::string StatusHint(int panel, std::string_view panel3Text);

// ---- Filter buttons ---------------------------------------------------------------------

// Some category is selected whose black-list flag equals blackList.
bool IsTypes(std::span<const TType> types, bool blackList);
// Some level filter is on.
bool IsFavorites(const TFavorFilter& favorFilter);

// A category-bar button: tags 0..2 toggle a level filter, 3 + i the selection of category
// i. The result is the button's new down state (false for a tag that names nothing).
bool TypeClick(int tag, std::span<TType> types, TFavorFilter& favorFilter);
// Every level filter off and every category unselected.
void ClearTypeFilters(std::span<TType> types, TFavorFilter& favorFilter);
// "Все типы телепередач": clears every category and level filter; true when one was on, so
// the list needs rebuilding.
bool tbEscClick(std::span<TType> types, TFavorFilter& favorFilter);
// The two time filter buttons: each toggles its filter and switches the other one off.
void sbInThisTimeClick(bool& inThisTime, bool& fromThisTime);
void sbFromThisTimeClick(bool& inThisTime, bool& fromThisTime);

// ---- Favourite marks --------------------------------------------------------------------

// A level's mark item is checked while the programme carries that explicit level.
inline bool IsMarkChecked(const TData& programme, int level) {
  return level >= 0 && programme.FFavorite == level;
}
// A level item clicked on the selected row: a checked item removes the mark, another one
// puts its level. The programme's FFavorite and the row's level take the result, which is
// also the one level whose item is checked and whose button is down afterwards (-1: none).
// The caller writes the day back.
int FavoritClick(bool wasChecked, int level, TData& programme, TOBJData& row);

// "Добавить в любимые..." on a row: not for a programme that is a favourite only by its
// key phrases. "Добавить в классификацию...": only for a row without a category.
bool CanAddFavorite(const TListRow& row, const TData& programme);
bool CanAddCateg(const TListRow& row);
