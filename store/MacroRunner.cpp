/*
 * Turns a macro's command text into calls on the window's view interface. MacrosClick cuts the
 * text into tokens, finds a "%" token's action with MatchAction and passes it with its argument to
 * RunAction, which calls the view directly or through one of the three argument helpers. No state
 * is kept between clicks apart from the constant name tables. Names and arguments are compared
 * with upper-cased texts, so the command text must already be upper-cased.
 */
#include "MacroRunner.h"

#include <array>
#include <vector>

#include "Encoding.h"
#include "Matching.h"
#include "Strs.h"
#include "TextRoutines.h"

namespace {

using TNames = std::array<std::string, TMacroRunner::kActionCount>;

// Position i holds the name of action i + 1, so the order must follow TMacroAction. A name left
// out at the end would still compile as an empty string, and MatchAction takes an empty name as
// the beginning of every token.
const TNames& ActionNames() {
  static const TNames names{"AllTypes",    "NowTelecasts", "LaterTelecasts", "AllChannels",
                            "AllFavorites", "SortByCateg", "SortByTime",     "SortByChannel",
                            "SortByTitle", "Refresh",      "Today",          "Categ(",
                            "Channel(",    "Favorite("};
  return names;
}

// Command texts arrive upper-cased, so tokens are compared with the upper-cased names.
const TNames& UpperActionNames() {
  static const TNames names = [] {
    TNames upper;
    for (std::size_t i = 0; i < upper.size(); ++i) upper[i] = plat::AnsiUpperCase(ActionNames()[i]);
    return upper;
  }();
  return names;
}

// Each item selects at most one category, the first usable one whose upper-cased title equals it;
// an item that fits none is passed over. Selections add to what is already selected, since nothing
// is cleared here.
void SelectCategories(std::string_view argument, IMacroView& view) {
  std::vector<std::string> items;
  SplitToList(argument, ',', items);
  for (const std::string& item : items) {
    if (item.empty()) continue;
    // Only a category that has a button of its own can be chosen: a disabled category has
    // none, and a "-" line is a separator, so neither is ever selected; and the button
    // pressed is that category's, never another bar button whose hint has the same text.
    for (int i = 0; i < view.CategoryCount(); ++i) {
      const TType& type = view.Category(i);
      if (!type.FEnabled || IsSeparatorType(type)) continue;
      if (plat::AnsiUpperCase(type.FTitle) == item) {
        view.SelectCategory(i);
        break;
      }
    }
  }
}

void SelectChannelByName(std::string_view argument, IMacroView& view) {
  if (argument.empty()) return;
  // Entry 0 stands for all channels and is reached by its own action, so the search starts at 1. A
  // name that is not found leaves the current choice as it was.
  for (int i = 1; i < view.ChannelCount(); ++i) {
    if (plat::AnsiUpperCase(view.ChannelName(i)) == argument) {
      view.SelectChannel(i);
      return;
    }
  }
}

// Levels are written 1 to 3 in macros but count from 0 in the view: "1,3" turns on filters 0 and
// 2. Other items are ignored, and no filter is turned off.
void SetLevelFilters(std::string_view argument, IMacroView& view) {
  std::vector<std::string> items;
  SplitToList(argument, ',', items);
  for (const std::string& item : items) {
    if (item == "1")
      view.SetLevelFilter(0);
    else if (item == "2")
      view.SetLevelFilter(1);
    else if (item == "3")
      view.SetLevelFilter(2);
  }
}

}  // namespace

const std::string& TMacroRunner::MacroActionName(int index) {
  // A reference is returned, so the empty answer needs a string that outlives the call.
  static const std::string none;
  if (index < 1 || index > kActionCount) return none;
  return ActionNames()[static_cast<std::size_t>(index - 1)];
}

const std::string& TMacroRunner::MacroParamName() {
  static const std::string name = "NoRefresh";
  return name;
}

bool TMacroRunner::MatchAction(std::string_view token, std::string_view name,
                               std::string& argument) {
  argument.clear();
  if (name.size() > token.size()) return false;
  if (token.substr(0, name.size()) != name) return false;
  std::string_view rest = token.substr(name.size());
  // "CATEG(NEWS,SPORT)" against "CATEG(" leaves "NEWS,SPORT)" and so the argument "NEWS,SPORT".
  // The closing bracket is optional.
  if (!rest.empty() && rest.back() == ')') rest.remove_suffix(1);
  argument.assign(rest);
  return true;
}

void TMacroRunner::RunAction(int index, bool refresh, std::string_view argument,
                             IMacroView& view) {
  switch (index) {
    case maAllTypes:
      view.ClearTypeFilters();
      break;
    case maNowTelecasts:
      view.SetTimeFilters(true, false);
      break;
    case maLaterTelecasts:
      view.SetTimeFilters(false, true);
      break;
    case maAllChannels:
      if (view.ChannelCount() > 0) view.SelectChannel(0);
      break;
    case maAllFavorites:
      for (int level = 0; level < 3; ++level) view.SetLevelFilter(level);
      break;
    case maSortByCateg:
    case maSortByTime:
    case maSortByChannel:
    case maSortByTitle:
      // The sort keys are 0 to 3 in the order of the enum, from maSortByCateg as 0 to
      // maSortByTitle as 3, so these four actions must stay next to each other.
      view.SortBy(index - maSortByCateg);
      break;
    case maRefresh:
      view.ViewData();
      break;
    case maToday:
      view.Today();
      break;
    case maCateg:
      SelectCategories(argument, view);
      break;
    case maChannel:
      SelectChannelByName(argument, view);
      break;
    case maFavorite:
      SetLevelFilters(argument, view);
      break;
    default:
      // Returning here, not breaking, keeps an unknown index from rebuilding the list.
      return;
  }
  if (refresh) view.ViewData();
}

void TMacroRunner::MacrosClick(std::string_view commands, IMacroView& view) {
  if (TrimView(commands).empty()) return;
  bool refresh = true;
  std::vector<std::string> tokens;
  SplitToList(commands, ';', tokens);
  for (const std::string& token : tokens) {
    if (token.empty()) continue;
    const std::string_view body = std::string_view(token).substr(1);
    if (token.front() == '%') {
      std::string argument;
      for (int index = 1; index <= kActionCount; ++index) {
        if (MatchAction(body, UpperActionNames()[static_cast<std::size_t>(index - 1)], argument)) {
          // The refresh is held back for each action so that several of them share the rebuild at
          // the end; maRefresh still rebuilds at its own place in the sequence.
          RunAction(index, false, argument, view);
          // No action name begins with another one, so at most one can fit and the search may
          // stop.
          break;
        }
      }
    } else if (token.front() == '$') {
      if (body == plat::AnsiUpperCase(MacroParamName())) refresh = false;
    }
  }
  // The flag is read only after all tokens, so "$NOREFRESH" works at any place in the text. A text
  // of ";" alone is not blank and still rebuilds the list.
  if (refresh) view.ViewData();
}
