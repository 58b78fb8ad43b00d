#pragma once
// Macros: a command text of ";"-separated tokens that sets the main window's view in one
// click. "%Name" and "%Name(argument)" run one of fourteen actions, "$NoRefresh" keeps the
// list from being rebuilt at the end, anything else is ignored. The window is reached only
// through IMacroView, so the runner is tested with a recording fake.
#include <string>
#include <string_view>

#include "Records.h"

// What a macro may change in the main window. Each call changes the state and the buttons
// that show it together.
class IMacroView {
 public:
  virtual ~IMacroView() = default;

  // The three level filters off, every category unselected, every category-bar button up.
  virtual void ClearTypeFilters() = 0;
  // Sets both time filters and puts the "now" and "from now on" buttons in step with them.
  virtual void SetTimeFilters(bool inThisTime, bool fromThisTime) = 0;
  // The channel box: entry 0 is "[Все каналы]".
  virtual int ChannelCount() const = 0;
  virtual std::string ChannelName(int index) const = 0;
  // Selects the entry as a choice in the channel box does (setting, hint, day read).
  virtual void SelectChannel(int index) = 0;
  // Level 0..2: its filter on and its button down.
  virtual void SetLevelFilter(int level) = 0;
  // The category list, disabled categories and "-" separators included.
  virtual int CategoryCount() const = 0;
  virtual const TType& Category(int index) const = 0;
  // The category's FSelected on and its own bar button down.
  virtual void SelectCategory(int index) = 0;
  virtual void SortBy(int key) = 0;
  // Rebuilds the list keeping the selection (ViewData with False).
  virtual void ViewData() = 0;
  // Shows the programme date's week and day.
  virtual void Today() = 0;
};

class TMacroRunner {
 public:
  // Action indexes, as the macro table numbers them.
  enum TMacroAction : int {
    maAllTypes = 1,
    maNowTelecasts,
    maLaterTelecasts,
    maAllChannels,
    maAllFavorites,
    maSortByCateg,
    maSortByTime,
    maSortByChannel,
    maSortByTitle,
    maRefresh,
    maToday,
    maCateg,
    maChannel,
    maFavorite,
  };
  static constexpr int kActionCount = 14;

  // The action's name as stored in macros (1..14); empty outside the table. The three
  // actions that take an argument end with "(".
  static const std::string& MacroActionName(int index);
  // The only parameter: "NoRefresh".
  static const std::string& MacroParamName();

  // Runs a command text as the main window's reader leaves it (upper-cased, "|" removed).
  // A blank text does nothing at all; otherwise the list is rebuilt once at the end unless
  // "$NoRefresh" was among the tokens.
  static void MacrosClick(std::string_view commands, IMacroView& view);

  // Performs one action (1..14); with refresh set the list is rebuilt afterwards. Other
  // indexes do nothing.
  static void RunAction(int index, bool refresh, std::string_view argument, IMacroView& view);

  // Whether a token (without "%") names the upper-cased action: equal, or beginning with
  // it; the argument is the rest with one closing ")" taken off.
  static bool MatchAction(std::string_view token, std::string_view name, std::string& argument);
};
