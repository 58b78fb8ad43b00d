// The yardstick of the start-up benchmark: the least a Qt program with a main window, a menu,
// a tool bar and a filled list costs from exec to its first painted list, on the same display
// and measured the same way as the program (it prints the same "first-list" line once the
// list has painted, then ends). Argument: the number of rows (default 400).
#include <QAbstractTableModel>
#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

class TRows final : public QAbstractTableModel {
 public:
  explicit TRows(int rows) : rows_(rows) {}
  int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : rows_; }
  int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 3; }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
      case 0: return QStringLiteral("%1:%2").arg(6 + index.row() / 20 % 18).arg(index.row() % 4 * 15, 2, 10, QLatin1Char('0'));
      case 1: return QStringLiteral("Канал %1").arg(index.row() % 40 + 1);
      default: return QStringLiteral("Передача номер %1").arg(index.row() + 1);
    }
  }

 private:
  int rows_;
};

// Says when the list has first reached the screen, then ends the program.
class TFirstPaint final : public QObject {
 public:
  explicit TFirstPaint(QTableView* list) : list_(list) { list->viewport()->installEventFilter(this); }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!done_ && watched == list_->viewport() && event->type() == QEvent::Paint) {
      done_ = true;
      QTimer::singleShot(0, this, [this] {
        timespec now{};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        std::printf("first-list %lld rows %d\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec,
                    list_->model()->rowCount());
        std::fflush(stdout);
        QCoreApplication::quit();
      });
    }
    return false;
  }

 private:
  QTableView* list_;
  bool done_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int rows = argc > 1 ? std::atoi(argv[1]) : 400;
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Bare"));
  window.resize(780, 560);
  const char* const menus[] = {"Файл", "Вид", "День", "Справка"};
  for (const char* name : menus) {
    QMenu* menu = window.menuBar()->addMenu(QString::fromUtf8(name));
    for (int i = 1; i <= 6; ++i) menu->addAction(QStringLiteral("Пункт %1").arg(i));
  }
  QToolBar* bar = window.addToolBar(QStringLiteral("Tools"));
  const QStyle::StandardPixmap icons[] = {QStyle::SP_DialogOpenButton, QStyle::SP_DialogSaveButton,
                                          QStyle::SP_ArrowLeft, QStyle::SP_ArrowRight, QStyle::SP_BrowserReload};
  for (QStyle::StandardPixmap icon : icons) bar->addAction(window.style()->standardIcon(icon), QString());
  auto* list = new QTableView(&window);
  TRows model(rows);
  list->setModel(&model);
  list->verticalHeader()->hide();
  list->horizontalHeader()->setStretchLastSection(true);
  window.setCentralWidget(list);
  window.statusBar()->showMessage(QStringLiteral("Готово"));
  TFirstPaint report(list);
  window.show();
  return QApplication::exec();
}
