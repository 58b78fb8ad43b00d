// The channel list editor, opened by its menu command in the real main window and driven
// through its controls by name.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QTreeWidget>
#include <filesystem>

#include "Channels.h"
#include "EditorsFixture.h"
#include "FileDialogs.h"
#include "MessageBox.h"
#include "QtText.h"

// The tests rely on the fixture's list of four channels: Ясень in row 0, Берёза in row 1 with a
// shift of 60 and a comma in its description, Осина in row 2 switched off, and Клён in row 3.
// Changing that list breaks the row numbers and counts used below.
class ChannWinTest : public EditorsTest {};

// The result lists the characters in order of first appearance. One beyond the first plane, such
// as 😀, takes two QChars in a QString but must come back as one entry, not as two halves.
TEST(CharsNot1251, NamesEachMissingCharacterOnce) {
  struct Case {
    const char* text;
    QStringList missing;
  } const cases[] = {
      {"Первый канал № 1 «Лес» — € ё", {}},
      {"", {}},
      {"a ✓ b ✓ ♫", {QStringLiteral("✓"), QStringLiteral("♫")}},
      {"😀 и 😀", {QStringLiteral("😀")}},
      {"Ω ß", {QStringLiteral("Ω"), QStringLiteral("ß")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(CharsNot1251(QString::fromUtf8(c.text)), c.missing);
    // What it leaves out is exactly what the list file would get wrong.
    if (c.missing.isEmpty()) {
      EXPECT_EQ(ToQ(FromQ(QString::fromUtf8(c.text))), QString::fromUtf8(c.text));
    }
  }
}

TEST_F(ChannWinTest, AddedChannelIsWrittenAndTheBoxKeepsItsPlace) {
  auto win = NewMainWin();
  auto* box = Child<QComboBox>(win.get(), "cbChannel");
  // The box holds one entry before the switched-on channels, so Берёза, row 1 in the editor, is at
  // index 2 here.
  box->setCurrentIndex(2);  // Берёза
  ASSERT_GE(RowOf(*win, "Лесные новости"), 0);

  // The answer is set up before the command is triggered, since the lambda has to work the editor
  // while it is open. The checks after trigger() look at what the closed editor left behind.
  AnswerNext<TChannWin>([](TChannWin& editor) {
    // The label gives all rows, then the switched-on ones: four channels with Осина off.
    EXPECT_EQ(Child<QLabel>(&editor, "stCount")->text(), QStringLiteral("4/3"));
    Child<QToolButton>(&editor, "tbAdd")->click();
    // The proposed number is the count of rows before the new one is added.
    EXPECT_EQ(Child<QLineEdit>(&editor, "eName")->text(), QStringLiteral("channel4"));
    EXPECT_EQ(Child<QLineEdit>(&editor, "eFile")->text(), QStringLiteral("channel4.vdg"));
    Child<QLineEdit>(&editor, "eName")->setText(QStringLiteral("Дуб = старый"));
    Child<QLineEdit>(&editor, "eFile")->setText(QStringLiteral("dub"));
    Child<QLineEdit>(&editor, "eDescription")->setText(QStringLiteral("Вековой, могучий"));
    Child<QLineEdit>(&editor, "edT")->setText(QStringLiteral("-30"));
    Child<QCheckBox>(&editor, "cbIgnor")->setChecked(true);
    Child<QPushButton>(&editor, "bOK")->click();
  });
  Child<QAction>(win.get(), "mOptionsChannels")->trigger();

  // The name and the description are typed plainly and must be escaped on saving: "=" in the name
  // becomes "\=" and "," in the description "\,". The searched text starts with the line break
  // before the row, so a match can only begin at the start of a line. The rows nobody touched are
  // checked as well, to show that saving the whole list leaves them as they were.
  const std::string bytes = Bytes("Data/Default/channel.chl");
  EXPECT_NE(bytes.find(W(";Channels List\r\n")), std::string::npos);
  EXPECT_NE(bytes.find(W("\r\nБерёза = bereza.vdg,, 60,, Лесной\\, канал\r\n")), std::string::npos);
  EXPECT_NE(bytes.find(W("\r\n@Осина = osina.vdg\r\n")), std::string::npos);
  EXPECT_NE(bytes.find(W("\r\nДуб \\= старый = dub.vdg,, -30, 1, Вековой\\, могучий\r\n")), std::string::npos);

  ASSERT_EQ(box->count(), 5);
  EXPECT_EQ(box->itemText(4), QStringLiteral("Дуб = старый"));
  // The new channel joins at the end as item 4, so the selection stays on Берёза and its
  // programmes are still listed.
  EXPECT_EQ(box->currentIndex(), 2);
  EXPECT_GE(RowOf(*win, "Лесные новости"), 0);
}

TEST_F(ChannWinTest, CancelLeavesTheFileAndTheBox) {
  const std::string before = Bytes("Data/Default/channel.chl");
  auto win = NewMainWin();
  AnswerNext<TChannWin>([](TChannWin& editor) {
    // Both a removal and an addition are pending when Cancel is pressed, so the byte comparison
    // would catch either one being saved.
    Child<QToolButton>(&editor, "tbDel")->click();
    Child<QToolButton>(&editor, "tbAdd")->click();
    Child<QPushButton>(&editor, "bCancel")->click();
  });
  Child<QAction>(win.get(), "mOptionsChannels")->trigger();
  EXPECT_EQ(Bytes("Data/Default/channel.chl"), before);
  EXPECT_EQ(Child<QComboBox>(win.get(), "cbChannel")->count(), 4);
}

TEST_F(ChannWinTest, DeletingEveryRowKeepsTheOldList) {
  const std::string before = Bytes("Data/Default/channel.chl");
  auto win = NewMainWin();
  AnswerNext<TChannWin>([](TChannWin& editor) {
    while (editor.RowCount() > 0) Child<QToolButton>(&editor, "tbDel")->click();
    // OK on an empty list closes the editor without writing: the file keeps its bytes and the box
    // its four entries.
    Child<QPushButton>(&editor, "bOK")->click();
  });
  Child<QAction>(win.get(), "mOptionsChannels")->trigger();
  EXPECT_EQ(Bytes("Data/Default/channel.chl"), before);
  EXPECT_EQ(Child<QComboBox>(win.get(), "cbChannel")->count(), 4);
}

TEST_F(ChannWinTest, OkRefusesAListThatWouldLoseOrMixUpChannels) {
  struct Case {
    const char* label;
    int row;
    const char* field;
    const char* text;
    const char* said;  // a part of the message
  };
  // The row says which channel is selected before the text is typed, and each text breaks one
  // rule. "ясень" and "YASEN.vdg" clash with row 0 although the letter case differs. In the
  // message about missing signs a character is named once, however often it was typed: "Лес ♫ и ✓
  // ♫" gives two entries. A sign beyond the first plane is reported by its full code point, not by
  // its two halves.
  const Case cases[] = {
      {"name typed twice", 3, "eName", "ясень", "уже есть"},
      {"name cleared", 0, "eName", "", "нет названия"},
      {"comment name", 0, "eName", ";Ясень", "не может начинаться"},
      {"file of another channel", 3, "eFile", "YASEN.vdg", "один файл"},
      {"leading dot", 1, "eFile", ".hidden", "простым именем"},
      {"parent folder", 1, "eFile", "../x", "простым именем"},
      {"slash", 1, "eFile", "/tmp/x", "простым именем"},
      // The list file is Windows-1251: what it cannot spell would be written as "?".
      {"name with a sign", 0, "eName", "Ясень ✓", "Поле \"Название\" канала \"Ясень ✓\" содержит знаки"},
      {"description with signs", 1, "eDescription", "Лес ♫ и ✓ ♫", "\"♫\" (U+266B), \"✓\" (U+2713)."},
      {"synonyms", 2, "eName2", "Осина;Осина ☂", "Поле \"Синонимы\" канала \"Осина\""},
      {"data file", 3, "eFile", "клён✓", "Поле \"Файл с данными\""},
      {"a sign beyond the first plane", 0, "eDescription", "Утро 😀", "\"😀\" (U+1F600)"},
  };
  const std::string before = Bytes("Data/Default/channel.chl");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The recorder has to be in place before OK raises its message. A new one for each case, like
    // the new editor, keeps an earlier refusal out of the count.
    plat::ScopedMessageAnswers answers;
    TChannWin editor;
    editor.show();
    // Selecting the row loads it into the fields, so the text set next goes to that channel.
    editor.lvChannels->setCurrentItem(editor.lvChannels->topLevelItem(c.row));
    Child<QLineEdit>(&editor, c.field)->setText(QString::fromUtf8(c.text));
    Child<QPushButton>(&editor, "bOK")->click();
    ASSERT_EQ(answers.Requests().size(), 1u);
    EXPECT_TRUE(answers.Requests()[0].text.contains(QString::fromUtf8(c.said))) << answers.Requests()[0].text.toStdString();
    EXPECT_TRUE(editor.isVisible());
    // Rejected is also the result a dialog starts with, so together with the visibility check this
    // shows that OK did not accept the list.
    EXPECT_EQ(editor.result(), QDialog::Rejected);
    // The refused editor is still open and has to be closed here; that must not save anything
    // either.
    editor.reject();
    EXPECT_EQ(Bytes("Data/Default/channel.chl"), before);
  }
}

TEST_F(ChannWinTest, HiddenChannelsWithoutANameAreKeptAsTheyWere) {
  // The first "@" of a line is the switched-off mark and what follows is the name. So "@ =" is a
  // hidden channel with an empty name, and "@@Двойной" is a hidden channel called "@Двойной". The
  // file is written before the main window is made, so that the window starts from this list.
  WriteText("Data/Default/channel.chl",
            ";Channels List\n;Vidorra 2.1\n;(c) test\n\n"
            "Ясень = yasen.vdg\n"
            "@ = hidden.vdg,,,, Скрытый\n"
            "@ = other.vdg\n"
            "@@Двойной = double.vdg\n"
            "Клён = klen.vdg,,,, № 1 «Лес» — €\n");
  auto win = NewMainWin();
  plat::ScopedMessageAnswers boxes;
  AnswerNext<TChannWin>([](TChannWin& editor) {
    ASSERT_EQ(editor.RowCount(), 5);
    EXPECT_EQ(editor.lvChannels->topLevelItem(1)->text(0), QString());
    EXPECT_EQ(editor.lvChannels->topLevelItem(3)->text(0), QStringLiteral("@Двойной"));
    Child<QPushButton>(&editor, "bOK")->click();
    EXPECT_FALSE(editor.isVisible());
    // If OK were refused, the editor would stay open and the command that opened it would not come
    // back; closing it lets the test end with a failure instead of hanging.
    if (editor.isVisible()) editor.reject();
  });
  Child<QAction>(win.get(), "mOptionsChannels")->trigger();
  EXPECT_TRUE(boxes.Requests().empty());
  const std::string after = Bytes("Data/Default/channel.chl");
  // Comparing from the first blank line on leaves the header comments out and holds the channel
  // lines to their exact text, now with \r\n endings.
  EXPECT_EQ(after.substr(after.find("\r\n\r\n")), W("\r\n\r\n"
                                                      "Ясень = yasen.vdg\r\n"
                                                      "@ = hidden.vdg,,,, Скрытый\r\n"
                                                      "@ = other.vdg\r\n"
                                                      "@@Двойной = double.vdg\r\n"
                                                      "Клён = klen.vdg,,,, № 1 «Лес» — €\r\n"));
  // Two of the five channels are switched on, and the box adds its own first entry.
  EXPECT_EQ(Child<QComboBox>(win.get(), "cbChannel")->count(), 3);
}

TEST_F(ChannWinTest, AtFirstStartEveryColumnShowsAndTheDescriptionFromItsStart) {
  WriteText("Data/Default/channel.chl",
            ";Channels List\n;Vidorra 2.1\n;(c) test\n\n"
            "Ясень = yasen.vdg\n"
            "Берёза = bereza.vdg, , 60, , Лесной канал о деревьях, птицах и тех, кто живёт в лесу круглый год\n");
  // The first window must find no saved settings, or it would not behave as on a first start.
  std::filesystem::remove(ProgramFolder() / "Data/Default/desktop.cfg");
  {
    TChannWin editor;
    editor.show();
    // The window is laid out while events are processed, so the widths can only be measured after
    // this.
    QApplication::processEvents();
    QHeaderView* header = editor.lvChannels->header();
    // Nothing lies behind a scroll bar, and every caption has its room.
    EXPECT_EQ(editor.lvChannels->horizontalScrollBar()->maximum(), 0);
    // Column 3 is the last one, so its right edge, start plus width, has to lie within the visible
    // area.
    EXPECT_LE(header->sectionPosition(3) + header->sectionSize(3), editor.lvChannels->viewport()->width());
    for (int column = 0; column < 4; ++column) EXPECT_GE(header->sectionSize(column), header->sectionSizeHint(column)) << column;
    // The names are not cut.
    const QFontMetrics metrics(editor.lvChannels->font());
    // Column 0 also carries the check box and the channel's picture, so the width of the text
    // alone is not enough.
    EXPECT_GT(header->sectionSize(0), metrics.horizontalAdvance(QStringLiteral("Берёза")) + 28);

    editor.lvChannels->setCurrentItem(editor.lvChannels->topLevelItem(1));
    auto* description = Child<QLineEdit>(&editor, "eDescription");
    EXPECT_TRUE(description->text().startsWith(QStringLiteral("Лесной канал")));
    // QLineEdit leaves the cursor at the end after setText and scrolls to it, which would hide the
    // beginning of a long description. With the cursor at 0 the text shows from its start.
    EXPECT_EQ(description->cursorPosition(), 0);
    EXPECT_EQ(Child<QLineEdit>(&editor, "eName")->cursorPosition(), 0);
    // This stands for a user dragging the column. The width has to be kept although the editor is
    // closed by reject(), and the block ends here so that this window is gone before the next one
    // is built.
    header->resizeSection(0, 101);
    editor.reject();
  }
  // Widths the user set are kept.
  TChannWin again;
  again.show();
  QApplication::processEvents();
  EXPECT_EQ(again.lvChannels->header()->sectionSize(0), 101);
}

TEST_F(ChannWinTest, FieldsEditTheSelectedRow) {
  TChannWin editor;
  editor.show();
  auto* list = Child<QTreeWidget>(&editor, "lvChannels");
  ASSERT_EQ(list->topLevelItemCount(), 4);
  EXPECT_EQ(list->topLevelItem(2)->checkState(0), Qt::Unchecked);
  EXPECT_EQ(list->topLevelItem(1)->text(1), QStringLiteral("60"));
  EXPECT_EQ(list->topLevelItem(1)->text(3), QStringLiteral("Лесной, канал"));
  // The first row is selected on showing: nothing above it.
  EXPECT_FALSE(Child<QToolButton>(&editor, "tbUp")->isEnabled());
  EXPECT_TRUE(Child<QToolButton>(&editor, "tbDn")->isEnabled());

  // The row follows the field at each change, so half-typed input has to be bearable: "-" on its
  // own counts as 0 until a digit follows. Text that is no number also gives 0, both in the list
  // and in the stored row.
  const struct {
    const char* typed;
    const char* shown;
    int stored;
  } shifts[] = {{"-", "0", 0}, {"-15", "-15", -15}, {"x", "0", 0}};
  for (const auto& c : shifts) {
    Child<QLineEdit>(&editor, "edT")->setText(QString::fromUtf8(c.typed));
    EXPECT_EQ(list->topLevelItem(0)->text(1), QString::fromUtf8(c.shown)) << c.typed;
    EXPECT_EQ(editor.Rows()[0].channel.FTimeShift, c.stored) << c.typed;
  }
  Child<QLineEdit>(&editor, "eFile")->setText(QStringLiteral("abc"));
  EXPECT_EQ(editor.Rows()[0].channel.FFileName, "abc.vdg");
  Child<QCheckBox>(&editor, "cbIgnor")->setChecked(true);
  EXPECT_EQ(list->topLevelItem(0)->text(2), QStringLiteral("Да"));

  // Moving down carries the whole channel; the last row cannot go further.
  Child<QToolButton>(&editor, "tbDn")->click();
  // Ясень and Берёза have changed places. The selection moves along with the channel, so the
  // fields still show Ясень and further edits go to row 1.
  EXPECT_EQ(list->topLevelItem(1)->text(0), QStringLiteral("Ясень"));
  EXPECT_EQ(editor.Rows()[1].channel.FFileName, "abc.vdg");
  EXPECT_EQ(editor.Rows()[0].channel.FFileName, "bereza.vdg");
  EXPECT_EQ(Child<QLineEdit>(&editor, "eName")->text(), QStringLiteral("Ясень"));
  list->setCurrentItem(list->topLevelItem(3));
  EXPECT_FALSE(Child<QToolButton>(&editor, "tbDn")->isEnabled());

  // The logo reset leaves no logo and the default picture.
  list->setCurrentItem(list->topLevelItem(1));
  Child<QComboBox>(&editor, "eImage")->setEditText(QStringLiteral("logos.bmp"));
  EXPECT_EQ(editor.Rows()[1].channel.FLogo, "logos.bmp");
  Child<QPushButton>(&editor, "sbClear")->click();
  EXPECT_EQ(editor.Rows()[1].channel.FLogo, "");

  Child<QToolButton>(&editor, "tbClearSel")->click();
  Child<QToolButton>(&editor, "tbSelAll")->click();
  // Select all also switches on Осина, which the fixture has off, so the second number reaches
  // four.
  EXPECT_EQ(Child<QLabel>(&editor, "stCount")->text(), QStringLiteral("4/4"));
  editor.reject();
}

// The logo of a channel comes from a picture file chosen in the dialog (kept relative to the
// data package) or from an image library typed into the box and taken with Shift+Enter.
TEST_F(ChannWinTest, ThePictureDialogAndShiftEnterChooseTheLogo) {
  namespace fs = std::filesystem;
  const fs::path package = ProgramFolder() / "Data" / "Default";
  fs::create_directories(package / "logos");
  QImage red(16, 16, QImage::Format_RGB32);
  red.fill(Qt::red);
  // In a 16 by 16 image that corner is (0, 15). Left red, it would make red the transparent colour
  // and the search for a red pixel below would find nothing.
  red.setPixelColor(0, 15, QColor(0x80, 0x00, 0x80));  // a logo's bottom-left pixel is its transparent colour
  ASSERT_TRUE(red.save(QString::fromStdString((package / "logos" / "sun.bmp").string()), "BMP"));
  // The library is copied into the package so that "default", typed into the box further down, can
  // be found there.
  fs::copy_file(fs::path(VIDORRA_PROGRAM_DIR) / "Data" / "Default" / "default.vdl", package / "default.vdl");

  TChannWin editor;
  editor.show();
  auto* list = Child<QTreeWidget>(&editor, "lvChannels");
  list->setCurrentItem(list->topLevelItem(1));

  // Only one answer is prepared. The first click on the load button uses it, and the second finds
  // none left, which counts as a cancelled dialog.
  plat::ScopedFileDialogAnswers dialogs(
      {{true, QString::fromStdString(fs::absolute(package / "logos" / "sun.bmp").string()), 0}});
  Child<QPushButton>(&editor, "sbLoadImage")->click();
  ASSERT_EQ(dialogs.Requests().size(), 1u);
  EXPECT_EQ(dialogs.Requests()[0].kind, plat::FileDialogRequest::Kind::Open);
  // The dialog hands over an absolute path. The part up to the package folder is cut off and
  // forward slashes are kept, so the list does not depend on where the program lies.
  EXPECT_EQ(editor.Rows()[1].channel.FLogo, "logos/sun.bmp");
  EXPECT_EQ(Child<QComboBox>(&editor, "eImage")->currentText(), QStringLiteral("logos/sun.bmp"));
  // The row shows the chosen picture (scaled into the list's picture size).
  const QImage shown = list->topLevelItem(1)->icon(0).pixmap(32, 32).toImage();
  // Scaling may blend the edges and the corner, so one nearly opaque, mostly red pixel is enough.
  bool showsRed = false;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x) {
      const QColor c = shown.pixelColor(x, y);
      showsRed = showsRed || (c.alpha() > 200 && c.red() > 200 && c.green() < 60 && c.blue() < 60);
    }
  EXPECT_TRUE(showsRed);

  // A cancelled dialog keeps the logo.
  Child<QPushButton>(&editor, "sbLoadImage")->click();
  EXPECT_EQ(editor.Rows()[1].channel.FLogo, "logos/sun.bmp");

  // A library named without its extension, taken with Shift+Enter: its first picture.
  auto* box = Child<QComboBox>(&editor, "eImage");
  box->setEditText(QStringLiteral("default"));
  box->lineEdit()->setFocus();
  QKeyEvent shiftEnter(QEvent::KeyPress, Qt::Key_Return, Qt::ShiftModifier);
  // sendEvent delivers the key before it returns, so the pictures and the logo can be checked on
  // the next lines.
  QApplication::sendEvent(box->lineEdit(), &shiftEnter);
  auto* pictures = Child<QComboBox>(&editor, "cbImages");
  ASSERT_GT(pictures->count(), 0);
  // The logo is stored as the library's file name, a colon and the picture's name; the .vdl
  // missing from the typed text has been added.
  EXPECT_EQ(editor.Rows()[1].channel.FLogo, "default.vdl:" + FromQ(pictures->itemText(pictures->currentIndex())));
  EXPECT_TRUE(editor.isVisible()) << "Shift+Enter is the box's, not the window's OK";
  // The other rows keep theirs.
  EXPECT_EQ(editor.Rows()[0].channel.FLogo, "");
  editor.reject();
}
