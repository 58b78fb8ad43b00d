// The print and printer set-up dialogs answered in place of the user: what is asked, what a
// confirmed answer does to the printer, and that a cancelled or unanswered one prints nothing.
#include "PrintDialogs.h"

#include <QPainter>
#include <QPrinter>
#include <filesystem>

#include <gtest/gtest.h>

#include "TempDir.h"

using namespace plat;

namespace {

class PrintDialogsTest : public IsolatedTest {};

TEST_F(PrintDialogsTest, AnswersAreTakenInTurnAndConfirmedOnesPrintIntoTheirFile) {
  const QString pdf = QString::fromStdString((dir_.path() / "week.pdf").string());
  struct Case {
    PrintDialogRequest::Kind kind;
    PrintDialogAnswer answer;
    bool confirmed;
    bool toPdf;
  };
  const Case cases[] = {
      {PrintDialogRequest::Kind::Print, {true, pdf}, true, true},
      {PrintDialogRequest::Kind::PageSetup, {true, QString()}, true, false},
      {PrintDialogRequest::Kind::Print, {false, pdf}, false, false},
  };
  ScopedPrintDialogAnswers answers;
  for (const Case& c : cases) answers.Queue(c.answer);
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n);
    QPrinter printer;
    printer.setDocName(QStringLiteral("Неделя %1").arg(n));
    const bool confirmed = c.kind == PrintDialogRequest::Kind::Print ? ExecPrintDialog(printer) : ExecPageSetupDialog(printer);
    EXPECT_EQ(confirmed, c.confirmed);
    EXPECT_EQ(printer.outputFormat() == QPrinter::PdfFormat && printer.outputFileName() == pdf, c.toPdf);
    ASSERT_EQ(answers.Requests().size(), static_cast<std::size_t>(n + 1));
    EXPECT_EQ(answers.Requests().back().kind, c.kind);
    EXPECT_EQ(answers.Requests().back().docName, QStringLiteral("Неделя %1").arg(n));
    ++n;
  }

  // Past the queue every dialog is cancelled.
  QPrinter printer;
  EXPECT_FALSE(ExecPrintDialog(printer));
  EXPECT_EQ(answers.Requests().size(), 4u);
}

TEST_F(PrintDialogsTest, APrinterSetToTheAnsweredFileReallyWritesIt) {
  const std::filesystem::path pdf = dir_.path() / "out.pdf";
  ScopedPrintDialogAnswers answers({{true, QString::fromStdString(pdf.string())}});
  QPrinter printer;
  ASSERT_TRUE(ExecPrintDialog(printer));
  QPainter painter;
  ASSERT_TRUE(painter.begin(&printer));
  painter.drawText(QPoint(100, 100), QStringLiteral("Программа передач"));
  ASSERT_TRUE(painter.end());
  ASSERT_TRUE(std::filesystem::exists(pdf));
  EXPECT_GT(std::filesystem::file_size(pdf), 0u);
}

TEST_F(PrintDialogsTest, AnAnswererOfTheTestIsRestoredWhenANestedOneEnds) {
  EXPECT_FALSE(PrintDialogService::HasAnswerer());
  ScopedPrintDialogAnswers outer({{true, QString()}, {true, QString()}});
  {
    ScopedPrintDialogAnswers inner;
    QPrinter printer;
    EXPECT_FALSE(ExecPrintDialog(printer));
    EXPECT_EQ(inner.Requests().size(), 1u);
  }
  QPrinter printer;
  EXPECT_TRUE(ExecPageSetupDialog(printer));
  EXPECT_EQ(outer.Requests().size(), 1u);
}

}  // namespace
