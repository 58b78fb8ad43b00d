#include "QtLocale.h"

#include <QCoreApplication>
#include <QLocale>
#include <QPointer>
#include <QTranslator>
#include <cstring>

#include "MessageBox.h"

namespace plat {

namespace {

// The kinds of entry a file dialog's list names. Qt moved them to a context of their own,
// which its Russian translation file does not have yet.
class TFileKindTexts : public QTranslator {
 public:
  using QTranslator::QTranslator;

  QString translate(const char* context, const char* sourceText, const char* disambiguation,
                    int n) const override {
    if (context == nullptr || sourceText == nullptr || std::strcmp(context, "QAbstractFileIconProvider") != 0)
      return QTranslator::translate(context, sourceText, disambiguation, n);
    static const struct {
      const char* english;
      const char16_t* russian;
    } texts[] = {
        {"Folder", u"Папка"},   {"File", u"Файл"},         {"%1 File", u"Файл %1"},
        {"Drive", u"Диск"},     {"Shortcut", u"Ярлык"},    {"Unknown", u"Неизвестно"},
    };
    for (const auto& t : texts)
      if (std::strcmp(sourceText, t.english) == 0) return QString::fromUtf16(t.russian);
    return {};
  }
  bool isEmpty() const override { return false; }
};

}  // namespace

void UseRussianLocale() {
  QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
  InstallQtTranslator();
  static QPointer<TFileKindTexts> kinds;
  if (kinds) return;
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return;
  kinds = new TFileKindTexts(app);
  QCoreApplication::installTranslator(kinds);
}

}  // namespace plat
