// The host functions as a module meets them: a converter module binds each by name on the
// host record and calls it during a conversion, each line of its data list being one call
// and its answer (tests/fixtures/hostmodules/ApiProbe.cpp), against a stand-in main window
// whose channels and day lists come from the real store over files in a temporary folder.
#include <QLabel>
#include <QProgressBar>
#include <QWidget>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ConverterRegistry.h"
#include "DateTime.h"
#include "FileDialogs.h"
#include "HostTestSides.h"
#include "MessageBox.h"
#include "QtText.h"
#include "vidorra_module.hpp"

namespace {

using namespace hosttest;
using Lines = std::vector<std::string>;

const TDateTime kMonday = plat::EncodeDate(2001, 1, 8);

std::string DateArg(TDateTime date) { return std::to_string(date); }

class HostApiTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    for (int d = 0; d < 7; ++d) side_->week[static_cast<std::size_t>(d)] = kMonday + d;
    ASSERT_TRUE(probe_.Load(HostModuleFile("probe_conv.vdc"))) << probe_.ErrorText();
    auto onInit = probe_.Proc<VdFn_OnInit>(VD_NAME_OnInit);
    getData_ = probe_.Proc<VdFn_OnConvertGetData>(VD_NAME_OnConvertGetData);
    ASSERT_NE(onInit, nullptr);
    ASSERT_NE(getData_, nullptr);
    ASSERT_EQ(onInit(0, HostModule()), VD_OK);
  }

  // Runs the commands inside one conversion; `ok` tells how the host judged the entry point.
  Lines Ask(const Lines& commands, bool* ok = nullptr) {
    THostStrings data;
    for (const std::string& c : commands) data.Add(c);
    const bool result = GuardEntryPoint([&] { return getData_(data.Handle(), VD_MODE_INTERNET, VD_DAYS_WEEK) == VD_OK; });
    if (ok != nullptr) *ok = result;
    return data.Lines();
  }
  std::string Ask(const std::string& command) { return Ask(Lines{command}).at(0); }

  // Three channels, the second left out of the all-channels view, the third with synonyms.
  void ThreeChannels() {
    WriteChannels(W("ДКТ = dkt.vdg\r\n"
                    "НРВ = nrv.vdg, , 0, 1\r\n"
                    "ВКТ = vkt.vdg, , 30, 0, Описание, Вершина;7 волна\r\n"));
  }

  plat::Module probe_;
  VdFn_OnConvertGetData getData_ = nullptr;
  plat::ScopedMessageAnswers boxes_;
};

TEST_F(HostApiTest, EveryFunctionIsFoundByItsExactNameAndNoOther) {
  EXPECT_EQ(Ask("Missing"), "");
#define VD_EXPECT_PROC(name) EXPECT_NE(HostProc(VD_NAME_##name), nullptr) << #name;
  VD_HOST_FUNCTIONS(VD_EXPECT_PROC)
#undef VD_EXPECT_PROC
  EXPECT_EQ(Ask("Lookup\tConvertGetHtml"), "missing");
  EXPECT_EQ(Ask("Lookup\tGetVersion2"), "missing");
  EXPECT_EQ(Ask("Lookup\t"), "missing");
  EXPECT_EQ(HostModule()->get_proc(HostModule(), nullptr), nullptr);
  EXPECT_EQ(HostModule()->api_version, VD_API_VERSION);
}

TEST_F(HostApiTest, HostIdentity) {
  EXPECT_EQ(Ask(Lines{"GetVersion", "GetApplication", "GetApplicationHandle"}), (Lines{"513", "set", "set"}));
  // The plug-in functions work on the main window's tool list, which does not exist here.
  EXPECT_EQ(Ask("GetPluginDLLName\t0"), "error:no tool plug-in list");
}

TEST_F(HostApiTest, AnEmptyChannelListStillHasTheAllChannelsEntry) {
  EXPECT_EQ(Ask(Lines{"GetChannelsCount", "GetChannelName\t0", "GetChannelName\t1", "GetChannelName\t-1",
                      "GetChannelType\t1", "GetCurrentChannelIndex"}),
            (Lines{"1", W("[Все каналы]"), "", "", "null", "0"}));
  EXPECT_EQ(Ask("GetChannelType\t0"), ",,0,0,,,0");
}

TEST_F(HostApiTest, ChannelsByIndexAndByName) {
  ThreeChannels();
  side_->selected = 2;
  EXPECT_EQ(Ask(Lines{"GetChannelsCount", "GetChannelName\t3", "GetChannelName\t4", "GetCurrentChannelIndex",
                      "GetChannelType\t3", "GetChannelType\t4", "GetChannelType\t-1"}),
            (Lines{"4", W("ВКТ"), "", "2", W("vkt.vdg,,30,0,Вершина;7 волна,Описание,0"), "null", "null"}));
  EXPECT_EQ(Ask(Lines{W("GetChannelIndex\t[все каналы]"), W("GetChannelIndex\tнрв"), W("GetChannelIndex\tРВС"),
                      "GetChannelIndex\t"}),
            (Lines{"0", "2", "-1", "-1"}));
}

TEST_F(HostApiTest, AChannelViewStaysWhileItsChannelIsUnchanged) {
  ThreeChannels();
  const VdChannel* first = hostapi::GetChannelType(1);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(hostapi::GetChannelType(1), first);
  side_->channels[1].channel.FTimeShift = 15;
  const VdChannel* changed = hostapi::GetChannelType(1);
  ASSERT_NE(changed, nullptr);
  EXPECT_EQ(changed->FTimeShift, 15);
  EXPECT_STREQ(first->FFileName, "dkt.vdg");  // the earlier view is still readable
}

TEST_F(HostApiTest, UpdateChannelsKeepsTheSelectionOnlyWhileItStillExists) {
  ThreeChannels();
  side_->selected = 3;
  WriteText(DataDir() / "channel.chl", W("ДКТ = dkt.vdg\r\n"));
  EXPECT_EQ(Ask(Lines{"UpdateChannels", "GetChannelsCount"}), (Lines{"done", "2"}));
  EXPECT_EQ(side_->rereads, 1);
  EXPECT_EQ(side_->selections, std::vector<int>{0});

  // An index that still exists is selected again, and the change is forced all the same.
  side_->selections.clear();
  EXPECT_EQ(Ask("UpdateChannels"), "done");
  EXPECT_EQ(side_->selections, std::vector<int>{0});
  side_->selected = 1;
  side_->selections.clear();
  EXPECT_EQ(Ask("UpdateChannels"), "done");
  EXPECT_EQ(side_->selections, std::vector<int>{1});
}

TEST_F(HostApiTest, DataFolderAndShownWeek) {
  const std::string dir = ProgramDir + "Data\\Test\\";
  EXPECT_EQ(Ask("GetCurrentDataDir"), std::to_string(dir.size()) + "\t" + dir);
  EXPECT_EQ(Ask(Lines{"GetCurrentDayOfWeek", "GetWeekDate\t0\t1", "GetWeekDate\t6\t3", "GetWeekDate\t7\t1",
                      "GetWeekDate\t-1\t1", "GetWeekDay\t2", "GetWeekDay\t7", "GetWeekDay\t-1",
                      "GetWeekDayMonthYear\t6", "GetWeekDayMonthYear\t7", "GetWeekDayMonthYear\t-1"}),
            (Lines{"2", "08.01.2001", "14.01", "", "", std::to_string(static_cast<long long>(kMonday) + 2), "0", "0",
                   "14.1.2001", "11.22.3333", "11.22.3333"}));
}

TEST_F(HostApiTest, ALongDataFolderIsCutAt255Characters) {
  ProgramDir = "/" + std::string(300, 'p') + "/";
  const std::string answer = Ask("GetCurrentDataDir");
  EXPECT_EQ(answer, "255\t" + ProgramDir.substr(0, 255));
}

TEST_F(HostApiTest, DayListsAreReadInFileOrderAndGivenBack) {
  ThreeChannels();
  const std::string week = "08.01.2001";
  WriteText(DataDir() / week / "dkt.vdg", "[08.01.2001]\r\n10:00=News\r\n07:00=Morning\r\n[09.01.2001]\r\n8:00=Tue\r\n");
  WriteText(DataDir() / week / "nrv.vdg", "[08.01.2001]\r\n09:00=Left out\r\n");
  WriteText(DataDir() / week / "vkt.vdg", "[08.01.2001]\r\n23:30=Late\r\n");

  EXPECT_EQ(Ask("ReadChannelData\t1\t" + DateArg(kMonday)),
            "00600 10:00 News^00420 07:00 Morning\tlist=null");
  EXPECT_EQ(Ask("ReadChannelData\t2\t" + DateArg(kMonday + 1)), "\tlist=null");  // no such section
  // The channel's time shift is applied; a channel marked ignore is left out of all channels.
  EXPECT_EQ(Ask("ReadAllChannelsData\t" + DateArg(kMonday)),
            "00600 1 10:00 News^00420 1 07:00 Morning^01440 3 00:00 Late\tlist=null");
  EXPECT_EQ(LentListCount(), 0u);

  EXPECT_EQ(Ask(Lines{"ReadChannelData\t0\t" + DateArg(kMonday), "ReadChannelData\t4\t" + DateArg(kMonday)}),
            (Lines{"error:channel index outside the real channels", "error:channel index outside the real channels"}));
}

TEST_F(HostApiTest, DisposeDataAlwaysClearsTheVariable) {
  ThreeChannels();
  EXPECT_EQ(Ask(Lines{"DisposeData\tnull", "DisposeData\tforeign", "DisposeData\ttwice"}),
            (Lines{"done", "variable=null", "variable=null"}));
  EXPECT_EQ(LentListCount(), 0u);
}

TEST_F(HostApiTest, TodaysListIsLentForReadingOnly) {
  TData news;
  news.FBegin = 600;
  news.FTimeText = "10:00";
  news.FTitle = "News";
  news.FFavorLevel = 1;
  TData night;
  night.FBegin = 1470;
  night.FTimeText = "00:30";
  night.FTitle = "Night";
  night.FFavorLevel = -1;
  side_->today = {news, night};
  EXPECT_EQ(Ask("GetTodayData"), "00600 10:00 News 1^01470 00:30 Night -1\tadd=1 clear=1");

  // The same list each time; what a module read stays valid while the list is unchanged.
  VdStrings* first = hostapi::GetTodayData();
  const void* programme = nullptr;
  ASSERT_EQ(first->ops->object(first, 0, &programme), VD_OK);
  EXPECT_EQ(hostapi::GetTodayData(), first);
  const void* again = nullptr;
  ASSERT_EQ(first->ops->object(first, 0, &again), VD_OK);
  EXPECT_EQ(again, programme);

  side_->today.pop_back();
  EXPECT_EQ(hostapi::GetTodayData(), first);
  EXPECT_EQ(first->ops->count(first), 1);
  // Giving it back does nothing to it.
  VdStrings* variable = first;
  hostapi::DisposeData(&variable);
  EXPECT_EQ(variable, nullptr);
  EXPECT_EQ(first->ops->count(first), 1);
}

TEST_F(HostApiTest, UpdateDataListPassesItsResetFlag) {
  EXPECT_EQ(Ask(Lines{"UpdateDataList\t1", "UpdateDataList\t0"}), (Lines{"done", "done"}));
  EXPECT_EQ(side_->listUpdates, (std::vector<bool>{true, false}));
}

TEST_F(HostApiTest, MessagesGoThroughTheMessageBoxService) {
  boxes_.Queue(plat::IDOK);
  boxes_.Queue(plat::IDNO);
  EXPECT_EQ(Ask(Lines{W("ShowMsg\tПривет\r\nмир"),
                      W("MsgBox\tУдалить?\tВнимание\t") + std::to_string(plat::MB_YESNO | plat::MB_ICONQUESTION),
                      "MsgBox\tbad\tflags\t15"}),
            (Lines{"done", "7", "0"}));
  const auto& requests = boxes_.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_TRUE(requests[0].plain);
  EXPECT_EQ(requests[0].text, QStringLiteral("Привет\r\nмир"));
  EXPECT_EQ(requests[0].parent, &window_);
  EXPECT_EQ(requests[1].text, QStringLiteral("Удалить?"));
  EXPECT_EQ(requests[1].caption, QStringLiteral("Внимание"));
  EXPECT_EQ(requests[1].buttons, (std::vector<int>{plat::IDYES, plat::IDNO}));
  EXPECT_EQ(requests[1].icon, plat::MsgIcon::Question);
}

std::vector<QWidget*> ProgressWindows(QWidget& owner) {
  std::vector<QWidget*> open;
  for (QWidget* w : owner.findChildren<QWidget*>(QStringLiteral("ProgressWin"))) {
    if (w->isVisible()) open.push_back(w);
  }
  return open;
}

QProgressBar* Bar(QWidget* w) { return w->findChild<QProgressBar*>(QStringLiteral("pbProgress")); }
QString TextLine(QWidget* w) { return w->findChild<QLabel*>(QStringLiteral("stText"))->text(); }

TEST_F(HostApiTest, EachInitProgressOpensAWindowAndTheLastOneIsDriven) {
  EXPECT_EQ(Ask(Lines{W("InitProgress\t0\t10\t0\tПервое"), "InitProgress\t0\t20\t1\t", W("ViewProgress\t7\tВторое")}),
            (Lines{"done", "done", "done"}));
  const std::vector<QWidget*> open = ProgressWindows(window_);
  ASSERT_EQ(open.size(), 2u);
  QWidget* second = CurrentProgressWindow();
  ASSERT_NE(second, nullptr);
  QWidget* first = open[0] == second ? open[1] : open[0];
  EXPECT_EQ(first->windowTitle(), QStringLiteral("Первое"));
  EXPECT_EQ(second->windowTitle(), QStringLiteral("Идет процесс..."));
  EXPECT_EQ(Bar(first)->value(), 0);
  EXPECT_EQ(Bar(second)->value(), 7);
  EXPECT_EQ(Bar(second)->maximum(), 20);
  EXPECT_TRUE(Bar(second)->property("smooth").toBool());
  EXPECT_EQ(TextLine(second), QStringLiteral("Второе"));

  // The text line follows even an empty text; a position beyond the bar stops at its end.
  EXPECT_EQ(Ask(Lines{"ViewProgress\t25\t", "DoneProgress", "DoneProgress", "ViewProgress\t3\tx"}),
            (Lines{"done", "done", "done", "done"}));
  EXPECT_EQ(CurrentProgressWindow(), nullptr);
  // The first window stays on screen, reached by nothing.
  EXPECT_EQ(ProgressWindows(window_), std::vector<QWidget*>{first});
  EXPECT_EQ(Bar(first)->value(), 0);
}

TEST_F(HostApiTest, ASelfClosingWindowClosesAtItsMaximum) {
  EXPECT_EQ(Ask(Lines{"InitProgress\t1\t14\t3\t", "ViewProgress\t13\tstep"}), (Lines{"done", "done"}));
  QWidget* window = CurrentProgressWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(Bar(window)->minimum(), 1);
  EXPECT_EQ(TextLine(window), QStringLiteral("step"));
  EXPECT_EQ(Ask(Lines{"ViewProgress\t14\tlast", "ViewProgress\t5\tafter"}), (Lines{"done", "done"}));
  EXPECT_EQ(CurrentProgressWindow(), nullptr);
  EXPECT_TRUE(ProgressWindows(window_).empty());
}

TEST_F(HostApiTest, FileDialogsGiveBackAHostCopyOfTheName) {
  plat::ScopedFileDialogAnswers dialogs;
  const std::string filter = "HTML (*.htm;*.html)|*.htm;*.html";
  EXPECT_EQ(Ask(W("OpenDlg\t") + filter + "\tC:\\Docs\t" + W("ТВ программа.htm")),
            "0\t" + W("ТВ программа.htm") + "\tother");
  ASSERT_EQ(dialogs.Requests().size(), 1u);
  const plat::FileDialogRequest& open = dialogs.Requests()[0];
  EXPECT_EQ(open.kind, plat::FileDialogRequest::Kind::Open);
  EXPECT_EQ(open.filter, ToQ(filter));
  EXPECT_EQ(open.initialDir, QStringLiteral("C:/Docs"));
  EXPECT_EQ(open.fileName, QStringLiteral("ТВ программа.htm"));
  EXPECT_EQ(open.parent, &window_);

  dialogs.Queue(plat::FileDialogAnswer{true, QStringLiteral("/tmp/out/страница.htm"), 0});
  EXPECT_EQ(Ask("SaveDlg\t" + filter + "\t\tpage.htm"), "1\t" + W("/tmp/out/страница.htm") + "\tother");
  EXPECT_EQ(dialogs.Requests().back().kind, plat::FileDialogRequest::Kind::Save);

  // The name the dialog handed out may be passed straight back.
  const char* name = "first.htm";
  ASSERT_EQ(hostapi::OpenDlg("", "", &name), VD_FALSE);
  const char* handedOut = name;
  ASSERT_EQ(hostapi::OpenDlg("", "", &name), VD_FALSE);
  EXPECT_STREQ(name, "first.htm");
  EXPECT_STREQ(handedOut, "first.htm");
}

TEST_F(HostApiTest, RemindTimeCountsInProgrammeDayMinutes) {
  struct Case {
    int hour, minute, remindFor, newDay, expected;
  };
  const Case cases[] = {
      {0, 30, 5, 360, 1475},  // after midnight: the programme day's late minutes
      {7, 0, 0, 360, 420},
      {5, 58, 5, 360, 363},   // the lead time carries it past the day start
      {23, 59, -5, 360, 1439},  // a negative lead time counts as none
  };
  plat::ManualClock clock;
  plat::SetClock(&clock);
  for (const Case& c : cases) {
    clock.Set(kMonday + plat::EncodeTime(c.hour, c.minute));
    Ini.RemindFor = c.remindFor;
    Ini.NewDay = c.newDay;
    EXPECT_EQ(Ask("GetCurrentRemindTime"), std::to_string(c.expected)) << c.hour << ":" << c.minute;
  }
  plat::SetClock(nullptr);
}

TEST_F(HostApiTest, WithoutAConversionWindowTheConversionServicesDoNothing) {
  TestConversionSide unused;
  const Lines answers = Ask(Lines{"ConvertMessage\t1\terror", "ConvertStatus\tstatus", "ConvertWeekDay\t3",
                                  "ConvertSuccessSteps\t12", "ConvertLineParse\t19.30 News", "ConvertWriteData\t1\t19:30=News",
                                  "ConvertGetHTML\thttp://127.0.0.1/\tkept^lines", "ConvertStdWriteData\t1\t0\t19.30 News",
                                  "ConvertStdWriteData2\t1\t0\tx", "ConvertStdWriteData3\t1\t0\tx",
                                  "ConvertStdWriteData4\t1\t0\tx", "ConvertStdWriteData5\t1\t0\tx"});
  EXPECT_EQ(answers, (Lines{"done", "done", "done", "done", "", "done", "0\tkept^lines", "0", "0", "0", "0", "0"}));
  EXPECT_TRUE(unused.log.empty());
  EXPECT_EQ(unused.steps, -1);
}

TEST_F(HostApiTest, ConversionServicesReachTheConversionWindow) {
  TestConversionSide conversion;
  SetConversionSide(&conversion);
  conversion.page = "first\r\nsecond";
  EXPECT_EQ(Ask(Lines{"ConvertMessage\t2\twarning", "ConvertStatus\tworking", "ConvertSuccessSteps\t12",
                      "ConvertWeekDay\t3", "ConvertWeekDay\t7", "ConvertWeekDay\t-1",
                      "ConvertLineParse\t19.30 News", "ConvertGetHTML\thttp://127.0.0.1/page\told"}),
            (Lines{"done", "done", "done", "done", "done", "done", "P:19.30 News", "1\tfirst^second"}));
  EXPECT_EQ(conversion.log, (std::vector<std::pair<int, std::string>>{{2, "warning"}}));
  EXPECT_EQ(conversion.status, Lines{"working"});
  EXPECT_EQ(conversion.steps, 12);
  EXPECT_EQ(conversion.day, 3);
  EXPECT_EQ(conversion.urls, Lines{"http://127.0.0.1/page"});

  // A blank page is still the page: it replaces the list's old text. A failed download
  // gives false and leaves the list alone.
  conversion.page = "  \r\n ";
  EXPECT_EQ(Ask("ConvertGetHTML\thttp://x/\told"), "1\t  ^ ");
  conversion.pageOk = false;
  EXPECT_EQ(Ask("ConvertGetHTML\thttp://x/\told"), "0\told");

  // A converted line is a short string.
  conversion.parsePrefix = std::string(300, 'x');
  EXPECT_EQ(Ask("ConvertLineParse\tline"), std::string(255, 'x'));
}

TEST_F(HostApiTest, LineWritersReceiveTheWholeList) {
  TestConversionSide conversion;
  SetConversionSide(&conversion);
  EXPECT_EQ(Ask(Lines{"ConvertWriteData\t2\t19:30=News^20:00=Film", "ConvertStdWriteData\t1\t0\ta^b",
                      "ConvertStdWriteData3\t3\t1\ta^b^c", "ConvertStdWriteData4\t1\t0\ta",
                      "ConvertStdWriteData5\t1\t-1\ta"}),
            (Lines{"done", "1", "1", "0", "error:line index outside the list"}));
  ASSERT_EQ(conversion.writes.size(), 4u);
  EXPECT_EQ(conversion.writes[0].variant, 0);
  EXPECT_EQ(conversion.writes[0].channel, 2);
  EXPECT_EQ(conversion.writes[0].lines, (Lines{"19:30=News", "20:00=Film"}));
  EXPECT_EQ(conversion.writes[2].variant, 3);
  EXPECT_EQ(conversion.writes[2].channel, 3);
  EXPECT_EQ(conversion.writes[2].start, 1);
  EXPECT_EQ(conversion.writes[2].lines, (Lines{"a", "b", "c"}));
  EXPECT_EQ(conversion.writes[3].variant, 4);
}

TEST_F(HostApiTest, CleaningServicesWorkOnTheWholeText) {
  // No conversion window is needed for these.
  struct Case {
    std::string command, expected;
  };
  const Case cases[] = {
      // A line that ends up empty stays, the last one too.
      {"ConvertDeleteTags\t<b>Hi</b> there^x&nbsp;y^<a href=\"u\">", "Hi there^x y^"},
      {"ConvertDeleteTags\t^", "^"},
      {"ConvertDeleteTags\t<p^class=x>text", "text"},  // a tag may span lines
      {"ConvertReplaceTag\tA<BR>b^c<br>\t<br>\t|", "A|b^c|"},
      {"ConvertReplaceTag\tabc\t\tx", "abc"},
      {"ConvertReplaceTag\trow<br>\t<br>\t\r\n", "row^"},
      {"ConvertReplaceTag\ta^b^\t\r\n\t", "ab"},  // every line break removed: one line
      {"ConvertStdDeleteTags\tone<br>two^three", "one^twothree"},
      {"ConvertStdDeleteTags\t<i>a</i><BR><Br>b", "a^^b"},
      {"ConvertKOI2WIN\t\xF0\xD2\xC9\xD7\xC5\xD4^plain", W("Привет") + "^plain"},
      {"ConvertKOI2WIN\t", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Ask(c.command), c.expected) << c.command;
}

TEST_F(HostApiTest, ChannelRecognitionByNameOrSynonym) {
  ThreeChannels();
  struct Case {
    std::string command, expected;
  };
  const Case cases[] = {
      {W("ConvertIsChannel\t3\t0\t  *ВКТ (Москва)"), "1"},
      {W("ConvertIsChannel\t3\t1\tзаголовок^Канал Вершина"), "1"},
      {W("ConvertIsChannel2\t3\t0\tВершина ТВ"), "1"},
      {W("ConvertIsChannel2\t3\t0\tКанал Вершина"), "0"},
      {W("ConvertIsChannel\t1\t0\tВКТ"), "0"},
      {W("ConvertIsChannel\t0\t0\t[Все каналы]"), "1"},
      {W("ConvertIsChannel\t4\t0\tВКТ"), "0"},   // no such channel
      {W("ConvertIsChannel\t-1\t0\tВКТ"), "0"},
      {W("ConvertIsChannel\t3\t1\tВКТ"), "0"},   // no such line
      {W("ConvertIsChannel2\t3\t-1\tВКТ"), "0"},
  };
  for (const Case& c : cases) EXPECT_EQ(Ask(c.command), c.expected) << plat::Cp1251ToUtf8(c.command);
}

TEST_F(HostApiTest, HostErrorsAreTheModulesToTakeOrToFailWith) {
  // The module takes each error as it comes (its convenience layer does): it goes on, and
  // nothing stays pending.
  bool ok = false;
  EXPECT_EQ(Ask(Lines{"ReadChannelData\t1\t0", "GetVersion"}, &ok),
            (Lines{"error:channel index outside the real channels", "513"}));
  EXPECT_TRUE(ok);
  EXPECT_FALSE(PendingHostError());

  // An error left pending fails the entry point even though it reported success.
  Ask(Lines{"LeaveError"}, &ok);
  EXPECT_FALSE(ok);
  EXPECT_FALSE(PendingHostError());

  // An entry point called while another one runs neither sees nor drops the outer error.
  const bool outer = GuardEntryPoint([] {
    VdShortString name{};
    hostapi::GetPluginDLLName(&name, 99);
    EXPECT_TRUE(PendingHostError());
    EXPECT_TRUE(GuardEntryPoint([] { return !PendingHostError(); }));
    EXPECT_TRUE(PendingHostError());
    return true;
  });
  EXPECT_FALSE(outer);
}

TEST_F(HostApiTest, ModuleListsMayBeTheHostsOwn) {
  // The conversion's own data list is a host list: the converter reads and rewrites it.
  THostStrings data;
  data.Add("Args");
  data.Add("GetChannelsCount");
  ASSERT_EQ(getData_(data.Handle(), VD_MODE_CLIPBOARD, 0x92), VD_OK);
  EXPECT_EQ(data.Lines(), (Lines{"3 146 0", "1"}));
  EXPECT_EQ(THostStrings::FromHandle(data.Handle()), &data);

  vd::LocalStrings foreign;
  EXPECT_EQ(THostStrings::FromHandle(foreign.get()), nullptr);

  THostStrings text;
  text.SetJoinedText("a\r\nb\nc\rd\r\n");
  EXPECT_EQ(text.Lines(), (Lines{"a", "b", "c", "d"}));
  EXPECT_EQ(text.JoinedText(), "a\r\nb\r\nc\r\nd");
}

}  // namespace
