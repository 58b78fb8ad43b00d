#pragma once
// TAdvFindWin, "Специальный поиск": searches the week the main window shows, over all
// channels, for programmes whose title holds a text, narrowed by channel, day, category and
// favourite level. The search itself is TAdvFind (AdvFind.h), which reads the week through
// the main window's store while that store holds the week, else through a store of its own;
// the window shows its filters, its progress and its results (a model that makes only the
// painted cells, FindResults.h), and hands the result actions to the main window through
// its signals.
#include <QDialog>
#include <QFont>
#include <QIcon>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AdvFind.h"
#include "FindResults.h"

namespace Ui {
class TAdvFindWin;
}
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QTableView;
class TImageList;

// What the window needs of the main window, handed over when it opens.
struct TAdvFindContext {
  TFindWeek Week;    // the shown week, its data package and channel list, kept while open
  TSharedWeek Shared;  // the main window's week in memory, read through while it is the same
  int ShownDay = 0;  // the day the main window shows (0 = Monday)
  // The category list and the levels' key phrases as they are at each run.
  const std::vector<TType>* Types = nullptr;
  const TFavorWords* FavorWords = nullptr;
  const TImageList* ImageTypes = nullptr;  // category and level pictures
  const TImageList* ImageMain = nullptr;   // the day pictures
  // A channel's logo (1..n) as the channel box shows it; may be left empty.
  std::function<QIcon(int channel)> ChannelIcon;
  // The look the main list gives a cell. May be left empty.
  using TLook = TFindCellLook;
  TFindLookOf CellLook;
};

class TAdvFindWin : public QDialog {
  Q_OBJECT
 public:
  // The day picture of Monday in the main picture list; Tuesday is the next one, and so on.
  static constexpr int kFirstDayImage = 29;
  // The result list's columns.
  enum : int {
    colPicture = TFindResultModel::colPicture,
    colChannel = TFindResultModel::colChannel,
    colDay = TFindResultModel::colDay,
    colTime = TFindResultModel::colTime,
    colTitle = TFindResultModel::colTitle,
    ColumnCount = TFindResultModel::ColumnCount
  };

  explicit TAdvFindWin(TAdvFindContext context, QWidget* parent = nullptr);
  ~TAdvFindWin() override;

  // ---- Controls the tests and the main window reach ------------------------------------
  QComboBox* cbText = nullptr;
  QCheckBox* cbChannel = nullptr;
  QComboBox* cmbChannel = nullptr;
  QCheckBox* cbDay = nullptr;
  QComboBox* cmbDay = nullptr;
  QCheckBox* cbType = nullptr;
  QComboBox* cmbType = nullptr;
  QCheckBox* cbFavor = nullptr;
  QComboBox* cmbFavor = nullptr;
  QPushButton* bFind = nullptr;
  QPushButton* bClose = nullptr;
  QTableView* lvResult = nullptr;
  QMenu* pMainList = nullptr;
  QAction* mPRemind = nullptr;
  QAction* mPFavor = nullptr;
  QAction* mPCateg = nullptr;

  // ---- Handlers --------------------------------------------------------------------------
  void FormCreate();
  void cbChannelClick();
  void cbDayClick();
  void cbTypeClick();
  void cbFavorClick();
  void cbTextChange();
  void bFindClick();
  void cmbTypeChange();
  void lvResultColumnClick(int column);
  void lvResultSelectItem();
  void mPRemindClick();
  void mPFavorClick();
  void mPCategClick();

  // ---- State -----------------------------------------------------------------------------
  const TAdvFind& Find() const { return *FFind; }
  const std::vector<TFindRow>& Results() const { return FModel->Rows(); }
  // The texts a result row shows.
  TFindTexts ResultTexts(std::size_t row) const;
  bool Running() const { return FRunning; }
  int SortColumn() const { return FSortColumn; }
  // The texts of the status bar's found-count and activity panels.
  QString FoundText() const;
  QString ActivityText() const;
  // Called at every step of a run, after pending events were handled; for tests that act
  // in the middle of a run.
  std::function<void()> OnRunStep;

 Q_SIGNALS:
  // The result actions: the main window carries them out. The programme is the search's
  // copy, its FDay its day of the shown week and date that day's date; title is the row's
  // title cell (empty for a "***" programme); level is the level the row shows (-1..2).
  void RemindRequested(const TData& programme, TDateTime date);
  void FavorRequested(const std::string& title, int level);
  void CategRequested(const std::string& title);

 protected:
  void done(int result) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  std::unique_ptr<Ui::TAdvFindWin> ui;
  TAdvFindContext FContext;
  // Shared with the result model, which may be asked for cells until Qt deletes it, after
  // this window's own members are gone.
  std::shared_ptr<TAdvFind> FFind;
  TFindResultModel* FModel = nullptr;
  std::size_t FFoundCount = 0;
  std::size_t FFoundShown = 0;
  std::vector<std::string> FHistory;
  int FSortColumn = -1;
  int FLastType = 0;
  bool FRunning = false;
  bool FCloseAfterRun = false;
  int FCloseResult = QDialog::Rejected;
  QLabel* FFoundPanel = nullptr;
  QProgressBar* FProgress = nullptr;
  QLabel* FActivityPanel = nullptr;

  void FillFilters();
  void FillHistory();
  void ShowFound();
  const TFindRow* SelectedResult() const;
  TFindHooks Hooks();
  void ProcessMessages();
};
