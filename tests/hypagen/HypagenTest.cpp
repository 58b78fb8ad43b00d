// Hypagen.vdp loaded from a program folder's Plugins folder by the real plug-in host, in the
// stand-in main window of the host's tests, over a small data package of two channels: the
// page it writes, byte for byte, its progress window, its save dialog, and how a cancel, an
// empty package or a failure end the run.
#include <QAction>
#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QSize>
#include <QTimer>

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DateTime.h"
#include "FileDialogs.h"
#include "HostTestSides.h"
#include "MessageBox.h"

namespace {

using namespace hosttest;
using Lines = std::vector<std::string>;

const QString kRunFailed = QStringLiteral("Ошибка выполнения Plugins!");

// Windows-1251 text with CR LF line ends from UTF-8 lines.
std::string Crlf(const Lines& utf8Lines) {
  std::string text;
  for (const std::string& line : utf8Lines) text += W(line.c_str()) + "\r\n";
  return text;
}

// Watches the progress windows the host opens: how many, the bar's range and steps, and
// what the window showed when it was closed.
class TProgressSpy : public QObject {
 public:
  TProgressSpy() {
    SetProgressWindowFactory([this](QWidget* owner) { return Make(owner); });
  }
  ~TProgressSpy() override { SetProgressWindowFactory({}); }

  int opened = 0;
  std::vector<int> steps;
  int min = -1, max = -1;
  bool smooth = false;
  bool closed = false;
  int closedAt = -1;
  QString closedText, closedTitle;
  QPointer<QWidget> window;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window && event->type() == QEvent::Close) {
      auto* bar = window->findChild<QProgressBar*>(QStringLiteral("pbProgress"));
      closed = true;
      closedAt = bar->value();
      closedText = window->findChild<QLabel*>(QStringLiteral("stText"))->text();
      closedTitle = window->windowTitle();
      min = bar->minimum();
      max = bar->maximum();
      smooth = bar->property("smooth").toBool();
    }
    return false;
  }

 private:
  QWidget* Make(QWidget* owner) {
    ++opened;
    auto* w = new QWidget(owner, Qt::Dialog);
    w->setWindowTitle(QStringLiteral("Идет процесс..."));
    auto* text = new QLabel(w);
    text->setObjectName(QStringLiteral("stText"));
    auto* bar = new QProgressBar(w);
    bar->setObjectName(QStringLiteral("pbProgress"));
    QObject::connect(bar, &QProgressBar::valueChanged, this, [this](int v) { steps.push_back(v); });
    w->installEventFilter(this);
    window = w;
    return w;
  }
};

class HypagenTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    Place(HYPAGEN_MODULE, PluginsDir() / "Hypagen.vdp");
    for (int d = 0; d < 7; ++d) side_->week[static_cast<std::size_t>(d)] = plat::EncodeDate(2024, 3, 11) + d;
    WriteChannels(Crlf({";Channels List", ";Vidorra 2.1", ";(c) test", "", "Первый = ch1.vdg",
                        "Второй <\"2\"> = ch2.vdg"}));
    // The first channel's week: notes, markup in a title, an empty Tuesday, a day in file
    // order (not in time order), a quote in a title. The second channel's file is empty.
    WriteText(Week() / "ch1.vdg", Crlf({"[11.03.2024]", "07:00=Новости|Главные события <b>дня</b>",
                                        "09:00-10:00=Кино <18+> & мультфильмы", "[12.03.2024]", "[13.03.2024]",
                                        "20:00=Вечерний эфир", "08:00=Утро", "[17.03.2024]",
                                        "12:00={1}Д'Артаньян"}));
    WriteText(Week() / "ch2.vdg", "");
    ASSERT_TRUE(LoadTools());
    ASSERT_EQ(tools_->size(), 1u);
  }

  static fs::path Week() { return DataDir() / "11.03.2024"; }
  QAction* RunItem() { return window_.mPlugins->actions().at(0); }
  QAction* AboutItem() { return window_.mHelpPlugins->actions().at(0); }

  // OnRun called as the host calls it, without the host's clean-up after a menu run, so a
  // test sees what the run itself left behind.
  bool RunDirectly() {
    const VdFn_OnRun run = (*tools_)[0]->FOnRun;
    return GuardEntryPoint([&] { return run() == VD_OK; });
  }

  static plat::FileDialogAnswer Save(const fs::path& file) {
    return plat::FileDialogAnswer{true, QString::fromStdString(file.string()), 0};
  }

  // Every file of the temporary folder outside the program's own folders.
  static std::vector<std::string> StrayFiles() {
    std::vector<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(fs::current_path())) {
      const std::string rel = fs::relative(e.path()).string();
      if (e.is_regular_file() && rel.rfind("Data", 0) != 0 && rel.rfind("Plugins", 0) != 0 &&
          rel.rfind("config", 0) != 0 && rel.rfind("runtime", 0) != 0)
        out.push_back(rel);
    }
    return out;
  }

  plat::ScopedMessageAnswers boxes_;
  TProgressSpy progress_;
};

const std::string kPage = Crlf({
    "<HTML>",
    "<HEAD>",
    "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=windows-1251\">",
    "<TITLE>ТВ программа</TITLE>",
    "</HEAD>",
    "<BODY>",
    "<H2>Понедельник (11.03.2024). Первый.</H2>",
    "<B>07:00</B> Новости<BR>",
    "<B>09:00–10:00</B> Кино &lt;18+&gt; &amp; мультфильмы<BR>",
    "<H2>Понедельник (11.03.2024). Второй &lt;&quot;2&quot;&gt;.</H2>",
    "<H2>Вторник (12.03.2024). Первый.</H2>",
    "<H2>Вторник (12.03.2024). Второй &lt;&quot;2&quot;&gt;.</H2>",
    "<H2>Среда (13.03.2024). Первый.</H2>",
    "<B>20:00</B> Вечерний эфир<BR>",
    "<B>08:00</B> Утро<BR>",
    "<H2>Среда (13.03.2024). Второй &lt;&quot;2&quot;&gt;.</H2>",
    "<H2>Четверг (14.03.2024). Первый.</H2>",
    "<H2>Четверг (14.03.2024). Второй &lt;&quot;2&quot;&gt;.</H2>",
    "<H2>Пятница (15.03.2024). Первый.</H2>",
    "<H2>Пятница (15.03.2024). Второй &lt;&quot;2&quot;&gt;.</H2>",
    "<H2>Суббота (16.03.2024). Первый.</H2>",
    "<H2>Суббота (16.03.2024). Второй &lt;&quot;2&quot;&gt;.</H2>",
    "<H2>Воскресенье (17.03.2024). Первый.</H2>",
    "<B>12:00</B> Д&#39;Артаньян<BR>",
    "<H2>Воскресенье (17.03.2024). Второй &lt;&quot;2&quot;&gt;.</H2>",
    "<P><SMALL>Создано модулем Hypagen 1.0, &copy; 2005 Orlanvesk</SMALL></P>",
    "</BODY>",
    "</HTML>",
});

TEST_F(HypagenTest, WritesTheShownWeekOfEveryRealChannelAndItsProgressWindowClosesItself) {
  const fs::path target = fs::current_path() / "Неделя.htm";
  plat::ScopedFileDialogAnswers dialogs({Save(target)});
  ASSERT_TRUE(RunDirectly());

  EXPECT_EQ(ReadFile(target), kPage);
  EXPECT_EQ(StrayFiles(), Lines{"Неделя.htm"});  // no temporary file is left behind
  EXPECT_EQ(LentListCount(), 0u);               // every day list was given back
  EXPECT_TRUE(boxes_.Requests().empty());

  ASSERT_EQ(dialogs.Requests().size(), 1u);
  const plat::FileDialogRequest& asked = dialogs.Requests()[0];
  EXPECT_EQ(asked.kind, plat::FileDialogRequest::Kind::Save);
  EXPECT_EQ(asked.filter, QStringLiteral("HTML (*.htm;*.html)|*.htm;*.html"));
  EXPECT_EQ(asked.initialDir, QString());
  EXPECT_EQ(asked.fileName, QStringLiteral("ТВ программа.htm"));

  // One smooth bar from 1 to 7 × 2, one step per day and channel; the last step closed the
  // window before the run returned.
  EXPECT_EQ(progress_.opened, 1);
  EXPECT_EQ(progress_.min, 1);
  EXPECT_EQ(progress_.max, 14);
  EXPECT_TRUE(progress_.smooth);
  std::vector<int> expected;
  for (int i = 1; i <= 14; ++i) expected.push_back(i);
  EXPECT_EQ(progress_.steps, expected);
  EXPECT_TRUE(progress_.closed);
  EXPECT_EQ(progress_.closedAt, 14);
  EXPECT_EQ(progress_.closedText, QStringLiteral("Создание HTML страницы..."));
  EXPECT_EQ(progress_.closedTitle, QStringLiteral("Идет процесс..."));
  EXPECT_TRUE(progress_.window.isNull());
  EXPECT_EQ(CurrentProgressWindow(), nullptr);
}

TEST_F(HypagenTest, TheHeadNamesTheCharacterSetBeforeAnyCyrillicText) {
  const fs::path target = fs::current_path() / "week.htm";
  plat::ScopedFileDialogAnswers dialogs({Save(target)});
  ASSERT_TRUE(RunDirectly());
  const std::string page = ReadFile(target);

  // A browser looks for the declaration in the head, within the first 1024 bytes, and must
  // meet it before the first byte it would have to guess.
  const std::size_t head = page.find("<HEAD>");
  const std::size_t headEnd = page.find("</HEAD>");
  const std::size_t charset = page.find("charset=windows-1251");
  const std::size_t firstHigh = std::find_if(page.begin(), page.end(), [](char c) { return (c & 0x80) != 0; }) -
                                page.begin();
  ASSERT_NE(charset, std::string::npos);
  EXPECT_LT(head, charset);
  EXPECT_LT(charset, headEnd);
  EXPECT_LT(headEnd, page.find("<BODY>"));
  EXPECT_LT(charset, firstHigh);
  EXPECT_LT(charset, 1024u);
  // And the bytes are what it names: the title's Cyrillic letters in Windows-1251.
  EXPECT_EQ(page.find(W("<TITLE>ТВ программа</TITLE>")), firstHigh - std::string("<TITLE>").size());
}

TEST_F(HypagenTest, ANameWithoutExtensionGetsHtmAndAnExistingFileIsReplaced) {
  fs::create_directories("v1.0");
  WriteText(fs::current_path() / "old.html", "an older page");
  struct Case {
    const char* typed;
    const char* written;
  } cases[] = {
      {"page", "page.htm"},
      {"old.html", "old.html"},
      {"Page.HTM", "Page.HTM"},
      {"v1.0/page", "v1.0/page.htm"},  // a dot in a folder name is no extension
      {"page.", "page."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    plat::ScopedFileDialogAnswers dialogs({Save(fs::current_path() / c.typed)});
    RunItem()->trigger();
    EXPECT_EQ(ReadFile(c.written), kPage);
  }
  EXPECT_FALSE(fs::exists("page"));
  EXPECT_FALSE(fs::exists("v1.0/page"));
  EXPECT_TRUE(boxes_.Requests().empty());
}

TEST_F(HypagenTest, ACancelledDialogOrAPackageWithoutChannelsWritesNothing) {
  {
    plat::ScopedFileDialogAnswers dialogs;  // cancels
    RunItem()->trigger();
    EXPECT_EQ(dialogs.Requests().size(), 1u);
  }
  WriteChannels(Crlf({";Channels List", ";Vidorra 2.1", ";(c) test", ""}));
  {
    plat::ScopedFileDialogAnswers dialogs({Save(fs::current_path() / "empty.htm")});
    RunItem()->trigger();
    EXPECT_EQ(dialogs.Requests().size(), 1u);
  }
  EXPECT_TRUE(StrayFiles().empty());
  EXPECT_EQ(progress_.opened, 0);
  EXPECT_TRUE(boxes_.Requests().empty());
}

TEST_F(HypagenTest, AChannelWithoutListingFileStillGetsItsSevenHeadings) {
  WriteChannels(Crlf({";Channels List", ";Vidorra 2.1", ";(c) test", "", "Третий = ch3.vdg"}));
  const fs::path target = fs::current_path() / "third.htm";
  plat::ScopedFileDialogAnswers dialogs({Save(target)});
  ASSERT_TRUE(RunDirectly());
  EXPECT_EQ(ReadFile(target), Crlf({
                                  "<HTML>",
                                  "<HEAD>",
                                  "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=windows-1251\">",
                                  "<TITLE>ТВ программа</TITLE>",
                                  "</HEAD>",
                                  "<BODY>",
                                  "<H2>Понедельник (11.03.2024). Третий.</H2>",
                                  "<H2>Вторник (12.03.2024). Третий.</H2>",
                                  "<H2>Среда (13.03.2024). Третий.</H2>",
                                  "<H2>Четверг (14.03.2024). Третий.</H2>",
                                  "<H2>Пятница (15.03.2024). Третий.</H2>",
                                  "<H2>Суббота (16.03.2024). Третий.</H2>",
                                  "<H2>Воскресенье (17.03.2024). Третий.</H2>",
                                  "<P><SMALL>Создано модулем Hypagen 1.0, &copy; 2005 Orlanvesk</SMALL></P>",
                                  "</BODY>",
                                  "</HTML>",
                              }));
  EXPECT_EQ(progress_.max, 7);
  EXPECT_EQ(progress_.closedAt, 7);
  EXPECT_EQ(CurrentProgressWindow(), nullptr);
}

TEST_F(HypagenTest, APageThatCannotBeWrittenIsReportedAndLeavesNoFile) {
  fs::create_directories("taken.htm");
  for (const char* name : {"missing/page.htm", "taken.htm"}) {
    SCOPED_TRACE(name);
    plat::ScopedFileDialogAnswers dialogs({Save(fs::current_path() / name)});
    RunItem()->trigger();
  }
  EXPECT_EQ(boxes_.Requests().size(), 2u);
  for (const plat::MessageRequest& box : boxes_.Requests()) EXPECT_EQ(box.text, kRunFailed);
  EXPECT_FALSE(fs::exists("missing"));
  EXPECT_TRUE(fs::is_directory("taken.htm"));
  EXPECT_TRUE(fs::is_empty("taken.htm"));
  EXPECT_TRUE(StrayFiles().empty());
  EXPECT_EQ(progress_.opened, 2);
  EXPECT_TRUE(progress_.window.isNull());
}

TEST_F(HypagenTest, AHostErrorDuringTheRunEndsItAndClosesItsProgressWindow) {
  // While the first step handles the window messages, the channel list shrinks, so the
  // channel the run goes on to read no longer exists.
  QTimer::singleShot(0, &window_, [this] { side_->channels.resize(1); });
  const fs::path target = fs::current_path() / "page.htm";
  plat::ScopedFileDialogAnswers dialogs({Save(target)});
  EXPECT_FALSE(RunDirectly());
  EXPECT_FALSE(fs::exists(target));
  EXPECT_EQ(progress_.steps, std::vector<int>{1});
  EXPECT_TRUE(progress_.closed);
  EXPECT_TRUE(progress_.window.isNull());
  EXPECT_EQ(CurrentProgressWindow(), nullptr);
  EXPECT_EQ(LentListCount(), 0u);
}

// A host record that hands out the real host's functions, records every name asked for and
// lacks the names a test takes away.
class TRecordingHost {
 public:
  explicit TRecordingHost(std::vector<std::string> lacking = {}) : lacking_(std::move(lacking)) {
    record_.api_version = VD_API_VERSION;
    record_.context = this;
    record_.get_proc = &GetProc;
    record_.take_error = &TakeError;
  }
  const VdHost* Record() const { return &record_; }
  Lines asked;

 private:
  static VdProc VD_CALL GetProc(const VdHost* host, const char* name) {
    auto* self = static_cast<TRecordingHost*>(host->context);
    self->asked.emplace_back(name);
    for (const std::string& gone : self->lacking_)
      if (gone == name) return nullptr;
    return HostModule()->get_proc(HostModule(), name);
  }
  static VdBool VD_CALL TakeError(const VdHost*, VdShortString* message) {
    return HostModule()->take_error(HostModule(), message);
  }

  VdHost record_{};
  std::vector<std::string> lacking_;
};

TEST_F(HypagenTest, HostFunctionsAreBoundByNameAtEachRunAsTheyAreNeeded) {
  const Lines page = {"SaveDlg",     "GetChannelsCount", "InitProgress",   "ViewProgress", "ReadChannelData",
                      "GetWeekDate", "GetWeekDay",       "GetChannelName", "DisposeData"};
  struct Case {
    const char* what;
    Lines lacking;
    bool confirm;
    Lines asked;  // per run
    bool written;
  } cases[] = {
      {"cancelled", {}, false, {"SaveDlg"}, false},
      {"confirmed", {}, true, page, true},
      {"no ReadChannelData", {"ReadChannelData"}, true, Lines(page.begin(), page.begin() + 5), false},
      {"no SaveDlg", {"SaveDlg"}, true, {"SaveDlg"}, false},
  };
  const auto onInit = (*tools_)[0]->FModule.Proc<VdFn_OnInit>(VD_NAME_OnInit);
  ASSERT_NE(onInit, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TRecordingHost host(c.lacking);
    ASSERT_EQ(onInit(0, host.Record()), VD_OK);
    const fs::path target = fs::current_path() / "bound.htm";
    fs::remove(target);
    const int boxesBefore = static_cast<int>(boxes_.Requests().size());
    const int windowsBefore = progress_.opened;
    for (int run = 0; run < 2; ++run) {
      plat::ScopedFileDialogAnswers dialogs;
      if (c.confirm) dialogs.Queue(Save(target));
      RunItem()->trigger();
    }
    Lines twice = c.asked;
    twice.insert(twice.end(), c.asked.begin(), c.asked.end());
    EXPECT_EQ(host.asked, twice);
    EXPECT_EQ(fs::exists(target), c.written);
    // A run that cannot bind what it needs fails before it opens anything.
    const bool fails = !c.lacking.empty();
    EXPECT_EQ(static_cast<int>(boxes_.Requests().size()) - boxesBefore, fails ? 2 : 0);
    EXPECT_EQ(progress_.opened - windowsBefore, c.written ? 2 : 0);
  }
  ASSERT_EQ(onInit(0, HostModule()), VD_OK);
}

TEST_F(HypagenTest, MenuItemsCarryItsNameAndPictureAndTheAboutItemShowsItsText) {
  EXPECT_EQ(RunItem()->text(), QStringLiteral("Создать HTML страницу"));
  EXPECT_TRUE(RunItem()->isVisible());
  EXPECT_FALSE(RunItem()->icon().isNull());
  EXPECT_EQ(AboutItem()->text(), RunItem()->text());
  EXPECT_FALSE(AboutItem()->icon().isNull());

  // A 16-colour picture of 16 × 16 on purple, whose bottom-left pixel gives the
  // transparent colour.
  const std::span<const unsigned char> bytes = (*tools_)[0]->FModule.FindBitmap("MAINBMP");
  ASSERT_FALSE(bytes.empty());
  const QImage picture = QImage::fromData(bytes.data(), static_cast<int>(bytes.size()), "BMP");
  EXPECT_EQ(picture.size(), QSize(16, 16));
  EXPECT_EQ(picture.colorCount(), 16);
  EXPECT_EQ(picture.pixel(0, 15), qRgb(0x80, 0x00, 0x80));

  AboutItem()->trigger();
  ASSERT_EQ(boxes_.Requests().size(), 1u);
  EXPECT_TRUE(boxes_.Requests()[0].plain);
  EXPECT_EQ(boxes_.Requests()[0].text, QStringLiteral("Hypagen 1.0\n\n© Orlanvesk, 2005\nhttps://www.example.org/vidorra/"));
}

}  // namespace
