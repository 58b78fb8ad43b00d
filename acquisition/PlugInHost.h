#pragma once
// Loading plug-in modules from a folder into a plug-in list: the tool plug-ins (.vdp) of
// the main window, with a run item and an about item each, and the listing converters
// (.vdc) of the conversion window, without menu items. A record's position in its list is
// the module's plug-in index: OnInit receives it, the menu items carry it, and the host
// functions that take a plug-in index look it up in the main window's tool list.
//
// Every call into a module is guarded (see GuardEntryPoint in HostApi.h): a module that
// fails, or leaves a host error pending, never takes the program down.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Module.h"
#include "vidorra_sdk.h"

class QAction;
class QMenu;

// One loaded module. It takes the place of TPlugIn of Records.h here, because it owns its
// module and keeps the typed run entry of the module contract and both menu items.
class TPlugInModule {
 public:
  std::string FName;      // the text OnGetPluginName gave, empty without it
  plat::Module FModule;   // the loaded module; FModule.IsLoaded() stands for a valid handle
  std::string FFileName;  // full path, as the folder search found it
  VdFn_OnRun FOnRun = nullptr;
  QAction* FMenuItem = nullptr;   // the run item; null without a name or without menus
  QAction* FAboutItem = nullptr;  // the about item; null likewise

  // Entry points of this module running now (one may process window messages, so a close
  // can arrive while it is on the stack); counted by TModuleInUse.
  int FActiveCalls = 0;
  // The list was freed while an entry point of this module was running: OnFree and the
  // unloading happen when the last of them returns.
  bool FFreePending = false;
  // OnFree runs now: the module is unloaded as soon as it returns, whatever asks meanwhile.
  bool FFreeing = false;
};

// Shared ownership lets a running entry point keep its module loaded when its list is freed
// under it.
using TPlugInList = std::vector<std::shared_ptr<TPlugInModule>>;

// "This module's code is running, do not unload it": held around every call into a module.
// A free that arrives meanwhile (FreePlugIns) only marks the module; the last guard to go
// carries it out (OnFree, then unloading). A guard of no module does nothing.
class TModuleInUse {
 public:
  explicit TModuleInUse(std::shared_ptr<TPlugInModule> module);
  ~TModuleInUse();
  TModuleInUse(const TModuleInUse&) = delete;
  TModuleInUse& operator=(const TModuleInUse&) = delete;

 private:
  std::shared_ptr<TPlugInModule> FModule;
};

// Where the menu items go: the run items into mPlugins ("Дополнения"), the about items
// into mHelpPlugins ("О дополнениях"). The items are children of their menus.
struct TPlugInMenus {
  QMenu* mPlugins = nullptr;
  QMenu* mHelpPlugins = nullptr;
};

// Loads every module below Folder whose file name contains Extension (ignoring case,
// sub-folders included, in the folder search's order) into a new List; a list held before is
// freed first. A module that does not load, or lacks OnInit, is dropped and takes no index.
// For each module: OnGetPluginName (copied at once), the record appended, with WithMenus and
// a name the two menu items ("MainBmp" of the module as their picture, the run item visible
// only with OnRun), then OnInit(index, HostModule()). True when at least one run item was
// made visible.
//
// The menu items' click handlers reach the list through the variable List, which must
// outlive them (a member of the window that owns the menus).
//
// LoadChecked, when given, loads each file in place of a plain load: it gets the file's
// resolved path (links and ".." gone) and the module to load it into, and checks the file
// before it loads that very file (ModulePermits: LoadCheckedModule). A file it leaves
// unloaded (its code never runs) takes no index.
using TCheckedLoad = std::function<bool(const std::filesystem::path& real, plat::Module& module)>;
bool InitPlugIns(const std::string& Folder, const std::string& Extension, std::unique_ptr<TPlugInList>& List,
                 bool WithMenus, const TPlugInMenus& Menus = {}, const TCheckedLoad& LoadChecked = {});

// The main window's step after loading the tool plug-ins: mPlugins is shown only when a
// run item was made visible (InitPlugIns' result), mHelpPlugins only when it holds an item.
void ApplyPlugInMenus(const TPlugInMenus& Menus, bool AnyRunItem);

// A click of a run item: OnRun of plug-in Index when it has one. A failure shows
// "Ошибка выполнения Plugins!". Progress windows that the run opened and left open are
// closed when it returns. Nothing for an index outside the list or a missing list. (The
// menu items call it with the list their InitPlugIns filled.)
void PlugInRun(const TPlugInList* List, int Index);

// A click of an about item: OnGetAboutPlugin of plug-in Index, looked up now; its text is
// shown in a plain message box. Nothing when the module lacks it, when it fails, or when
// the list does not exist. False only for an index outside an existing list.
bool AboutPlugInRun(const TPlugInList* List, int Index);

// OnStartUp of every loaded module that has one, in list order. (The main window switches
// its reminder and day timers on itself, just before.)
void StartUpPlugIns(const TPlugInList* List);

// OnFree (when exported), then unloading, of every module in list order, each exactly once;
// then the list is discarded and List set to null. Nothing for a null List. A module whose
// entry point is still running is freed when that entry point returns.
void FreePlugIns(std::unique_ptr<TPlugInList>& List);
