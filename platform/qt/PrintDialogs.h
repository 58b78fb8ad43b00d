#pragma once
// The print and printer set-up dialogs, each run through one service that tests answer in
// place of the user (the same rule as the message boxes and file dialogs: with no answerer
// on the offscreen platform a dialog aborts the process instead of waiting for a click).
#include <QPageLayout>
#include <QString>
#include <cstddef>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QPrinter;
class QWidget;

namespace plat {

struct PrintDialogRequest {
  enum class Kind { Print, PageSetup };
  Kind kind = Kind::Print;
  QString docName;  // the document the printer is to print
  QWidget* parent = nullptr;
};

struct PrintDialogAnswer {
  PrintDialogAnswer() = default;
  PrintDialogAnswer(bool accepted_, QString pdfFile_ = QString(),
                    std::optional<QPageLayout::Orientation> orientation_ = std::nullopt)
      : accepted(accepted_), pdfFile(std::move(pdfFile_)), orientation(orientation_) {}

  bool accepted = false;
  // When accepted and not empty: the printer writes a PDF file of that name instead of
  // printing on paper.
  QString pdfFile;
  // When accepted and set: the page orientation chosen in the dialog.
  std::optional<QPageLayout::Orientation> orientation;
};

// Stands in for the user: sees each dialog and returns what was chosen.
using PrintDialogAnswerer = std::function<PrintDialogAnswer(const PrintDialogRequest&)>;

class PrintDialogService {
 public:
  // Replaces the real dialogs; an empty function restores them. Returns the previous one.
  static PrintDialogAnswerer SetAnswerer(PrintDialogAnswerer answerer);
  static bool HasAnswerer();
  // Runs one dialog (answerer or real dialog) for the printer; true when confirmed, the
  // printer then set as chosen.
  static bool Run(PrintDialogRequest::Kind kind, QPrinter& printer, QWidget* parent);
};

// The file the print dialog proposes for printing into a PDF file: the document's whole
// name with ".pdf" after it (a "/" in the name becomes "-"), in the folder of the PDF file
// last written (lastFile), else in the current folder when it lies in the home folder, else
// in the home folder.
QString ProposedPdfFile(const QString& docName, const QString& lastFile);

// The print dialog: true to print with the printer as chosen. Printing into a file proposes
// ProposedPdfFile; a cancelled dialog leaves the printer as it was.
bool ExecPrintDialog(QPrinter& printer, QWidget* parent = nullptr);
// The printer set-up dialog (paper, orientation, margins): true when confirmed.
bool ExecPageSetupDialog(QPrinter& printer, QWidget* parent = nullptr);

// Answers every dialog for the life of the object and keeps what was asked: each request
// in order, answered with the next queued answer, or cancelled when the queue is empty.
// The answerer in place before is restored afterwards.
class ScopedPrintDialogAnswers {
 public:
  explicit ScopedPrintDialogAnswers(std::vector<PrintDialogAnswer> answers = {});
  ~ScopedPrintDialogAnswers();
  ScopedPrintDialogAnswers(const ScopedPrintDialogAnswers&) = delete;
  ScopedPrintDialogAnswers& operator=(const ScopedPrintDialogAnswers&) = delete;

  void Queue(PrintDialogAnswer answer) { answers_.push_back(std::move(answer)); }
  const std::vector<PrintDialogRequest>& Requests() const { return requests_; }

 private:
  std::vector<PrintDialogAnswer> answers_;
  std::size_t next_ = 0;
  std::vector<PrintDialogRequest> requests_;
  PrintDialogAnswerer previous_;
};

}  // namespace plat
