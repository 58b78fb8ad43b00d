// The catalogues in the main window: the channel box, the category bar with the level
// buttons, the favourite key phrases and the macro bar.
#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QToolBar>
#include <QWidget>
#include <filesystem>
#include <memory>

#include "ChannelBox.h"
#include "Dates.h"
#include "ImageLibs.h"
#include "ImageLists.h"
#include "MainWin.h"
#include "ModuleAskWin.h"
#include "Paths.h"
#include "Picture.h"
#include "PlainText.h"
#include "QtText.h"

// ---- Channels --------------------------------------------------------------------------

namespace {

// The picture a channel line asks for: none, the default one, or its logo (the default one
// when the logo cannot be loaded).
QPixmap ChannelPicture(const TChannelLogo& logo) {
  switch (logo.picture) {
    case TChannelPicture::None:
      return {};
    case TChannelPicture::Default:
      return SetDefaultImg(ikChannel);
    case TChannelPicture::Logo:
      return LoadChannelLogo(logo.logoSpec, logo.path);
  }
  // A value outside the three cases ends up like None, with a null pixmap.
  return {};
}

// A null pixmap is stored as a null pointer, not as an empty picture, so "no picture" has a single
// form in the channel.
void SetPicture(TChannel& channel, const QPixmap& picture) {
  channel.FPicture = picture.isNull() ? nullptr : std::make_shared<TPicture>(TPicture{picture});
}

}  // namespace

// The free AddChannel takes the value and reports which picture is wanted; the pixmap itself is
// made here and put into the same channel.
void TMainWin::AddChannel(std::string_view value, TChannel& channel) {
  const TChannelLogo logo = ::AddChannel(value, channel);
  SetPicture(channel, ChannelPicture(logo));
}

void TMainWin::ReadChannels() {
  ReadChannelList();
  ShowChannels();
}

void TMainWin::ReadChannelList() { FChannels = ::ReadChannels(); }

// Loads each picture once and uses it twice, for the channel entry and for the box. The box is
// filled in the order of FChannels, and cbChannelChange relies on that when it uses the box index
// for FChannels.
void TMainWin::ShowChannels() {
  // Filling the box moves its current index; with its signals held back no slot reacts to a
  // half-filled list.
  const QSignalBlocker block(cbChannel);
  std::vector<std::pair<QString, QPixmap>> entries;
  entries.reserve(FChannels.size());
  for (TChannelEntry& entry : FChannels) {
    QPixmap picture = ChannelPicture(entry.logo);
    SetPicture(entry.channel, picture);
    entries.emplace_back(ToQ(entry.name), std::move(picture));
  }
  cbChannel->AddChannels(entries);
}

// FLastChannel is left alone here, so after a reread cbChannelChange still treats the same index
// as no change.
void TMainWin::DisposeChannels() {
  const QSignalBlocker block(cbChannel);
  cbChannel->clear();
  FChannels.clear();
}

void TMainWin::cbChannelChange() {
  const int index = cbChannel->currentIndex();
  if (index == FLastChannel) return;
  Ini.Channel = index;
  // An index of -1 (nothing chosen) or one past the list gives an empty description, and so an
  // empty text for the tooltip.
  const std::string description =
      index >= 0 && index < static_cast<int>(FChannels.size())
          ? FChannels[static_cast<std::size_t>(index)].channel.FDescription
          : std::string();
  cbChannel->setToolTip(PlainToolTip(ToQ(description)));
  ChangeDay(-1);
  // Set last: while ChangeDay runs, FLastChannel still names the channel that was left.
  FLastChannel = index;
}

int TMainWin::IndexOfChannel(const std::string& name) const { return ::IndexOfChannel(FChannels, name); }

// ---- Categories and levels -------------------------------------------------------------

QAction* TMainWin::AddSeparator(QToolBar* bar, int tag, QAction* before) {
  // The gap is a plain widget 6 pixels wide, and the action that carries it is not checkable,
  // which is how UpdateTypeButtons and RedrawLogos tell it from a button. Without a "before" it
  // goes to the end of the bar. The caller must put it into FTypeButtons itself if DisposeTypes is
  // to remove it.
  auto* gap = new QWidget(bar);
  gap->setFixedWidth(6);
  QAction* action = before ? bar->insertWidget(before, gap) : bar->addWidget(gap);
  action->setData(tag);
  return action;
}

// Unlike AddSeparator, this enters the new action into FTypeButtons itself. The tag is the
// button's only link to its filter: 0 to 2 mean a favourite level, kTagFirstType + i means
// FTypeList[i].
QAction* TMainWin::AddTypeButton(int tag, int image, const QString& hint, bool down, QAction* before) {
  auto* button = new QAction(FImageTypes.Icon(image), QString(), tbTypes);
  button->setData(tag);
  button->setToolTip(hint);
  button->setCheckable(true);
  button->setChecked(down);
  tbTypes->insertAction(before, button);
  FTypeButtons.push_back(button);
  return button;
}

bool TMainWin::CategoryFileExists() const {
  return plat::FileExists(Ini.DirOfData + std::string(kTypeFile)) ||
         plat::FileExists(std::string(kDefaultDirOfData) + std::string(kTypeFile));
}

// The rules are built from FTypeList and do not follow it by themselves: call this after the list
// or its key words change, as AddToCateg does.
void TMainWin::UpdateCateg() { FTypeRules.UpdateCateg(FTypeList); }

void TMainWin::ReadTypes() {
  // Goes first because it also writes the pressed states of the old list to the store;
  // ReadTypeStates below then finds them, so a reread keeps the user's filters.
  DisposeTypes();
  const bool haveFile = CategoryFileExists();
  FTypeList = ::ReadTypes();
  UpdateCateg();

  // The buttons' states, the settings store read once for all of them.
  std::vector<std::string> stateNames;
  // The order of names fixes the order of the states: all categories first, disabled ones and
  // separators included, then the three levels. With 5 categories level 1 is states[6].
  for (const TType& type : FTypeList) stateNames.push_back(type.FTitle);
  for (int level = 0; level < 3; ++level) stateNames.push_back(FavorNames(level));
  const std::vector<bool> states = ReadTypeStates(stateNames);

  tbTypes->setUpdatesEnabled(false);
  // The bar is built from right to left in groups: categories before tbSep, then the level gap
  // before the first category, then the levels before that gap. "first" is the action the next
  // group goes in front of, and stays tbSep when no category button was made.
  QAction* first = tbSep;
  for (std::size_t i = 0; i < FTypeList.size(); ++i) {
    TType& type = FTypeList[i];
    // The tag counts disabled entries too, so it leads straight back to FTypeList: if entry 1 is
    // disabled, entry 2 still gets kTagFirstType + 2.
    const int tag = kTagFirstType + static_cast<int>(i);
    const bool separator = IsSeparatorType(type);
    // Disabled categories get their image index as well, though no button; only an enabled
    // separator goes without.
    if (!type.FEnabled || !separator) type.FImageIndex = GetLogoIndex(FImageTypes, type.FLogo, ikCateg, -1);
    if (!type.FEnabled || separator) {
      // Whatever the store says, an entry without a button starts unselected: otherwise a filter
      // would be on with no button to turn it off.
      type.FSelected = false;
      if (type.FEnabled) FTypeButtons.push_back(AddSeparator(tbTypes, tag, tbSep));
      continue;
    }
    type.FSelected = states[i];
    AddTypeButton(tag, type.FImageIndex, PlainToolTip(ToQ(type.FTitle)), type.FSelected, tbSep);
  }
  // So far FTypeButtons holds only category buttons and gaps, so its front is the leftmost of
  // them. This must come before the level buttons are added.
  if (!FTypeButtons.empty()) first = FTypeButtons.front();
  if (haveFile) {
    FLevelSeparator = AddSeparator(tbTypes, kTagLevelSeparator, first);
    FTypeButtons.push_back(FLevelSeparator);
    first = FLevelSeparator;
  }
  for (int level = 0; level < 3; ++level) {
    const auto l = static_cast<std::size_t>(level);
    FFavorFilter[l] = states[FTypeList.size() + l];
    // The level serves as tag and as image index alike. Each button goes in front of the same
    // action, so they stand in the order 0, 1, 2.
    FLevelButtons[l] = AddTypeButton(level, level, ToQ(FavorNames(level)), FFavorFilter[l], first);
  }
  FTypesBuilt = true;
  // The new actions start visible, so both panel settings have to be applied again after each
  // build.
  SetTypesPanel(Ini.Types);
  SetFavoritesPanel(Ini.Favorites);
  tbTypes->setUpdatesEnabled(true);

  for (int level = 0; level < 3; ++level) {
    QAction* item = pMainList->addAction(FImageMain.Icon(imMarkNormal + level), ToQ(FavorNames(level)));
    item->setObjectName(QStringLiteral("mPFavor%1").arg(level));
    item->setCheckable(true);
    // Disabled until a programme is selected: lvDataSelectItem enables the items of this menu.
    item->setEnabled(false);
    item->setData(level);
    connect(item, &QAction::triggered, this, [this, item] { FavoritClick(item); });
    FFavorMenuItems[static_cast<std::size_t>(level)] = item;
  }
}

// States are stored under the category's title, not its place in the list, so moving a category
// keeps its state while renaming it does not.
void TMainWin::WriteTypeStates() const {
  for (const TType& type : FTypeList) WriteTypeState(type.FTitle, type.FSelected);
  // Before the first build the level filters hold nothing read from the store: writing them
  // would wipe the states kept from the last run.
  if (FTypesBuilt)
    for (int level = 0; level < 3; ++level) WriteTypeState(FavorNames(level), FFavorFilter[static_cast<std::size_t>(level)]);
}

// Takes down everything ReadTypes built. The pointers in FTypeButtons, FLevelButtons,
// FLevelSeparator and FFavorMenuItems are dropped together with the actions they point to, so none
// is left dangling for UpdateTypeButtons or lvDataSelectItem.
void TMainWin::DisposeTypes() {
  for (QAction* button : FTypeButtons) {
    tbTypes->removeAction(button);
    delete button;
  }
  FTypeButtons.clear();
  FLevelButtons = {};
  FLevelSeparator = nullptr;
  for (QAction*& item : FFavorMenuItems) {
    if (!item) continue;
    pMainList->removeAction(item);
    delete item;
    item = nullptr;
  }
  // Cuts the image list back to its first ImageTypesCount pictures. The FImageIndex values of the
  // old categories mean nothing after this; the list holding them is cleared below.
  FImageTypes.Trim(ImageTypesCount);
  // Must stay ahead of the clear: the selected states live in FTypeList and would be lost with it.
  WriteTypeStates();
  FTypeList.clear();
  FTypeRules.UpdateCateg({});
}

// Writes the whole list, not one category. On false, AddToCateg puts the old key words back, so
// memory and file stay the same.
bool TMainWin::WriteTypes(const std::string& fileName) { return ::WriteTypes(fileName, FTypeList); }

// FFavorFilter and FSelected hold the truth and the buttons follow. setChecked does not emit
// triggered, so this does not count as a click.
void TMainWin::UpdateTypeButtons() {
  for (QAction* button : FTypeButtons) {
    const int tag = button->data().toInt();
    if (!button->isCheckable()) continue;
    if (tag >= 0 && tag <= 2)
      button->setChecked(FFavorFilter[static_cast<std::size_t>(tag)]);
    else if (tag >= kTagFirstType && tag - kTagFirstType < static_cast<int>(FTypeList.size()))
      button->setChecked(FTypeList[static_cast<std::size_t>(tag - kTagFirstType)].FSelected);
  }
}

// Only visibility changes: a category that is selected stays selected while its button is hidden.
// The gap beside the levels is left to SetFavoritesPanel.
void TMainWin::SetTypesPanel(bool show) {
  mViewTypes->setChecked(show);
  for (QAction* button : tbTypes->actions()) {
    const int tag = button->data().toInt();
    if (tag >= kTagFirstType && tag != kTagLevelSeparator) button->setVisible(show);
  }
}

void TMainWin::SetFavoritesPanel(bool show) {
  mViewFavor->setChecked(show);
  for (QAction* button : tbTypes->actions()) {
    const int tag = button->data().toInt();
    if ((tag >= 0 && tag <= 2) || tag == kTagLevelSeparator) button->setVisible(show);
  }
}

// ---- Favourites --------------------------------------------------------------------------

void TMainWin::ReadFavorites() { ::ReadFavorites(FFavorWords); }

bool TMainWin::SaveFavorits() { return ::SaveFavorits(FFavorWords); }

// ---- Macros ------------------------------------------------------------------------------

void TMainWin::ReadMacros() {
  DisposeMacros();
  FMacroList = ::ReadMacros();
  tbTools->setUpdatesEnabled(false);
  FNowButton = tbTools->addAction(FImageMacros.Icon(ioNowTelecasts), QString());
  FNowButton->setObjectName(QStringLiteral("FNowButton"));
  FNowButton->setToolTip(QStringLiteral("Передачи, которые идут сейчас"));
  FNowButton->setCheckable(true);
  FNowButton->setChecked(Ini.InThisTime);
  connect(FNowButton, &QAction::triggered, this, &TMainWin::sbInThisTimeClick);
  FLaterButton = tbTools->addAction(FImageMacros.Icon(ioLaterTelecasts), QString());
  FLaterButton->setObjectName(QStringLiteral("FLaterButton"));
  FLaterButton->setToolTip(QStringLiteral("Передачи, которые будут начиная с этого времени"));
  FLaterButton->setCheckable(true);
  FLaterButton->setChecked(Ini.FromThisTime);
  connect(FLaterButton, &QAction::triggered, this, &TMainWin::sbFromThisTimeClick);
  // Tag -1 lies outside the macro indices, so RedrawLogos passes the gap by.
  AddSeparator(tbTools, -1, nullptr);
  for (std::size_t i = 0; i < FMacroList.size(); ++i) {
    TMacros& macro = FMacroList[i];
    macro.FImageIndex = GetLogoIndex(FImageMacros, macro.FLogo, ikMacros, -1);
    QAction* button = tbTools->addAction(FImageMacros.Icon(macro.FImageIndex), QString());
    button->setToolTip(PlainToolTip(ToQ(macro.FTitle)));
    // The same index is kept in the action for RedrawLogos and in the lambda for the click. It
    // stays right because the buttons are rebuilt whenever the list is read.
    button->setData(static_cast<int>(i));
    connect(button, &QAction::triggered, this, [this, i] { MacrosClick(static_cast<int>(i)); });
  }
  tbTools->setUpdatesEnabled(true);
}

void TMainWin::DisposeMacros() {
  // Copied first, since clear() takes the actions off the bar without deleting them and the bar
  // could no longer name them.
  const QList<QAction*> buttons = tbTools->actions();
  tbTools->clear();
  for (QAction* button : buttons)
    if (button->parent() == tbTools || button->parent() == this) delete button;
  // SetTimeFilters tests these pointers, so a call between two builds changes only the settings.
  FNowButton = nullptr;
  FLaterButton = nullptr;
  FImageMacros.Trim(ImageMacrosCount);
  FMacroList.clear();
}

// ---- Pictures from the package's own libraries -------------------------------------------

void TMainWin::AskAboutPackageLibraries() {
  const std::vector<std::filesystem::path> libraries = TakeUnansweredImageLibraries();
  if (libraries.empty()) return;
  // The list of libraries and the directory are captured by value: the callback may run after this
  // method has returned, and Ini.DirOfData may differ by then.
  AfterFirstList([this, libraries, package = Ini.DirOfData] {
    // The package may have been left meanwhile: its libraries are asked about when it is
    // read again.
    if (package != Ini.DirOfData) return;
    TModuleAskWin* question = AskAboutModules(package, libraries, this);
    if (question != nullptr) RedrawLogosWhenAllowed(question, package);
  });
}

// The answer comes later as a signal, so the directory is compared once more. A refusal, or a
// package left in the meantime, redraws nothing.
void TMainWin::RedrawLogosWhenAllowed(TModuleAskWin* question, const std::string& package) {
  connect(question, &TPermitAskWin::answered, this, [this, package](bool allowed) {
    if (allowed && package == Ini.DirOfData) RedrawLogos();
  });
}

// Loads the pictures again without rebuilding the bars: indices, tags, selection and pressed
// states stay as they are, and only the images behind them change.
void TMainWin::RedrawLogos() {
  const TImageLibraryScope libraries;
  for (std::size_t i = 0; i < FChannels.size(); ++i) {
    TChannelEntry& entry = FChannels[i];
    const QPixmap picture = ChannelPicture(entry.logo);
    SetPicture(entry.channel, picture);
    if (static_cast<int>(i) < cbChannel->count()) cbChannel->SetPicture(static_cast<int>(i), picture);
  }
  cbChannel->update();

  // The existing index is passed in place of the -1 used by ReadTypes, and the result is ignored:
  // the picture is renewed at its old place.
  for (TType& type : FTypeList)
    if (type.FImageIndex >= 0) GetLogoIndex(FImageTypes, type.FLogo, ikCateg, type.FImageIndex);
  // A button holds the icon it was given when built, so it has to be handed the renewed one.
  for (QAction* button : FTypeButtons) {
    const int tag = button->data().toInt();
    if (!button->isCheckable() || tag < kTagFirstType || tag - kTagFirstType >= static_cast<int>(FTypeList.size()))
      continue;
    button->setIcon(FImageTypes.Icon(FTypeList[static_cast<std::size_t>(tag - kTagFirstType)].FImageIndex));
  }

  for (TMacros& macro : FMacroList)
    if (macro.FImageIndex >= 0) GetLogoIndex(FImageMacros, macro.FLogo, ikMacros, macro.FImageIndex);
  for (QAction* button : tbTools->actions()) {
    // The time buttons carry no data, and an invalid value would read as 0, the index of the first
    // macro, giving them its icon.
    if (button == FNowButton || button == FLaterButton || button->isSeparator() || !button->data().isValid()) continue;
    const int index = button->data().toInt();
    if (index >= 0 && index < static_cast<int>(FMacroList.size()))
      button->setIcon(FImageMacros.Icon(FMacroList[static_cast<std::size_t>(index)].FImageIndex));
  }
  // The list draws channel logos and category pictures in its rows.
  lvData->viewport()->update();
}

void TMainWin::MacrosClick(int index) {
  if (index < 0 || index >= static_cast<int>(FMacroList.size())) return;
  // A macro may rebuild the bars it sits on (a channel read, a category chosen): its text
  // is copied first, so nothing it does can pull the command from under it.
  const std::string commands = FMacroList[static_cast<std::size_t>(index)].FCommands;
  TMacroRunner::MacrosClick(commands, FMacroView);
}

// The single action goes through the same view as a whole macro. tbEscClick uses this to drop the
// filters, then refreshes the list itself.
void TMainWin::RunAction(int index, bool refresh, const std::string& argument) {
  TMacroRunner::RunAction(index, refresh, argument, FMacroView);
}

// ---- The view a macro changes ------------------------------------------------------------

void TMainWin::TMacroView::ClearTypeFilters() {
  ::ClearTypeFilters(FWin.FTypeList, FWin.FFavorFilter);
  // Brings the buttons in line with the cleared filters; the programme list is not rebuilt here.
  FWin.UpdateTypeButtons();
}

void TMainWin::TMacroView::SetTimeFilters(bool inThisTime, bool fromThisTime) {
  Ini.InThisTime = inThisTime;
  Ini.FromThisTime = fromThisTime;
  if (FWin.FNowButton) FWin.FNowButton->setChecked(inThisTime);
  if (FWin.FLaterButton) FWin.FLaterButton->setChecked(fromThisTime);
}

int TMainWin::TMacroView::ChannelCount() const { return static_cast<int>(FWin.FChannels.size()); }

std::string TMainWin::TMacroView::ChannelName(int index) const {
  if (index < 0 || index >= ChannelCount()) return {};
  return FWin.FChannels[static_cast<std::size_t>(index)].name;
}

// The box changes silently and the handler is then called directly, so it runs exactly once.
// Choosing the channel already shown ends at its FLastChannel check.
void TMainWin::TMacroView::SelectChannel(int index) {
  if (index < 0 || index >= FWin.cbChannel->count()) return;
  {
    const QSignalBlocker block(FWin.cbChannel);
    FWin.cbChannel->setCurrentIndex(index);
  }
  FWin.cbChannelChange();
}

// Only switches a level on, next to those already on; ClearTypeFilters is the way to switch them
// off.
void TMainWin::TMacroView::SetLevelFilter(int level) {
  if (level < 0 || level > 2) return;
  FWin.FFavorFilter[static_cast<std::size_t>(level)] = true;
  FWin.UpdateTypeButtons();
}

int TMainWin::TMacroView::CategoryCount() const { return static_cast<int>(FWin.FTypeList.size()); }

// Unlike ChannelName, a wrong index throws std::out_of_range here. The reference points into
// FTypeList and must not be kept across ReadTypes or DisposeTypes.
const TType& TMainWin::TMacroView::Category(int index) const {
  return FWin.FTypeList.at(static_cast<std::size_t>(index));
}

// Adds the category to those already selected; a macro that wants it alone has to clear the
// filters first.
void TMainWin::TMacroView::SelectCategory(int index) {
  if (index < 0 || index >= CategoryCount()) return;
  FWin.FTypeList[static_cast<std::size_t>(index)].FSelected = true;
  FWin.UpdateTypeButtons();
}
