/*
 * Lets the user edit a channel list held as rows of a tree. A list file is read into rows,
 * selecting a row fills the property fields, and an edit in a field goes straight back into the
 * selected row. Saving takes a copy of the rows, checks it and writes it; OK does the same for the
 * program's own list and then closes. FLive tells the handlers whether a change comes from the
 * user: code that fills the fields must switch it off first, or the row would be overwritten.
 * FPictures and the entries of cbImages run in step, and each row's slot names its picture in
 * Images.
 */
#include "Channels.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QToolButton>
#include <QTreeWidget>

#include "Folders.h"
#include "FormPos.h"
#include "ImageLibs.h"
#include "ImageLists.h"
#include "MessageBox.h"
#include "FileDialogs.h"
#include "OwnerDrawComboBox.h"
#include "Paths.h"
#include "Encoding.h"
#include "QtText.h"
#include "Spelling1251.h"
#include "Settings.h"
#include "TextRoutines.h"
#include "WindowFit.h"
#include "WindowPlace.h"
#include "ui_Channels.h"
#include "WholeFrame.h"

namespace {

const char* const kChannelsPlaceName = "Channels";
const char* const kChannelsColumnsName = "Channels\\Section";
constexpr int kChannelsColumnWidths[] = {165, 46, 44, 65};
constexpr int kImageItemHeight = 17;
constexpr int kChannelsDropDownCount = 19;

const QString kChannelsLogoField = QStringLiteral("Эмблема");
const QString kChannelsListFile = QStringLiteral("списка каналов");
const QString kListFilter = QStringLiteral("Список каналов (*.chl)|*.chl|Все файлы (*.*)|*.*");
const QString kPictureFilter = QStringLiteral(
    "Библиотеки и картинки (*.vdl;*.bmp)|*.vdl;*.bmp|Библиотеки (*.vdl)|*.vdl|Картинки (*.bmp)|*.bmp|"
    "Все файлы (*.*)|*.*");

// A row of the list owns its channel record; its picture lies in the window's image list.
// The synonyms, the data file and the logo's library are kept as typed beside the record,
// which holds them in the list file's code page: a character the code page lacks is then
// still there to be named when the list is checked, and shown when the row is selected again.
class TChannelItem : public QTreeWidgetItem {
 public:
  // Giving the list to the base class appends the row to it at once, so the tree owns the row from
  // here on and fills in the rest while it is already shown.
  explicit TChannelItem(QTreeWidget* list) : QTreeWidgetItem(list) {}
  TChannel channel;
  QString synonyms;
  QString file;
  QString library;
  int slot = -1;
};

// The cast is unchecked. It holds because AddChannel makes the rows as TChannelItem; a plain
// QTreeWidgetItem put into the list would be misread.
TChannelItem* ItemOf(QTreeWidgetItem* item) { return static_cast<TChannelItem*>(item); }

// The extension of a file part with its dot, empty when it has none.
std::string Extension(const std::string& file) {
  const std::size_t dot = file.find_last_of('.');
  const std::size_t folder = file.find_last_of("/\\:");
  // A dot counts only after the last delimiter: "a.b/c" has no extension, "a/c.bmp" gives ".bmp".
  if (dot == std::string::npos || (folder != std::string::npos && dot < folder)) return {};
  return file.substr(dot);
}

// What a row shows for a channel line: none, the default picture, or its logo.
QPixmap RowPicture(const TChannelLogo& logo, const TChannel& channel) {
  switch (logo.picture) {
    case TChannelPicture::None:
      break;
    case TChannelPicture::Default:
      return SetDefaultImg(ikChannel);
    case TChannelPicture::Logo:
      return LoadChannelLogo(channel.FLogo);
  }
  // A row without a logo still puts a picture, an empty one, into the image list. It so has a slot
  // of its own, whose picture ChangeChannelImage can replace later.
  QPixmap blank(28, 17);
  blank.fill(Qt::transparent);
  return blank;
}

// The folder part of a program path, with its delimiter; empty when it has none.
std::string FolderPart(const std::string& path) {
  // The delimiter stays on this part, so what follows its length is the bare file name:
  // "logos/tv.vdl" splits into "logos/" and "tv.vdl".
  const std::size_t cut = path.find_last_of("/\\");
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

}  // namespace

// ---- The window --------------------------------------------------------------------------

TChannWin::TChannWin(QWidget* parent) : QDialog(parent), ui(new Ui::TChannWin) {
  ui->setupUi(this);
  KeepPanelWhole(ui->stCount);
  // With a parent only the windows above this one are blocked; without one there is nothing to tie
  // the dialog to, so it blocks the whole program.
  setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  lvChannels = ui->lvChannels;
  tbAdd = ui->tbAdd;
  tbDel = ui->tbDel;
  tbLoad = ui->tbLoad;
  tbSave = ui->tbSave;
  tbSelAll = ui->tbSelAll;
  tbClearSel = ui->tbClearSel;
  tbUp = ui->tbUp;
  tbDn = ui->tbDn;
  stCount = ui->stCount;
  gbLogo = ui->gbLogo;
  eImage = ui->eImage;
  cbImages = ui->cbImages;
  sbLoadImage = ui->sbLoadImage;
  sbApplyImage = ui->sbApplyImage;
  sbClear = ui->sbClear;
  eName = ui->eName;
  eName2 = ui->eName2;
  eFile = ui->eFile;
  eDescription = ui->eDescription;
  edT = ui->edT;
  udT = ui->udT;
  cbIgnor = ui->cbIgnor;
  bOK = ui->bOK;
  bCancel = ui->bCancel;
  bHelp = ui->bHelp;

  const QStringList icons = ImageMainPaths();
  const std::pair<QToolButton*, int> buttons[] = {{tbAdd, imAdd},           {tbDel, imDelete},
                                                  {tbLoad, imOpenWeek},     {tbSave, imSaveWeek},
                                                  {tbSelAll, imSelectAll},  {tbClearSel, imClearSelection},
                                                  {tbUp, imMoveUp},         {tbDn, imMoveDown}};
  // value gives an empty path for an index outside the list, so a missing icon leaves the button
  // blank instead of failing.
  for (const auto& [button, image] : buttons) button->setIcon(QIcon(icons.value(image)));

  QHeaderView* header = lvChannels->header();
  for (int column = 0; column < 4; ++column) header->resizeSection(column, kChannelsColumnWidths[column]);
  lvChannels->headerItem()->setTextAlignment(1, Qt::AlignCenter);
  lvChannels->headerItem()->setTextAlignment(2, Qt::AlignCenter);

  pmChannels = new QMenu(this);
  pmChannels->setObjectName(QStringLiteral("pmChannels"));
  mAdd = pmChannels->addAction(QIcon(icons.value(imAdd)), QStringLiteral("Добавить"));
  mAdd->setObjectName(QStringLiteral("mAdd"));
  mAdd->setShortcut(QKeySequence(Qt::Key_Insert));
  mDel = pmChannels->addAction(QIcon(icons.value(imDelete)), QStringLiteral("Удалить"));
  mDel->setObjectName(QStringLiteral("mDel"));
  mDel->setShortcut(QKeySequence(Qt::Key_Delete));
  // The shortcuts work only while the focus is in the list, for which the list must hold the
  // actions too. Insert and Delete thus keep their editing meaning in the text fields.
  for (QAction* action : {mAdd, mDel}) {
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    lvChannels->addAction(action);
  }

  cbImages->SetItemHeight(kImageItemHeight);
  cbImages->setMaxVisibleItems(kChannelsDropDownCount);
  // The pictures are looked up at paint time by entry index, so FPictures must stay in step with
  // the box. The range test also covers index -1, when nothing is chosen.
  cbImages->SetDrawItem([this](QPainter& painter, const QRect& rect, int index) {
    if (index >= 0 && index < static_cast<int>(FPictures.size()))
      painter.drawPixmap(rect.topLeft(), FPictures[static_cast<std::size_t>(index)]);
  });
  udT->setButtonSymbols(QAbstractSpinBox::UpDownArrows);

  setMinimumSize(537, 349);
  FitWindowToLayout(this, QSize(537, 349), QSize(593, 349));

  connect(lvChannels, &QTreeWidget::itemSelectionChanged, this, &TChannWin::lvChannelsSelectItem);
  connect(lvChannels, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { pmChannels->popup(lvChannels->viewport()->mapToGlobal(at)); });
  connect(tbAdd, &QToolButton::clicked, this, &TChannWin::tbAddClick);
  connect(mAdd, &QAction::triggered, this, &TChannWin::tbAddClick);
  connect(tbDel, &QToolButton::clicked, this, &TChannWin::tbDelClick);
  connect(mDel, &QAction::triggered, this, &TChannWin::tbDelClick);
  connect(tbLoad, &QToolButton::clicked, this, &TChannWin::tbLoadClick);
  connect(tbSave, &QToolButton::clicked, this, &TChannWin::tbSaveClick);
  connect(tbSelAll, &QToolButton::clicked, this, &TChannWin::tbSelAllClick);
  connect(tbClearSel, &QToolButton::clicked, this, &TChannWin::tbClearSelClick);
  connect(tbUp, &QToolButton::clicked, this, &TChannWin::tbUpClick);
  connect(tbDn, &QToolButton::clicked, this, &TChannWin::tbDnClick);
  connect(eName, &QLineEdit::textChanged, this, &TChannWin::eNameChange);
  connect(eName2, &QLineEdit::textChanged, this, &TChannWin::eName2Change);
  connect(eFile, &QLineEdit::textChanged, this, &TChannWin::eFileChange);
  connect(eDescription, &QLineEdit::textChanged, this, &TChannWin::eDescriptionChange);
  connect(edT, &QLineEdit::textChanged, this, &TChannWin::edTChange);
  // The arrows write into edT, whose own change handler then updates the row. edTChange sets udT
  // with FLive off, which stops the two fields from calling each other in a circle.
  connect(udT, &QSpinBox::valueChanged, this, [this](int value) {
    if (FLive) edT->setText(QString::number(value));
  });
  connect(cbIgnor, &QCheckBox::toggled, this, &TChannWin::cbIgnorClick);
  connect(eImage, &QComboBox::editTextChanged, this, &TChannWin::eImageChange);
  connect(eImage, &TLibraryBox::DroppedDown, this, &TChannWin::eImageDropDown);
  connect(eImage, &TLibraryBox::ShiftEnter, this, &TChannWin::sbApplyImageClick);
  connect(cbImages, &QComboBox::activated, this, &TChannWin::cbImagesChange);
  connect(sbApplyImage, &QPushButton::clicked, this, &TChannWin::sbApplyImageClick);
  connect(sbLoadImage, &QPushButton::clicked, this, &TChannWin::sbLoadImageClick);
  connect(sbClear, &QPushButton::clicked, this, &TChannWin::sbClearClick);
  connect(bOK, &QPushButton::clicked, this, &TChannWin::bOKClick);
  connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
  // The count follows the ticks at once.
  connect(lvChannels, &QTreeWidget::itemChanged, this, [this] { ED(SelectedRow() >= 0); });

  // Comes last, because it works through the member pointers set above.
  FormCreate();
}

TChannWin::~TChannWin() {
  // The list goes with the window's children, after this object: what it reports on its
  // way out is for no one.
  lvChannels->disconnect(this);
}

void TChannWin::FormCreate() {
  if (parentWidget()) move(parentWidget()->frameGeometry().center() - rect().center());
  TFormPos place;
  ReadFormPos(kChannelsPlaceName, place);
  // A width of zero means no stored size; FirstColumnWidths may widen the window only in that
  // case.
  FSizeStored = place.Width > 0;
  FColumnsStored =
      KeepWindowPlace(this, kChannelsPlaceName, true, false)->KeepColumns(lvChannels->header(), kChannelsColumnsName);
  FLive = true;
  FDropped = false;
  ED(false);
  ReadChannels(std::string(kChannelFile));
}

// The column widths depend on the real width of the list, which is known only once the window is
// shown. FShown keeps this to the first show, so showing the window again leaves widths and
// selection alone.
void TChannWin::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (FShown) return;
  FShown = true;
  if (!FColumnsStored) FirstColumnWidths();
  // FormShow: the first channel's fields are shown.
  if (RowCount() > 0) SelectRow(0);
}

void TChannWin::FirstColumnWidths() {
  // The designed widths (kChannelsColumnWidths) fill a wider list than this one gets at its
  // smallest size, which would hide the description behind a scroll bar. Until the user
  // sets widths of their own: the shift and the ignore flag as wide as they need, the names
  // as wide as the longest one, and the description the rest, with room for its caption and
  // a few words.
  // A window whose size is not stored yet opens wide enough for that, as far as the screen
  // allows; where the room is still short, the names give way to the description's caption.
  QHeaderView* header = lvChannels->header();
  // This sizing only measures: the widths are noted in need and replaced at the end.
  header->resizeSections(QHeaderView::ResizeToContents);
  int need[4];
  for (int column = 0; column < 4; ++column) need[column] = header->sectionSize(column);
  const int caption = header->sectionSizeHint(3);
  const int words = std::max(caption, lvChannels->fontMetrics().averageCharWidth() * 16);
  int room = lvChannels->viewport()->width();
  // The shortage in pixels. With needs of 120, 40 and 40, words of 100 and a room of 250 it is 50;
  // zero or less means that everything fits.
  const int grow = need[0] + need[1] + need[2] + words - room;
  if (!FSizeStored && grow > 0) {
    const QScreen* shown = screen();
    const int spare = shown ? shown->availableGeometry().width() - frameGeometry().width() : grow;
    const int wider = std::min(grow, spare);
    // Half of the growth goes to each side: 50 pixels more move the window 25 to the left. spare
    // can be zero or negative on a narrow screen, and then the size stays.
    if (wider > 0) {
      resize(width() + wider, height());
      move(x() - wider / 2, y());
      // The layout is run now, otherwise the viewport would still report its old width on the next
      // line.
      layout()->activate();
      room = lvChannels->viewport()->width();
    }
  }
  // Had the window stayed at a room of 250 with a caption of 60, the name would get 250 - 40 - 40
  // - 60 = 110 instead of 120, and the description the remaining 60. The name never falls below
  // its own caption.
  const int name = std::max(header->sectionSizeHint(0), std::min(need[0], room - need[1] - need[2] - caption));
  header->resizeSection(0, name);
  header->resizeSection(1, need[1]);
  header->resizeSection(2, need[2]);
  header->resizeSection(3, std::max(caption, room - name - need[1] - need[2]));
}

// ---- Rows ------------------------------------------------------------------------------

int TChannWin::RowCount() const { return lvChannels->topLevelItemCount(); }

QTreeWidgetItem* TChannWin::SelectedItem() const {
  const QList<QTreeWidgetItem*> selected = lvChannels->selectedItems();
  return selected.isEmpty() ? nullptr : selected.front();
}

// Gives -1 when nothing is selected. ED, tbDelClick and MoveChannel rely on that value to refuse
// or disable a command.
int TChannWin::SelectedRow() const {
  QTreeWidgetItem* item = SelectedItem();
  return item ? lvChannels->indexOfTopLevelItem(item) : -1;
}

// A change of selection made here reaches lvChannelsSelectItem through the list's signal, which
// fills the fields. A row that is already selected sends none. A row number outside the list does
// nothing.
void TChannWin::SelectRow(int row) {
  QTreeWidgetItem* item = lvChannels->topLevelItem(row);
  if (!item) return;
  lvChannels->setCurrentItem(item);
  item->setSelected(true);
  lvChannels->scrollToItem(item);
  lvChannels->setFocus();
}

int TChannWin::ImageSlot(int row) const {
  QTreeWidgetItem* item = lvChannels->topLevelItem(row);
  return item ? ItemOf(item)->slot : -1;
}

// Builds a copy: the name and the tick come from what the row shows, the rest from its record.
// Changes made to the copy do not reach the list, which is why WriteChannels carries file names
// back by itself.
std::vector<TChannelRow> TChannWin::Rows() const {
  std::vector<TChannelRow> rows;
  rows.reserve(static_cast<std::size_t>(RowCount()));
  for (int i = 0; i < RowCount(); ++i) {
    TChannelItem* item = ItemOf(lvChannels->topLevelItem(i));
    TChannelRow row;
    row.name = FromQ(item->text(0));
    row.enabled = item->checkState(0) == Qt::Checked;
    row.channel = item->channel;
    rows.push_back(std::move(row));
  }
  return rows;
}

// The row is in the list before it is filled, so each text set here would report a change. Callers
// block the list's signals around the call and select a row afterwards to refresh the fields and
// the count.
void TChannWin::AddChannel(const TChannelEditRow& row) {
  auto* item = new TChannelItem(lvChannels);
  item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
  item->channel = row.row.channel;
  item->setText(0, ToQ(row.row.name));
  item->setCheckState(0, row.row.enabled ? Qt::Checked : Qt::Unchecked);
  item->setText(1, QString::number(item->channel.FTimeShift));
  item->setTextAlignment(1, Qt::AlignCenter);
  item->setText(2, ToQ(BoolToYesNo(item->channel.FIgnore)));
  item->setTextAlignment(2, Qt::AlignCenter);
  item->setText(3, ToQ(item->channel.FDescription));
  item->synonyms = ToQ(item->channel.FSynonyms);
  item->file = ToQ(item->channel.FFileName);
  item->library = ToQ(item->channel.FLogo);
  // Each row adds a picture of its own, even when two channels name the same logo, so replacing
  // one row's picture leaves the other as it is.
  item->slot = Images.Add(RowPicture(row.logo, row.row.channel));
  item->setIcon(0, Images.Icon(item->slot));
}

// Appends to the rows already there; a caller that wants to replace the list calls DisposeChannels
// first. As the signals are blocked, the count and the buttons are not refreshed until a row is
// selected.
void TChannWin::ReadChannels(const std::string& fileName) {
  const QSignalBlocker block(lvChannels);
  for (const TChannelEditRow& row : ReadChannelRows(fileName)) AddChannel(row);
}

bool TChannWin::WriteChannels(const std::string& fileName) {
  std::vector<TChannelRow> rows = Rows();
  // The leading "::" picks the free function that writes the file; a plain WriteChannels would
  // find this method. rows is passed as a variable so that the names given in it can be read back
  // below.
  const bool written = ::WriteChannels(fileName, rows);
  // A row that had no file keeps the one it was given.
  for (int i = 0; i < RowCount() && i < static_cast<int>(rows.size()); ++i) {
    TChannelItem* item = ItemOf(lvChannels->topLevelItem(i));
    const std::string& given = rows[static_cast<std::size_t>(i)].channel.FFileName;
    // Compared before the record is overwritten, since afterwards the two would be equal. An
    // unchanged name keeps its typed text, and only a newly given one replaces it.
    if (item->channel.FFileName != given) item->file = ToQ(given);
    item->channel.FFileName = given;
  }
  return written;
}

// Empties the list without reporting every row, then drops the pictures once no row holds a slot
// any more. The selection handler is called by hand, because its signal was blocked, and clears
// the fields.
void TChannWin::DisposeChannels() {
  {
    const QSignalBlocker block(lvChannels);
    lvChannels->clear();
  }
  Images.Clear();
  lvChannelsSelectItem();
}

// MoveChannel swaps two records through this. A field not copied here would stay at its old place
// in the list while the rest of the channel moves.
void TChannWin::CopyChannel(TChannel& destination, const TChannel& source) {
  destination.FFileName = source.FFileName;
  destination.FLogo = source.FLogo;
  destination.FTimeShift = source.FTimeShift;
  destination.FIgnore = source.FIgnore;
  destination.FSynonyms = source.FSynonyms;
  destination.FDescription = source.FDescription;
}

// Sets the row buttons and the count; enable tells whether a row is selected. Of five rows, the
// first has only "down" available and the last only "up".
void TChannWin::ED(bool enable) {
  const int row = SelectedRow();
  const int count = RowCount();
  for (QToolButton* button : {tbDel, tbSelAll, tbClearSel}) button->setEnabled(enable);
  mDel->setEnabled(enable);
  tbSave->setEnabled(enable && count > 0);
  tbUp->setEnabled(enable && row > 0);
  tbDn->setEnabled(enable && row >= 0 && row < count - 1);
  int checked = 0;
  for (int i = 0; i < count; ++i)
    if (lvChannels->topLevelItem(i)->checkState(0) == Qt::Checked) ++checked;
  // Shows all channels, then the ticked ones: "12/9" is twelve rows with nine ticked.
  stCount->setText(QStringLiteral("%1/%2").arg(count).arg(checked));
}

// Fills the fields from the selected row, or clears them when none is selected. It also serves as
// the common refresh after the list was changed with its signals blocked.
void TChannWin::lvChannelsSelectItem() {
  QTreeWidgetItem* selected = SelectedItem();
  if (selected) {
    const TChannelItem* item = ItemOf(selected);
    const TChannel& channel = item->channel;
    // Done while FLive is still as it was: LoadImages switches it off for itself and puts the
    // found value back.
    LoadImages(channel.FLogo);
    // Without this, setting the first field would run its change handler and write back into the
    // row being shown. The same holds for each field filled below.
    FLive = false;
    // What the list file cannot spell is not read back from it.
    if (!CharsNot1251(item->library).isEmpty()) eImage->setEditText(item->library);
    eName->setText(selected->text(0));
    eName2->setText(item->synonyms);
    eFile->setText(item->file);
    eDescription->setText(selected->text(3));
    // A text longer than its box shows from its start, as it reads.
    for (QLineEdit* edit : {eName, eName2, eFile, eDescription}) edit->setCursorPosition(0);
    edT->setText(QString::number(channel.FTimeShift));
    udT->setValue(channel.FTimeShift);
    cbIgnor->setChecked(channel.FIgnore);
  } else {
    DisposeImages();
    FLive = false;
    for (QLineEdit* edit : {eName, eName2, eFile, eDescription, edT}) edit->clear();
    cbIgnor->setChecked(false);
  }
  FLive = true;
  ED(selected != nullptr);
}

// ---- Property fields -------------------------------------------------------------------

void TChannWin::eNameChange() {
  QTreeWidgetItem* item = SelectedItem();
  // The name has no copy beside the row: this text is what Rows and CheckSpelling read. Setting it
  // reports a changed item, which refreshes the count as well.
  if (FLive && item) item->setText(0, eName->text());
}

void TChannWin::eName2Change() {
  QTreeWidgetItem* item = SelectedItem();
  if (!FLive || !item) return;
  ItemOf(item)->synonyms = eName2->text();
  ItemOf(item)->channel.FSynonyms = FromQ(eName2->text());
}

void TChannWin::eFileChange() {
  QTreeWidgetItem* item = SelectedItem();
  if (!FLive || !item) return;
  const QString typed = eFile->text();
  const std::string file = FromQ(typed);
  // Typing "news" stores "news.vdg". The part after the typed length, ".vdg", is then added to the
  // text kept as typed; for "news.vdg" that part is empty.
  const std::string stored = ChannelFileFromField(file);
  ItemOf(item)->channel.FFileName = stored;
  // The stored name is the typed one with at most ".vdg" added.
  ItemOf(item)->file = typed + ToQ(std::string_view(stored).substr(file.size()));
}

void TChannWin::eDescriptionChange() {
  QTreeWidgetItem* item = SelectedItem();
  if (!FLive || !item) return;
  ItemOf(item)->channel.FDescription = FromQ(eDescription->text());
  item->setText(3, eDescription->text());
}

void TChannWin::edTChange() {
  QTreeWidgetItem* item = SelectedItem();
  if (!FLive || !item) return;
  // edT itself is not rewritten, so a number can be typed step by step: "-" gives the row a shift
  // of 0, and "-30" then gives -30.
  const int shift = ShiftFromField(FromQ(edT->text()));
  ItemOf(item)->channel.FTimeShift = shift;
  item->setText(1, QString::number(shift));
  // The spin box must not answer here, or it would put "0" into edT over the "-" just typed.
  FLive = false;
  udT->setValue(shift);
  FLive = true;
}

void TChannWin::cbIgnorClick() {
  QTreeWidgetItem* item = SelectedItem();
  if (!FLive || !item) return;
  ItemOf(item)->channel.FIgnore = cbIgnor->isChecked();
  item->setText(2, ToQ(BoolToYesNo(cbIgnor->isChecked())));
}

// ---- Logo ------------------------------------------------------------------------------

std::string TChannWin::LibraryText() const { return FromQ(eImage->currentText()); }

void TChannWin::SetLibraryText(const std::string& text) { eImage->setEditText(ToQ(text)); }

void TChannWin::DisposeImages() {
  {
    const QSignalBlocker block(cbImages);
    cbImages->clear();
  }
  FPictures.clear();
  // The found value is restored rather than true, as a caller may be filling fields with FLive
  // off. Clearing the text with it on would empty the selected row's logo.
  const bool live = FLive;
  FLive = false;
  eImage->setEditText(QString());
  FLive = live;
}

// Fills the picture box for a logo text. Only the picker changes here; the row keeps its logo and
// icon until ChangeChannelFile and ChangeChannelImage are called.
void TChannWin::LoadImages(const std::string& logo) {
  {
    const QSignalBlocker block(cbImages);
    cbImages->clear();
  }
  FPictures.clear();
  const bool live = FLive;
  FLive = false;
  std::string fileName;
  // LoadVDL returns the entries with the selected one, and through fileName the text that goes
  // into the library field below.
  const TPickerContent content = LoadVDL(logo, ikChannel, fileName, this);
  {
    const QSignalBlocker block(cbImages);
    for (const TPickerEntry& entry : content.Entries) {
      FPictures.push_back(entry.Picture);
      cbImages->addItem(ToQ(entry.Name));
    }
    cbImages->setCurrentIndex(content.Selected);
  }
  SetLibraryText(fileName);
  FLive = live;
}

void TChannWin::ChangeChannelFile() {
  QTreeWidgetItem* item = SelectedItem();
  if (!item) return;
  std::string logo = LibraryText();
  const int chosen = cbImages->currentIndex();
  // A library needs the name of the picture within it: "tv.vdl" with "News" chosen becomes
  // "tv.vdl:News". A ".bmp" file, an empty field or a box without a choice keeps the text alone.
  if (!logo.empty() && plat::AnsiUpperCase(Extension(logo)) != ".BMP" && chosen >= 0)
    logo += ":" + FromQ(cbImages->itemText(chosen));
  ItemOf(item)->channel.FLogo = logo;
  ItemOf(item)->library = eImage->currentText();
}

void TChannWin::ChangeChannelImage(int slot) {
  const int chosen = cbImages->currentIndex();
  // Without a chosen picture the row keeps the icon it has, although its logo text may have
  // changed already.
  if (slot < 0 || chosen < 0 || chosen >= static_cast<int>(FPictures.size())) return;
  if (!Images.Replace(slot, FPictures[static_cast<std::size_t>(chosen)])) return;
  // Slots travel with their channels when rows are moved, so the row is found by its slot and not
  // by its position.
  for (int i = 0; i < RowCount(); ++i) {
    TChannelItem* item = ItemOf(lvChannels->topLevelItem(i));
    if (item->slot == slot) item->setIcon(0, Images.Icon(slot));
  }
}

void TChannWin::LoadNewImages(const std::string& logo) {
  QTreeWidgetItem* item = SelectedItem();
  if (!item) return;
  // The order matters: the picker is filled first, because the next two calls take the library
  // text, the chosen name and the picture from it.
  LoadImages(logo);
  ChangeChannelFile();
  ChangeChannelImage(ItemOf(item)->slot);
}

void TChannWin::cbImagesChange() {
  QTreeWidgetItem* item = SelectedItem();
  if (!item) return;
  ChangeChannelFile();
  ChangeChannelImage(ItemOf(item)->slot);
}

void TChannWin::eImageDropDown() {
  // Tells eImageChange that the next change of the text is to be taken as a choice from this list
  // and loaded at once.
  FDropped = true;
  std::vector<std::string> names;
  LoadListVDL(names, ikChannel);
  const bool live = FLive;
  FLive = false;
  // Refilling the box would lose what the user had typed, so the text is kept and put back at the
  // end, with no entry left as the current one.
  const QString text = eImage->currentText();
  {
    const QSignalBlocker block(eImage);
    eImage->clear();
    QStringList items;
    for (const std::string& name : names) items.push_back(ToQ(name));
    items.sort(Qt::CaseInsensitive);
    eImage->addItems(items);
    eImage->setCurrentIndex(-1);
    eImage->setEditText(text);
  }
  FLive = live;
}

// Typing only records the logo text in the row; its pictures are loaded by the apply button or
// Shift+Enter. An emptied field and a choice from the opened list are acted on at once.
void TChannWin::eImageChange() {
  if (!FLive) return;
  ChangeChannelFile();
  QTreeWidgetItem* item = SelectedItem();
  if (item && ItemOf(item)->channel.FLogo.empty()) {
    LoadImages(std::string());
    ChangeChannelImage(ItemOf(item)->slot);
    return;
  }
  if (FDropped) {
    // Cleared before loading, so that later typing is only recorded again.
    FDropped = false;
    LoadNewImages(LibraryText());
  }
}

// False means that the text has characters outside the code page; the focus is then back in the
// library field and the caller just stops. Without a selected row the message names no channel.
bool TChannWin::LogoSpellable(const QString& text) {
  QTreeWidgetItem* item = SelectedItem();
  const QString owner = item ? QStringLiteral("канала \"%1\"").arg(item->text(0).trimmed()) : QString();
  if (plat::CheckSpelling1251(kChannelsLogoField, owner, kChannelsListFile, text, this)) return true;
  eImage->setFocus();
  return false;
}

void TChannWin::sbApplyImageClick() {
  // The test takes the text from the field itself, before LibraryText converts it to the code
  // page, since a character lost there could no longer be found.
  if (!LogoSpellable(eImage->currentText())) return;
  std::string logo = LibraryText();
  // "tv" is loaded as "tv.vdl", while "tv.bmp" is left as typed.
  if (Extension(logo).empty()) logo += ".vdl";
  LoadNewImages(logo);
}

void TChannWin::sbLoadImageClick() {
  const std::string text = LibraryText();
  plat::TOpenDialog dialog;
  dialog.Filter = kPictureFilter;
  // The dialog opens in the folder the present logo names, taken below the data folder, with the
  // bare file name filled in.
  dialog.InitialDir = ToQ(plat::FromFsPath(plat::ToFsPath(Ini.DirOfData + FolderPart(text))));
  dialog.FileName = ToQ(text.substr(FolderPart(text).size()));
  if (!dialog.Execute(this)) return;
  const std::string chosen = MakeRelativePath(FromQ(dialog.FileName), Ini.DirOfData);
  // Only the part of the path that stays in the logo has to be spelled.
  if (!LogoSpellable(LastChars1251(dialog.FileName, chosen.size()))) return;
  {
    // The text is set silently, because LoadNewImages below updates the row; otherwise
    // eImageChange would first store the new file with a picture chosen from the old one.
    const bool live = FLive;
    FLive = false;
    SetLibraryText(chosen);
    FLive = live;
  }
  LoadNewImages(chosen);
}

void TChannWin::sbClearClick() {
  eImage->setEditText(QString());
  // Called in any case: a field that was already empty sends no change signal, so the line above
  // alone would not reset the row's picture.
  LoadNewImages(std::string());
}

// ---- Row commands ------------------------------------------------------------------------

void TChannWin::tbAddClick() {
  TChannelEditRow row;
  const std::vector<TChannelRow> rows = Rows();
  // The new channel gets a file name worked out from the present rows, and its name is that file
  // name without the extension. The user can then change either.
  row.row.channel.FFileName = NewChannelFileName(rows, rows.size());
  row.row.name = FileNameNoExt(row.row.channel.FFileName);
  row.logo.picture = TChannelPicture::Default;
  {
    // The row is reported only when it is complete; selecting it below fills the fields.
    const QSignalBlocker block(lvChannels);
    AddChannel(row);
  }
  SelectRow(RowCount() - 1);
}

void TChannWin::tbDelClick() {
  const int row = SelectedRow();
  if (row < 0) return;
  {
    const QSignalBlocker block(lvChannels);
    // Taking the row out hands it to the caller, who must delete it. Its picture stays in the
    // image list, so the slots held by the other rows still fit.
    delete lvChannels->takeTopLevelItem(row);
  }
  // The row that moved up into the gap is selected, or the new last one. Of five rows, deleting
  // row 1 selects row 1 again and deleting row 4 selects row 3. An emptied list has its fields
  // cleared by hand.
  const int count = RowCount();
  if (count > 0)
    SelectRow(row < count ? row : count - 1);
  else
    lvChannelsSelectItem();
}

void TChannWin::tbLoadClick() {
  plat::TOpenDialog dialog;
  dialog.Filter = kListFilter;
  dialog.InitialDir = ToQ(plat::FromFsPath(plat::ToFsPath(Ini.DirOfData)));
  if (!dialog.Execute(this)) return;
  // The old rows go only after a file was chosen; a cancelled dialog leaves them untouched.
  // Loading changes the window alone: the program's own list is written by OK.
  DisposeChannels();
  ReadChannels(FromQ(dialog.FileName));
  if (RowCount() > 0) SelectRow(0);
}

void TChannWin::tbSaveClick() {
  plat::TSaveDialog dialog;
  dialog.Filter = kListFilter;
  dialog.InitialDir = ToQ(plat::FromFsPath(plat::ToFsPath(Ini.DirOfData)));
  dialog.FileName = QStringLiteral("channel.chl");
  if (!dialog.Execute(this)) return;
  std::string fileName = FromQ(dialog.FileName);
  if (Extension(fileName).empty()) fileName += ".chl";
  std::vector<TChannelRow> rows = Rows();
  // A list that fails the check is not written, and the window stays open with the row at fault
  // selected.
  if (!CheckRows(rows)) return;
  if (!WriteChannels(fileName)) plat::ShowWriteError(ToQ(fileName), this);
}

void TChannWin::tbSelAllClick() {
  // Each tick that changes reports its item, and the handler connected in the constructor updates
  // the count.
  for (int i = 0; i < RowCount(); ++i) lvChannels->topLevelItem(i)->setCheckState(0, Qt::Checked);
}

void TChannWin::tbClearSelClick() {
  for (int i = 0; i < RowCount(); ++i) lvChannels->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
}

// Swaps the contents of two rows while the items stay in place, so whatever belongs to a channel
// must be swapped here: texts, tick, record, typed texts and slot. The range test also answers the
// buttons: "up" on row 0 asks for row -1, and with no selection the row itself is -1.
void TChannWin::MoveChannel(int row, int other) {
  if (row < 0 || other < 0 || row >= RowCount() || other >= RowCount()) return;
  TChannelItem* a = ItemOf(lvChannels->topLevelItem(row));
  TChannelItem* b = ItemOf(lvChannels->topLevelItem(other));
  {
    const QSignalBlocker block(lvChannels);
    for (int column = 0; column < 4; ++column) {
      const QString text = a->text(column);
      a->setText(column, b->text(column));
      b->setText(column, text);
    }
    const Qt::CheckState check = a->checkState(0);
    a->setCheckState(0, b->checkState(0));
    b->setCheckState(0, check);
    TChannel temporary;
    CopyChannel(temporary, a->channel);
    CopyChannel(a->channel, b->channel);
    CopyChannel(b->channel, temporary);
    std::swap(a->synonyms, b->synonyms);
    std::swap(a->file, b->file);
    std::swap(a->library, b->library);
    std::swap(a->slot, b->slot);
    a->setIcon(0, Images.Icon(a->slot));
    b->setIcon(0, Images.Icon(b->slot));
  }
  SelectRow(other);
  // Refreshes the fields by hand as well, since the selection sends no signal when it did not
  // move.
  lvChannelsSelectItem();
}

void TChannWin::tbUpClick() { MoveChannel(SelectedRow(), SelectedRow() - 1); }

void TChannWin::tbDnClick() { MoveChannel(SelectedRow(), SelectedRow() + 1); }

// ---- Closing -------------------------------------------------------------------------------

bool TChannWin::CheckSpelling() {
  // Looks at the texts as typed, not at the records, which are already in the code page. The first
  // text that does not fit ends the search, with its row selected before the message names the
  // field.
  for (int i = 0; i < RowCount(); ++i) {
    const TChannelItem* item = ItemOf(lvChannels->topLevelItem(i));
    const std::pair<QString, QString> fields[] = {{QStringLiteral("Название"), item->text(0)},
                                                  {QStringLiteral("Синонимы"), item->synonyms},
                                                  {QStringLiteral("Файл с данными"), item->file},
                                                  {QStringLiteral("Описание"), item->text(3)},
                                                  {kChannelsLogoField, item->library}};
    for (const auto& [label, text] : fields) {
      if (CharsNot1251(text).isEmpty()) continue;
      SelectRow(i);
      plat::CheckSpelling1251(label, QStringLiteral("канала \"%1\"").arg(item->text(0).trimmed()), kChannelsListFile,
                              text, this);
      return false;
    }
  }
  return true;
}

bool TChannWin::CheckRows(const std::vector<TChannelRow>& rows) {
  // Spelling goes first: the rows passed in are already converted, so the checks below would
  // otherwise judge names that differ from those typed.
  if (!CheckSpelling()) return false;
  const TChannelProblem problem = CheckChannelRows(rows);
  if (problem.kind == TChannelProblem::None) return true;
  // The row number is valid only when there is a problem; without one it is -1, hence the return
  // above.
  const QString name = ToQ(rows[static_cast<std::size_t>(problem.row)].name).trimmed();
  QString text;
  switch (problem.kind) {
    case TChannelProblem::BlankName:
      text = QStringLiteral("У канала нет названия. Введите название канала.");
      break;
    case TChannelProblem::MarkedName:
      // The name is trimmed here as in CheckChannelRows, so its first character is the very mark
      // that was refused. Both texts go in with one arg call, which keeps a "%2" inside a name
      // from being filled in.
      text = QStringLiteral("Название канала \"%1\" не может начинаться с символа \"%2\".").arg(name, name.left(1));
      break;
    case TChannelProblem::SameName:
      text = QStringLiteral("Канал с названием \"%1\" уже есть в списке. Введите другое название.").arg(name);
      break;
    case TChannelProblem::UnsafeFile:
      text = QStringLiteral(
                 "Файл с данными канала \"%1\" должен быть простым именем файла: без папок, не "
                 "начинаться с \".\", \"/\" или \"\\\".")
                 .arg(name);
      break;
    case TChannelProblem::SharedFile:
      // The earlier channel is named first, then the one at fault, whose row is selected below.
      text = QStringLiteral("Каналы \"%1\" и \"%2\" используют один файл с данными \"%3\". Укажите другой файл.")
                 .arg(ToQ(rows[static_cast<std::size_t>(problem.other)].name).trimmed(), name,
                      ToQ(rows[static_cast<std::size_t>(problem.row)].channel.FFileName));
      break;
    case TChannelProblem::None:
      break;
  }
  SelectRow(problem.row);
  plat::MessageDlg(text, plat::CaptionWarning(), plat::MsgIcon::Warning, plat::MsgButtons::Ok, 0, this);
  return false;
}

void TChannWin::bOKClick() {
  // Closing comes after both the check and the write. If either fails, the window stays open and
  // the list can be corrected or tried again.
  if (!CheckRows(Rows())) return;
  // The user's edits stay in the window when the file cannot take them.
  if (!WriteChannels(std::string(kChannelFile))) {
    plat::ShowWriteError(ToQ(std::string(kChannelFile)), this);
    return;
  }
  accept();
}
