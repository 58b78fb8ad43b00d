// The print and printer set-up dialogs answered in place of the user: what is asked, what a
// confirmed answer does to the printer, and that a cancelled or unanswered one prints nothing.
#include "PrintDialogs.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <filesystem>

#include <gtest/gtest.h>

#include "RealDialog.h"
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

// Printing into a file proposes the document's whole name: a week's title ends in a date,
// whose last part is no extension to be replaced.
TEST_F(PrintDialogsTest, APdfFileTakesTheDocumentsWholeName) {
  const QString week = QStringLiteral("ТВ программа (14.12.2026 – 20.12.2026)");
  struct Case {
    QString docName;
    QString lastFile;
    QString expected;  // the whole path, or only the file's name when no file was written before
  };
  const Case cases[] = {
      {week, QString(), week + QStringLiteral(".pdf")},
      {week, QStringLiteral("/srv/out/ТВ программа (07.12.2026 – 13.12.2026).pdf"), QStringLiteral("/srv/out/") + week + QStringLiteral(".pdf")},
      {QStringLiteral("Отчёт v1.2"), QStringLiteral("/srv/out/a.pdf"), QStringLiteral("/srv/out/Отчёт v1.2.pdf")},
      {QStringLiteral("Неделя 1/2"), QStringLiteral("/srv/a.pdf"), QStringLiteral("/srv/Неделя 1-2.pdf")},
      {QString(), QString(), QStringLiteral("print.pdf")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.docName.toStdString());
    const QString proposed = ProposedPdfFile(c.docName, c.lastFile);
    EXPECT_EQ(c.lastFile.isEmpty() ? QFileInfo(proposed).fileName() : proposed, c.expected);
  }

  // The real dialog shows it; cancelled, it leaves the printer as it was.
  const AllowRealDialogs allow;
  QPrinter printer;
  printer.setDocName(week);
  const QString before = printer.outputFileName();
  QString shown;
  const WhenShown<QPrintDialog> look([&](QPrintDialog* dialog) {
    if (auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename"))) shown = file->text();
    dialog->reject();
  });
  EXPECT_FALSE(ExecPrintDialog(printer));
  EXPECT_TRUE(look.Acted());
  EXPECT_EQ(QFileInfo(shown).fileName(), week + QStringLiteral(".pdf"));
  EXPECT_EQ(printer.outputFileName(), before);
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
