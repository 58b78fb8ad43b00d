#pragma once
// TConvertInfoWin, "Информация о конверторе": the selected converter's name, version and
// author, and its description file (rich text or plain text), which the user can print.
#include <QDialog>
#include <memory>
#include <string>

#include "RtfReader.h"

class QPrinter;
class QTextDocument;
class TOBJConvertInfo;

namespace Ui {
class TConvertInfoWin;
}

class TConvertInfoWin : public QDialog {
  Q_OBJECT

 public:
  explicit TConvertInfoWin(QWidget* parent = nullptr);
  ~TConvertInfoWin() override;

  void FormCreate();
  // Fills the window from a converter's record: its texts and its description.
  void ShowInfo(const TOBJConvertInfo& Info);
  // The description file InfoFile (or, when empty, the module's name with ".txt") from the
  // module's folder: an RTF file formatted, another one as plain text. Without a
  // description the window has no description box and keeps a fixed height. A file larger
  // than 1 MB is refused with a message and shows as one that could not be loaded.
  void LoadDescription(const std::string& InfoFile);
  void bPrintClick();
  void bCloseClick();

  bool DescriptionShown() const;
  QTextDocument* Description() const;

 private:
  std::string FInfoFileName;
  // The form (ConvertInfo.ui): gbInfo with stName, stVersion and stAuthor, gbDescription
  // with mText, bPrint and bClose.
  std::unique_ptr<Ui::TConvertInfoWin> ui;
};

// The reader's document as a Qt text document (replacing what the document held).
void FillTextDocument(QTextDocument& document, const TRtfDocument& rtf);
// Lays the document out on the printer's pages and prints them as one job; false when the
// printer could not be opened or a page could not be started.
bool PrintTextDocument(const QTextDocument& document, QPrinter& printer);
