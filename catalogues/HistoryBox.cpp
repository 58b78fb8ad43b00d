#include "HistoryBox.h"

#include <QComboBox>
#include <QCompleter>
#include <QIdentityProxyModel>
#include <QLineEdit>

#include "QtText.h"

namespace {

// The role under which the history entries are compared with what is typed.
constexpr int kFoldedRole = Qt::UserRole + 77;

// The box's entries with their folded letter case under kFoldedRole.
class TFoldedHistory final : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;
  QVariant data(const QModelIndex& index, int role) const override {
    if (role == kFoldedRole) return QIdentityProxyModel::data(index, Qt::DisplayRole).toString().toCaseFolded();
    return QIdentityProxyModel::data(index, role);
  }
};

// Completes ignoring letter case by comparing folded texts, while telling the box that it
// compares exactly: the box takes the completer's sense of case for finding the entry that
// replaces the text when editing ends, and an exact comparison finds only the text itself.
class TFoldingCompleter final : public QCompleter {
 public:
  TFoldingCompleter(QAbstractItemModel* model, QObject* parent) : QCompleter(model, parent) {
    setCompletionRole(kFoldedRole);
    setCaseSensitivity(Qt::CaseSensitive);
    setCompletionMode(QCompleter::InlineCompletion);
  }
  QStringList splitPath(const QString& path) const override { return {path.toCaseFolded()}; }
  QString pathFromIndex(const QModelIndex& index) const override {
    return index.data(Qt::DisplayRole).toString();
  }
};

}  // namespace

void CompleteFromHistory(QComboBox* box) {
  auto* folded = new TFoldedHistory(box);
  folded->setSourceModel(box->model());
  box->setCompleter(new TFoldingCompleter(folded, box));
}

void FillHistoryBox(QComboBox* box, const std::vector<std::string>& history) {
  const QString typed = box->currentText();
  const QSignalBlocker block(box);
  box->clear();
  for (const std::string& text : history) box->addItem(ToQ(text));
  box->setCurrentIndex(-1);
  box->setEditText(typed);
}
