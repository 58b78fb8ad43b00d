#pragma once
// The reminder list window: made at start-up and kept for the whole run. It owns the list of
// reminders and its file reminder.rml in the data package, shows the list, fills the main
// menu's submenu of reminders, and adds, edits and deletes reminders through the reminder
// editor. The main window's reminder timer and the alert window work on the same list, by
// reminder id.
#include <QDialog>
#include <memory>
#include <string>

#include "DateTime.h"
#include "Reminders.h"

class QMenu;
class QTableWidgetItem;
namespace Ui {
class TRemindWin;
}

class TRemindWin : public QDialog {
  Q_OBJECT
 public:
  // FormCreate: the place, the columns, the list of the current data package (Ini.DirOfData).
  explicit TRemindWin(QWidget* parent = nullptr);
  // FormDestroy: the list is saved.
  ~TRemindWin() override;

  TRemindList& List() { return FList; }
  const TRemindList& List() const { return FList; }
  // The data package folder the list was read from; every save goes there.
  const std::string& DirOfData() const { return FDirOfData; }

  // Reads the reminders of a data package folder in place of the list held, and makes that
  // folder the one later saves write to. Waiting alerts of the entries dropped go with them.
  void ReadList(const std::string& dirOfData);
  // Writes the list to its package's reminder.rml; on failure the user is told and false.
  bool SaveList();

  // Opens the editor for a new reminder prefilled with these values; OK appends and saves.
  void AddRemind(const std::string& Text, const std::string& TimeText, int DayIndex, TDateTime Date);
  // A reminder into the list: appended as a new armed entry when id is 0, else put in place
  // of entry id (its mark stays). The rows and the menu follow. Returns the entry's id.
  TRemindId UpdateItem(std::unique_ptr<TReminder> R, TRemindId id);
  // Every row rebuilt from the list.
  void UpdateItems();
  // The buttons, the status panel and the main menu's submenu, from the list. The submenu
  // is built again only when the list changed since it was built.
  void ED();
  // The entries changed behind the window (the timer appended alerts): rows and menu follow.
  void ListChanged();
  // An entry got a new moment, or a copy was appended (remind again): rows and menu show it.
  void EntriesChanged();
  // The last waiting alert was closed: "*" entries armed again, "-" entries removed, saved.
  void RemarkDel();
  // Shows the entry in a read-only alert window, modally.
  void ShowAlert(TRemindId id);
  void RemindClick(TRemindId id) { ShowAlert(id); }

  // The id of the entry of the selected row; 0 without a selection.
  TRemindId SelectedId() const;

  void sbAddClick();
  void sbDelClick();
  void sbPropClick();
  void sbInfoClick();
  void sbExitClick() { close(); }
  void lvRemindSelectItem() { ED(); }

 private:
  void AddItem(int row, TRemindId id, const TReminder& R);
  void RebuildMenu();
  void DeleteEntries(const std::vector<TRemindId>& ids);

  std::unique_ptr<Ui::TRemindWin> ui;
  TRemindList FList;
  std::string FDirOfData;
  std::uint64_t FRowsGeneration = ~std::uint64_t{0};  // the list's generation the rows show
  bool FMenuStale = true;  // the submenu no longer shows the list
  std::uint64_t FMenuGeneration = 0;
  QMenu* pRemind = nullptr;
};

// The one instance while the program runs, else null.
extern TRemindWin* RemindWin;
