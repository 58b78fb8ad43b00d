#include "PlugInHost.h"

#include <QAction>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QPixmap>
#include <QString>

#include "Folders.h"
#include "HostApi.h"
#include "ImageList.h"
#include "MessageBox.h"
#include "Paths.h"
#include "QtText.h"

namespace {

void FreeModule(const std::shared_ptr<TPlugInModule>& plugin);

// One call into the module of a record, guarded.
bool CallPlugIn(const std::shared_ptr<TPlugInModule>& plugin, const std::function<bool()>& call) {
  const TModuleInUse inUse(plugin);
  return GuardEntryPoint(call);
}

// OnFree (when exported), then unloading; once.
void FreeModule(const std::shared_ptr<TPlugInModule>& plugin) {
  plugin->FFreePending = false;
  if (!plugin->FModule.IsLoaded() || plugin->FFreeing) return;
  if (auto onFree = plugin->FModule.Proc<VdFn_OnFree>(VD_NAME_OnFree)) {
    // A free that OnFree itself sets off (by processing messages) finds the module being
    // freed; it is unloaded right below in any case.
    plugin->FFreeing = true;
    CallPlugIn(plugin, [&] { return onFree() == VD_OK; });
    plugin->FFreeing = false;
  }
  plugin->FFreePending = false;
  plugin->FModule.Unload();
}

}  // namespace

TModuleInUse::TModuleInUse(std::shared_ptr<TPlugInModule> module) : FModule(std::move(module)) {
  if (FModule) ++FModule->FActiveCalls;
}

TModuleInUse::~TModuleInUse() {
  if (!FModule) return;
  --FModule->FActiveCalls;
  if (FModule->FActiveCalls == 0 && FModule->FFreePending) FreeModule(FModule);
}

namespace {

// The text OnGetPluginName gives, copied at once; empty when the module lacks it or fails.
std::string PlugInName(const std::shared_ptr<TPlugInModule>& plugin) {
  auto getName = plugin->FModule.Proc<VdFn_OnGetPluginName>(VD_NAME_OnGetPluginName);
  if (getName == nullptr) return {};
  std::string name;
  const bool ok = CallPlugIn(plugin, [&] {
    const char* text = getName();
    if (text != nullptr) name = text;
    return true;
  });
  return ok ? name : std::string();
}

// The module's bitmap "MainBmp" with its bottom-left colour transparent; null when it has
// none or it does not read as a bitmap.
QIcon MainBitmap(const plat::Module& module) {
  const std::span<const unsigned char> bytes = module.FindBitmap(VD_BITMAP_MAIN);
  if (bytes.empty()) return {};
  const QImage image = QImage::fromData(bytes.data(), static_cast<int>(bytes.size()), "BMP");
  if (image.isNull()) return {};
  return QIcon(QPixmap::fromImage(MakeTransparent(image)));
}

QAction* NewMenuItem(QMenu* menu, const QString& caption, const QIcon& icon, int index) {
  auto* item = new QAction(caption, menu);
  if (!icon.isNull()) item->setIcon(icon);
  item->setData(index);
  menu->addAction(item);
  return item;
}

// Line breaks of an about text, CR LF or a lone CR, as the message box shows them.
QString AboutText(const std::string& text) {
  QString shown = ToQ(text);
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return shown;
}

const std::shared_ptr<TPlugInModule>* Record(const TPlugInList* list, int index) {
  if (list == nullptr || index < 0 || static_cast<std::size_t>(index) >= list->size()) return nullptr;
  const std::shared_ptr<TPlugInModule>& record = (*list)[static_cast<std::size_t>(index)];
  return record ? &record : nullptr;
}

}  // namespace

bool InitPlugIns(const std::string& Folder, const std::string& Extension, std::unique_ptr<TPlugInList>& List,
                 bool WithMenus, const TPlugInMenus& Menus, const TCheckedLoad& LoadChecked) {
  FreePlugIns(List);
  List = std::make_unique<TPlugInList>();
  std::unique_ptr<TPlugInList>* listVariable = &List;

  std::vector<std::string> files;
  FindFiles(Folder, Extension, files);

  bool anyRunItem = false;
  for (const std::string& file : files) {
    std::filesystem::path path = plat::ToFsPath(file);
    auto plugin = std::make_shared<TPlugInModule>();
    if (LoadChecked) {
      std::error_code ec;
      path = std::filesystem::canonical(path, ec);
      if (ec || !LoadChecked(path, plugin->FModule)) continue;
    } else if (!plugin->FModule.Load(path)) {
      // A file that does not load, or that was built for a newer program, takes no index.
      continue;
    }
    plugin->FFileName = file;
    auto onInit = plugin->FModule.Proc<VdFn_OnInit>(VD_NAME_OnInit);
    if (onInit == nullptr) continue;  // unloaded with the record

    plugin->FName = PlugInName(plugin);
    plugin->FOnRun = plugin->FModule.Proc<VdFn_OnRun>(VD_NAME_OnRun);
    // A module that processed messages in OnGetPluginName may have seen the list freed.
    if (!List) return anyRunItem;
    const int index = static_cast<int>(List->size());
    List->push_back(plugin);

    if (!plugin->FName.empty() && WithMenus) {
      const QString caption = ToQ(plugin->FName);
      const QIcon icon = MainBitmap(plugin->FModule);
      if (Menus.mPlugins != nullptr) {
        QAction* run = NewMenuItem(Menus.mPlugins, caption, icon, index);
        run->setVisible(plugin->FOnRun != nullptr);
        anyRunItem = anyRunItem || plugin->FOnRun != nullptr;
        QObject::connect(run, &QAction::triggered, run, [listVariable, run] {
          PlugInRun(listVariable->get(), run->data().toInt());
        });
        plugin->FMenuItem = run;
      }
      if (Menus.mHelpPlugins != nullptr) {
        QAction* about = NewMenuItem(Menus.mHelpPlugins, caption, icon, index);
        QObject::connect(about, &QAction::triggered, about, [listVariable, about] {
          AboutPlugInRun(listVariable->get(), about->data().toInt());
        });
        plugin->FAboutItem = about;
      }
    }

    // A failing OnInit leaves the module in its place: it has its index and its items.
    CallPlugIn(plugin, [&] { return onInit(index, HostModule()) == VD_OK; });
    if (!List) return anyRunItem;
  }
  return anyRunItem;
}

void ApplyPlugInMenus(const TPlugInMenus& Menus, bool AnyRunItem) {
  if (Menus.mPlugins != nullptr) Menus.mPlugins->menuAction()->setVisible(AnyRunItem);
  if (Menus.mHelpPlugins != nullptr) Menus.mHelpPlugins->menuAction()->setVisible(!Menus.mHelpPlugins->actions().isEmpty());
}

void PlugInRun(const TPlugInList* List, int Index) {
  const std::shared_ptr<TPlugInModule>* found = Record(List, Index);
  if (found == nullptr) return;
  const std::shared_ptr<TPlugInModule> plugin = *found;  // kept while OnRun runs
  if (plugin->FOnRun == nullptr || !plugin->FModule.IsLoaded()) return;

  const int mark = ProgressWindowMark();
  const VdFn_OnRun onRun = plugin->FOnRun;
  const bool ok = CallPlugIn(plugin, [&] { return onRun() == VD_OK; });
  // A progress window the run left open would keep the main window from saving at close.
  CloseProgressWindowsAfter(mark);
  if (!ok) plat::ShowMessage(QStringLiteral("Ошибка выполнения Plugins!"), HostOwnerWidget());
}

bool AboutPlugInRun(const TPlugInList* List, int Index) {
  if (List == nullptr) return true;
  const std::shared_ptr<TPlugInModule>* found = Record(List, Index);
  if (found == nullptr) return false;
  const std::shared_ptr<TPlugInModule> plugin = *found;
  auto getAbout = plugin->FModule.Proc<VdFn_OnGetAboutPlugin>(VD_NAME_OnGetAboutPlugin);
  if (getAbout == nullptr) return true;
  std::string text;
  bool gotText = false;
  const bool ok = CallPlugIn(plugin, [&] {
    const char* about = getAbout();
    if (about == nullptr) return false;
    text = about;
    gotText = true;
    return true;
  });
  if (ok && gotText) plat::ShowMessage(AboutText(text), HostOwnerWidget());
  return true;
}

void StartUpPlugIns(const TPlugInList* List) {
  if (List == nullptr) return;
  // A copy: a start-up entry that processes messages must not pull the list from under us.
  const TPlugInList plugins = *List;
  for (const std::shared_ptr<TPlugInModule>& plugin : plugins) {
    if (!plugin || !plugin->FModule.IsLoaded()) continue;
    auto onStartUp = plugin->FModule.Proc<VdFn_OnStartUp>(VD_NAME_OnStartUp);
    if (onStartUp != nullptr) CallPlugIn(plugin, [&] { return onStartUp() == VD_OK; });
  }
}

void FreePlugIns(std::unique_ptr<TPlugInList>& List) {
  if (!List) return;
  // The list stays reachable while the modules' OnFree run (one may ask for its own file
  // name); the loop walks a copy, so a free that arrives from inside one cannot pull the
  // records from under it, and a module already unloaded is skipped.
  const TPlugInList plugins = *List;
  for (const std::shared_ptr<TPlugInModule>& plugin : plugins) {
    if (!plugin) continue;
    if (plugin->FActiveCalls > 0)
      plugin->FFreePending = true;
    else
      FreeModule(plugin);
  }
  List.reset();
}
