// The searches of the main window: finding a text among the titles of the list, and the
// advanced search over the whole shown week.
#include <QAction>
#include <QComboBox>
#include <QPointer>
#include <QTableView>

#include "AdvFindWin.h"
#include "ChannelBox.h"
#include "FindText.h"
#include "MainWin.h"
#include "MessageBox.h"
#include "ProgrammeList.h"
#include "QtText.h"
#include "SearchWin.h"
#include "TextRoutines.h"

// ---- Find text --------------------------------------------------------------------------------

void TMainWin::mSearchFindClick() {
  if (!SearchWin) return;
  // The title is taken before the dialog opens; with no row selected the text is set to empty
  // rather than left from the last search.
  const std::optional<TPhraseRow> row = SelectedPhraseRow();
  SearchWin->SetText(row ? StripTitleQuotes(row->Title) : std::string());
  SearchWin->cbTextChange();
  SearchWin->setWindowModality(Qt::ApplicationModal);
  if (SearchWin->exec() == QDialog::Accepted) SearchText();
}

void TMainWin::mSearchAgainClick() { SearchText(); }

// Serves both the dialog and the repeat command, so text, options, rows and starting point are
// read afresh on each call. An empty text ends it silently, without the not-found message.
void TMainWin::SearchText() {
  if (!SearchWin) return;
  const std::string text = SearchWin->Text();
  if (text.empty()) return;
  const std::vector<TRow>& rows = FModel->RowIndices();
  const TDayList& list = FStore.FDayList;
  const QModelIndex focused = lvData->currentIndex();
  // FindTextRow knows the list only through a row count, the current row (-1 for none) and a
  // function returning a row's title.
  const int row = FindTextRow(static_cast<int>(rows.size()), focused.isValid() ? focused.row() : -1, text,
                              SearchWin->Options(), [&](int r) {
                                // A row number is a place in the displayed order, FDataIndex a
                                // place in the day list: if row 5 holds 12, the title is
                                // list.Data(12). An index outside the list gives an empty title.
                                const int index = rows[static_cast<std::size_t>(r)].Data.FDataIndex;
                                if (index < 0 || static_cast<std::size_t>(index) >= list.Count()) return std::string();
                                return list.Data(static_cast<std::size_t>(index)).FTitle;
                              });
  if (row < 0) {
    plat::ShowMessage(ToQ(NotFoundText(text)), this);
    return;
  }
  SelectRow(row);
  lvData->scrollTo(FModel->index(row, 0));
  lvData->setFocus();
}

// ---- The advanced search ----------------------------------------------------------------------

TAdvFindWin* TMainWin::AdvFindWindow() const { return static_cast<TAdvFindWin*>(FAdvFindWin.data()); }

void TMainWin::mSearchAdvClick() { AdvFind(std::string()); }

void TMainWin::mPAdvFindClick() {
  const std::optional<TPhraseRow> row = SelectedPhraseRow();
  AdvFind(row ? row->Title : std::string());
}

// Blocks in exec until the search window closes. The context holds pointers to members of this
// window and functions capturing it, so the search window must not outlive it.
void TMainWin::AdvFind(const std::string& text) {
  if (FAdvFindWin) return;
  TAdvFindContext context;
  context.Week.DirOfData = Ini.DirOfData;
  context.Week.WeekDates = FNav.WeekDates();
  context.Week.Channels = FChannels;
  // The search reads through the week the window holds while the window still shows that
  // week of that package; after a switch it reads what it was opened on by itself.
  context.Shared.Store = &FStore;
  context.Shared.Channels = &FChannels;
  // The folder and first date are copied at opening, while Ini and FNav are asked on each call, so
  // the answer follows every later switch, back as well as away.
  context.Shared.HoldsWeek = [this, dir = context.Week.DirOfData, monday = context.Week.WeekDates[0]] {
    return Ini.DirOfData == dir && FNav.WeekDates()[0] == monday;
  };
  context.ShownDay = FNav.ShownDay();
  context.Types = &FTypeList;
  context.FavorWords = &FFavorWords;
  context.ImageTypes = &FImageTypes;
  context.ImageMain = &FImageMain;
  context.ChannelIcon = [this](int channel) {
    const QPixmap picture = cbChannel->Picture(channel);
    return picture.isNull() ? QIcon() : QIcon(picture);
  };
  // Uses the same two functions as the list's delegate, so a programme looks alike in both
  // windows.
  context.CellLook = [this](const QFont& base, int level, bool hasNotes, bool titleCell) {
    const TCellLook look = DataDrawSubItem(level, hasNotes, titleCell, FFavorStyle, FNoteStyle);
    return TAdvFindContext::TLook{LookFont(base, look), look.Background, look.FontColor};
  };

  QPointer<TAdvFindWin> win = new TAdvFindWin(std::move(context), this);
  FAdvFindWin = win;
  connect(win, &TAdvFindWin::FavorRequested, this,
          [this](const std::string& title, int level) { AddToFavorit(TPhraseRow{title, level}); });
  // The reminder takes the programme's own day of the searched week, not the shown day.
  connect(win, &TAdvFindWin::RemindRequested, this,
          [this](const TData& programme, TDateTime) { AddToRemind(programme, std::string(), true); });
  connect(win, &TAdvFindWin::CategRequested, this,
          [this](const std::string& title) { AddToCateg(TPhraseRow{title, -1}); });
  win->cbText->setEditText(ToQ(text));
  win->cbTextChange();
  win->setWindowModality(Qt::ApplicationModal);
  win->exec();
  // A QPointer turns null if its window was destroyed while exec ran, and deleting null does
  // nothing, so there is no double delete.
  delete win;
}
