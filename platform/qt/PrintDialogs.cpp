/*
 * Runs a print or page set-up dialog, or lets an installed answerer decide in its place, and puts
 * the outcome into the caller's QPrinter. Both Exec functions go through PrintDialogService::Run,
 * which asks the answerer first and reaches the real dialog only when there is none and real
 * dialogs are allowed. ScopedPrintDialogAnswers installs an answerer that works through a queue
 * and puts the previous one back when it ends.
 */
#include "PrintDialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>

#include "MessageBox.h"

namespace plat {

namespace {

// An empty function here means that no answerer is installed. Being a local static, it is
// constructed on first use, whichever caller comes first.
PrintDialogAnswerer& CurrentPrintAnswerer() {
  static PrintDialogAnswerer answerer;
  return answerer;
}

bool RunRealPrintDialog(PrintDialogRequest::Kind kind, QPrinter& printer, QWidget* parent) {
  if (kind == PrintDialogRequest::Kind::PageSetup) {
    QPageSetupDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
  }
  // Left to itself the dialog takes whatever follows the name's last dot for an extension and
  // puts ".pdf" in its place, which cuts a title that ends in a date.
  const QPrinter::OutputFormat format = printer.outputFormat();
  const QString before = printer.outputFileName();
  // QPrinter switches to PDF output by itself when given a name ending in ".pdf", hence the format
  // is put back below, both before the dialog and after a cancel. The old name counts as the last
  // file only if the printer was already writing PDF.
  printer.setOutputFileName(ProposedPdfFile(printer.docName(), format == QPrinter::PdfFormat ? before : QString()));
  // The name alone must not make the dialog offer the file before the printer.
  if (format != QPrinter::PdfFormat) printer.setOutputFormat(format);
  QPrintDialog dialog(&printer, parent);
  if (dialog.exec() == QDialog::Accepted) return true;
  printer.setOutputFileName(before);
  if (format != QPrinter::PdfFormat) printer.setOutputFormat(format);
  return false;
}

}  // namespace

QString ProposedPdfFile(const QString& docName, const QString& lastFile) {
  QString folder;
  if (!lastFile.isEmpty()) {
    folder = QFileInfo(lastFile).absolutePath();
  } else {
    const QString home = QDir::homePath();
    const QString current = QDir::currentPath();
    // The added slash keeps a sibling out: with home /home/u, the folder /home/u2/docs does not
    // count as inside it.
    folder = current == home || current.startsWith(home + QLatin1Char('/')) ? current : home;
  }
  QString name = docName.isEmpty() ? QStringLiteral("print") : docName;
  // A slash left in the name would be read as a folder. "Plan 3/4" with the last file
  // /data/old.pdf gives /data/Plan 3-4.pdf.
  name.replace(QLatin1Char('/'), QLatin1Char('-'));
  return QDir(folder).filePath(name + QStringLiteral(".pdf"));
}

PrintDialogAnswerer PrintDialogService::SetAnswerer(PrintDialogAnswerer answerer) {
  return std::exchange(CurrentPrintAnswerer(), std::move(answerer));
}

bool PrintDialogService::HasAnswerer() { return static_cast<bool>(CurrentPrintAnswerer()); }

bool PrintDialogService::Run(PrintDialogRequest::Kind kind, QPrinter& printer, QWidget* parent) {
  PrintDialogRequest request;
  request.kind = kind;
  request.docName = printer.docName();
  request.parent = parent;
  if (PrintDialogAnswerer& answerer = CurrentPrintAnswerer()) {
    // A copy, so an answerer that replaces itself while answering stays alive meanwhile.
    const PrintDialogAnswerer current = answerer;
    const PrintDialogAnswer answer = current(request);
    if (!answer.accepted) return false;
    // An accepted answer without a file name keeps the printer's present output; the orientation
    // is applied either way.
    if (!answer.pdfFile.isEmpty()) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(answer.pdfFile);
    }
    if (answer.orientation) printer.setPageOrientation(*answer.orientation);
    return true;
  }
  if (!RealDialogsAllowed()) {
    AbortUnansweredDialog(kind == PrintDialogRequest::Kind::PageSetup ? "a printer set-up dialog would be shown"
                                                                       : "a print dialog would be shown",
                          request.docName);
  }
  return RunRealPrintDialog(kind, printer, parent);
}

bool ExecPrintDialog(QPrinter& printer, QWidget* parent) {
  return PrintDialogService::Run(PrintDialogRequest::Kind::Print, printer, parent);
}

bool ExecPageSetupDialog(QPrinter& printer, QWidget* parent) {
  return PrintDialogService::Run(PrintDialogRequest::Kind::PageSetup, printer, parent);
}

ScopedPrintDialogAnswers::ScopedPrintDialogAnswers(std::vector<PrintDialogAnswer> answers)
    : answers_(std::move(answers)) {
  // The lambda holds this object's address, which is why the class cannot be copied. Nested
  // objects must end in reverse order, or an answerer of a destroyed one would be put back.
  previous_ = PrintDialogService::SetAnswerer([this](const PrintDialogRequest& request) {
    requests_.push_back(request);
    // The request is recorded even when no answer is left. next_ then stays put, so an answer
    // queued later serves the next dialog.
    if (next_ >= answers_.size()) return PrintDialogAnswer{};
    return answers_[next_++];
  });
}

ScopedPrintDialogAnswers::~ScopedPrintDialogAnswers() { PrintDialogService::SetAnswerer(std::move(previous_)); }

}  // namespace plat
