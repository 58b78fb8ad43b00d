#include "PrintDialogs.h"

#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>

#include "MessageBox.h"

namespace plat {

namespace {

PrintDialogAnswerer& CurrentPrintAnswerer() {
  static PrintDialogAnswerer answerer;
  return answerer;
}

bool RunRealPrintDialog(PrintDialogRequest::Kind kind, QPrinter& printer, QWidget* parent) {
  if (kind == PrintDialogRequest::Kind::PageSetup) {
    QPageSetupDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
  }
  QPrintDialog dialog(&printer, parent);
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace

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
  previous_ = PrintDialogService::SetAnswerer([this](const PrintDialogRequest& request) {
    requests_.push_back(request);
    if (next_ >= answers_.size()) return PrintDialogAnswer{};
    return answers_[next_++];
  });
}

ScopedPrintDialogAnswers::~ScopedPrintDialogAnswers() { PrintDialogService::SetAnswerer(std::move(previous_)); }

}  // namespace plat
