#include "ConverterSite.h"

#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cstring>

#include "Dates.h"
#include "Encoding.h"
#include "HangGuard.h"
#include "HTTPGet.h"
#include "IniFile.h"
#include "Paths.h"
#include "Settings.h"
#include "vidorra_module.hpp"

namespace fs = std::filesystem;

std::string A(std::string_view utf8) { return plat::Utf8ToCp1251(utf8); }

// ---- TTestHostSide ------------------------------------------------------------------------

TTestHostSide::TTestHostSide() {
  // Monday 8 January 2001 is day 0, so day 6 is Sunday the 14th.
  for (int d = 0; d < 7; ++d) week[static_cast<std::size_t>(d)] = plat::EncodeDate(2001, 1, 8) + d;
}

void TTestHostSide::RereadChannels() {
  channels = ReadChannels();
  if (events != nullptr) events->push_back("reread");
}

// ---- TTestConversionSide ------------------------------------------------------------------

TTestConversionSide::TTestConversionSide(const TTestHostSide& hostSide) { writer.Target.WeekDates = hostSide.week; }

std::vector<std::string> TTestConversionSide::Rows(int kind) const {
  std::vector<std::string> rows;
  for (const auto& [k, text] : log)
    if (k == kind) rows.push_back(text);
  return rows;
}

// The text is recorded before the callback runs, so a callback already finds it in statuses.
void TTestConversionSide::SetStatus(const std::string& text) {
  statuses.push_back(text);
  if (onStatus) onStatus(text);
}

bool TTestConversionSide::GetHTML(const std::string& url, std::string& page) {
  // The event is noted before the callback and the request, so the shared event list shows a
  // channel reread and a download in the order they began.
  if (events != nullptr) events->push_back("get " + url);
  if (onDownload) onDownload(url);
  // Waits the way the conversion window does: window messages keep running meanwhile.
  THTTPGet http;
  http.Agent = "Quarvel Vidorra";
  http.URL = url;
  QEventLoop loop;
  bool done = false;
  bool ok = false;
  // Both callbacks set done before they quit the loop; ok stays false after an error or a timeout,
  // and page is then left as it was.
  http.OnDoneString = [&](THTTPGet*, const std::string& result) {
    page = result;
    ok = done = true;
    loop.quit();
  };
  http.OnError = [&](THTTPGet*) {
    done = true;
    loop.quit();
  };
  // The loop is the timer's context object, so the timer cannot fire once this call has returned.
  // At the limit it ends the wait without setting ok.
  QTimer::singleShot(kHangLimit, &loop, &QEventLoop::quit);
  http.GetString();
  // A callback may already have run inside GetString. Quitting a loop that has not started has no
  // effect, so entering it then would wait for the whole limit.
  if (!done) loop.exec();
  return ok;
}

// ---- TLoadedConverter ---------------------------------------------------------------------

TLoadedConverter::TLoadedConverter(const fs::path& file) {
  // The record is filled before the load because init receives its address. Its context points
  // back to this object, which is why the class cannot be copied.
  host_.api_version = VD_API_VERSION;
  host_.context = this;
  host_.get_proc = &GetProc;
  host_.take_error = &TakeError;
  if (!module_.Load(file)) {
    ADD_FAILURE() << "cannot load " << file << ": " << module_.ErrorText();
    return;
  }
  auto init = module_.Proc<VdFn_OnInit>(VD_NAME_OnInit);
  EXPECT_NE(init, nullptr);
  if (init != nullptr) {
    EXPECT_EQ(init(0, &host_), VD_OK);
  }
}

TLoadedConverter::~TLoadedConverter() { module_.Unload(); }

VdProc VD_CALL TLoadedConverter::GetProc(const VdHost* host, const char* name) {
  // The host record is the one link from this static function back to the object. A removed name
  // gets the same null answer as a null name.
  const auto* self = static_cast<const TLoadedConverter*>(host->context);
  if (name == nullptr || self->removed_.count(name) != 0) return nullptr;
  return HostProc(name);
}

VdBool VD_CALL TLoadedConverter::TakeError(const VdHost*, VdShortString* message) {
  // Errors are kept by the real host module, so its own record is passed on instead of the one the
  // converter gave.
  return HostModule()->take_error(HostModule(), message);
}

const char* TLoadedConverter::PluginName() const {
  auto fn = module_.Proc<VdFn_OnGetPluginName>(VD_NAME_OnGetPluginName);
  return fn == nullptr ? nullptr : fn();
}

TConvertInfo TLoadedConverter::Info() const {
  TConvertInfo info;
  std::memset(&info, 0x5A, sizeof info);  // only the length bytes are set, as the host does
  // With the lengths at 0 a field the module does not fill reads as empty, whatever filler stands
  // behind it.
  info.Name.len = info.Description.len = info.Version.len = info.Author.len = 0;
  info.InfoFile.len = info.IniFile.len = 0;
  auto fn = module_.Proc<VdFn_OnConvertGetInfo>(VD_NAME_OnConvertGetInfo);
  EXPECT_NE(fn, nullptr);
  if (fn != nullptr) {
    EXPECT_TRUE(GuardEntryPoint([&] { return fn(&info) == VD_OK; }));
  }
  return info;
}

bool TLoadedConverter::EnableMode(int mode) const {
  auto fn = module_.Proc<VdFn_OnConvertEnableMode>(VD_NAME_OnConvertEnableMode);
  // A module without this function counts as offering no mode.
  return fn != nullptr && fn(mode) != 0;
}

void TLoadedConverter::Break() const {
  auto fn = module_.Proc<VdFn_OnConvertBreak>(VD_NAME_OnConvertBreak);
  ASSERT_NE(fn, nullptr);
  EXPECT_EQ(fn(), VD_OK);
}

bool TLoadedConverter::GetData(THostStrings& data, int mode, int days) const {
  auto fn = module_.Proc<VdFn_OnConvertGetData>(VD_NAME_OnConvertGetData);
  EXPECT_NE(fn, nullptr);
  if (fn == nullptr) return false;
  // A result other than VD_OK makes this false, as a failed entry point does; an error the module
  // merely logs does not.
  return GuardEntryPoint([&] { return fn(data.Handle(), mode, days) == VD_OK; });
}

// ---- ConverterTest ------------------------------------------------------------------------

namespace {
std::string g_savedProgramDir;
}

void ConverterTest::SetUp() {
  IsolatedTest::SetUp();
  // Kept so that TearDown can put the global back for the tests that follow.
  g_savedProgramDir = ProgramDir;
  DefaultIni();
  // The program folder is the current folder, as in normal use.
  ProgramDir = plat::FromFsPath(fs::current_path()) + "/";
  Ini.DirOfData = "Data\\Default\\";
  fs::create_directories(DataDir());
  hostSide.events = &events;
  conversionSide.events = &events;
  // From here the host functions reach members of this fixture, so TearDown has to withdraw both
  // pointers before the fixture goes.
  SetHostSide(&hostSide);
  SetConversionSide(&conversionSide);
}

void ConverterTest::TearDown() {
  SetConversionSide(nullptr);
  SetHostSide(nullptr);
  ResetHostApi();
  DefaultIni();
  ProgramDir = g_savedProgramDir;
  IsolatedTest::TearDown();
}

fs::path ConverterTest::DataDir() const { return fs::current_path() / "Data" / "Default"; }

void ConverterTest::WriteDataFile(std::string_view name, std::string_view bytes) const {
  dir_.Write("work/Data/Default/" + std::string(name), bytes);
}

std::string ConverterTest::ReadDataFile(std::string_view name) const {
  return dir_.Read("work/Data/Default/" + std::string(name));
}

void ConverterTest::LoadChannels() {
  hostSide.channels = ReadChannels();
  TConversionTarget& target = conversionSide.writer.Target;
  target.DirOfData = Ini.DirOfData;
  target.WeekDates = hostSide.week;
  target.ChannelFiles.clear();
  // The file list runs parallel to the channel list, so a channel number is an index into both.
  // Entry 0 stands for no single channel file and is blanked below, leaving zlt.vdg at 1 and
  // vkt.vdg at 2. The list must not be empty for that.
  for (const TChannelEntry& entry : hostSide.channels) target.ChannelFiles.push_back(entry.channel.FFileName);
  target.ChannelFiles.front().clear();
}

std::string ConverterTest::DayKey(int day) const {
  return FormatDateKind(1, hostSide.week[static_cast<std::size_t>(day)]);
}

std::vector<std::pair<std::string, std::vector<std::string>>> ConverterTest::Listing(std::string_view file) const {
  std::vector<std::pair<std::string, std::vector<std::string>>> sections;
  // The writer's temporary week folder has an underscore before the Monday, here _08.01.2001.
  const std::string path = ProgramDir + "Data/Default/_" + DayKey(0) + "/" + std::string(file);
  if (!plat::FileExists(path)) return sections;
  plat::TIniFile ini(path);
  for (const std::string& section : ini.ReadSections()) sections.emplace_back(section, ini.ReadSectionValues(section));
  return sections;
}

// ---- ConverterSiteTest --------------------------------------------------------------------

const char* const kDayNames[7] = {"Понедельник", "Вторник", "Среда", "Четверг", "Пятница", "Суббота", "Воскресенье"};

void ConverterSiteTest::SetUp() {
  ConverterTest::SetUp();
  // The channel file has to exist before LoadChannels reads it.
  WriteDataFile("channel.chl", A(";Channels List\r\n\r\nЗЛТ = zlt.vdg\r\nВКТ = vkt.vdg, , , , , Вершина\r\n"));
  LoadChannels();
}

void ConverterSiteTest::TearDown() {
  // The module is unloaded first, while the host functions and both sides it may call are still in
  // place.
  module.reset();
  ConverterTest::TearDown();
}

void ConverterSiteTest::Load(const fs::path& file) { module = std::make_unique<TLoadedConverter>(file); }

bool ConverterSiteTest::Run(int mode, int days, const std::string& text) {
  THostStrings data;
  if (!text.empty()) data.SetJoinedText(text);
  return module->GetData(data, mode, days);
}

void ConverterSiteTest::Reset() {
  // The folder and the writer's note of it are dropped together, so the next conversion starts
  // without either. The event list and the server's requests are kept, so callers compare request
  // counts from before and after.
  fs::remove_all(DataDir() / ("_" + DayKey(0)));
  conversionSide.writer.FTempDir.clear();
  conversionSide.log.clear();
  conversionSide.steps.clear();
  conversionSide.statuses.clear();
}

TLog ConverterSiteTest::Rows() const {
  TLog rows;
  for (const auto& row : conversionSide.log)
    if (row.first != VD_MSG_SUCCESS) rows.push_back(row);
  return rows;
}

std::vector<std::string> ConverterSiteTest::Targets() const {
  std::vector<std::string> targets;
  for (const HttpRequest& r : server.Requests()) targets.push_back(r.target);
  return targets;
}

std::vector<std::string> ConverterSiteTest::Targets(std::size_t before) const {
  const std::vector<std::string> all = Targets();
  // The start is held to the size of the list: with 3 requests and a `before` of 5 the result is
  // empty.
  return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(std::min(before, all.size())), all.end());
}

void ConverterSiteTest::ExpectDaysWritten(
    const std::string& mask, const std::function<std::vector<std::string>(int number, int day)>& expected) const {
  // The whole list of sections is compared first, so a day written outside the mask fails as well
  // as a missing one.
  EXPECT_EQ(Sections("zlt.vdg"), DaysFrom(mask));
  EXPECT_EQ(Sections("vkt.vdg"), DaysFrom(mask));
  for (int d = 0; d < 7; ++d) {
    if (mask[static_cast<std::size_t>(d)] != '1') continue;
    EXPECT_EQ(Section("zlt.vdg", d), expected(1, d)) << d;
    EXPECT_EQ(Section("vkt.vdg", d), expected(2, d)) << d;
  }
}

void ConverterSiteTest::ExpectWeekWithoutTwoChannelDays(const std::vector<std::string>& friday) const {
  // ВКТ is missed on Wednesday and ЗЛТ on Thursday, which gives the order of the rows.
  EXPECT_EQ(conversionSide.Rows(VD_MSG_ERROR),
            (std::vector<std::string>{A("Канал \"ВКТ\" не найден!"), A("Канал \"ЗЛТ\" не найден!")}));
  // Wednesday is the one name missing. Thursday is logged although ЗЛТ is absent, because ВКТ, the
  // last channel, was found.
  EXPECT_EQ(conversionSide.Rows(VD_MSG_PLAIN), DayRows("1101111"));
  EXPECT_EQ(Sections("vkt.vdg"), DaysFrom("1101111"));
  EXPECT_EQ(Sections("zlt.vdg"), DaysFrom("1110111"));
  EXPECT_EQ(Section("vkt.vdg", 4), friday);
}

void ConverterSiteTest::ExpectSourceRefused(int mode) {
  SCOPED_TRACE(mode);
  Reset();
  // Earlier requests stay in the server's count, so the check is that it does not grow.
  const std::size_t before = server.RequestCount();
  // Refusing a source is a normal end for the entry point; the refusal shows in the log alone.
  ASSERT_TRUE(Run(mode, VD_DAYS_WEEK));
  EXPECT_EQ(conversionSide.log, (TLog{{VD_MSG_ERROR, A("Данный режим не поддерживается!")}}));
  EXPECT_TRUE(conversionSide.steps.empty());
  EXPECT_EQ(server.RequestCount(), before);
}

std::vector<std::string> ConverterSiteTest::Sections(std::string_view file) const {
  std::vector<std::string> names;
  for (const auto& section : Listing(file)) names.push_back(section.first);
  return names;
}

// A missing file, a missing day and a day without lines all give an empty result; Sections tells
// them apart.
std::vector<std::string> ConverterSiteTest::Section(std::string_view file, int day) const {
  for (const auto& section : Listing(file))
    if (section.first == DayKey(day)) return section.second;
  return {};
}

std::vector<std::string> ConverterSiteTest::DaysFrom(const std::string& mask) const {
  std::vector<std::string> keys;
  // For the week of the 8th, "0100100" gives 09.01.2001 and 12.01.2001. The mask needs all seven
  // digits.
  for (int d = 0; d < 7; ++d)
    if (mask[static_cast<std::size_t>(d)] == '1') keys.push_back(DayKey(d));
  return keys;
}

std::vector<std::string> ConverterSiteTest::DayRows(const std::string& mask) {
  std::vector<std::string> rows;
  for (int d = 0; d < 7; ++d)
    if (mask[static_cast<std::size_t>(d)] == '1') rows.push_back(A(kDayNames[d]));
  return rows;
}

void ConverterSiteTest::ExpectDescription(const fs::path& moduleFile, const TDescription& expected) {
  EXPECT_STREQ(module->PluginName(), expected.pluginName);
  const TConvertInfo info = module->Info();
  EXPECT_EQ(vd::ToString(info.Name), A(expected.name));
  EXPECT_EQ(vd::ToString(info.Description), A(expected.description));
  EXPECT_EQ(vd::ToString(info.Version), expected.version);
  EXPECT_FALSE(vd::ToString(info.Author).empty());
  EXPECT_EQ(vd::ToString(info.InfoFile), expected.infoFile);
  EXPECT_EQ(info.IniFile.len, 0);
  // The description the information window shows and the settings file lie beside it.
  const std::string stem = fs::path(expected.infoFile).stem().string();
  EXPECT_TRUE(fs::is_regular_file(moduleFile.parent_path() / (stem + ".rtf")));
  EXPECT_TRUE(fs::is_regular_file(moduleFile.parent_path() / (stem + ".cfg")));

  // Each mode from -1 to 4 is asked, so an offered mode that is not expected fails too.
  for (int mode = -1; mode <= 4; ++mode) {
    const bool offered = std::find(expected.modes.begin(), expected.modes.end(), mode) != expected.modes.end();
    EXPECT_EQ(module->EnableMode(mode), offered) << mode;
  }

  // This removes the settings file in the data folder, not the one beside the module, and Info has
  // to notice on its next call. It stands last because the first description depends on that file.
  fs::remove(DataDir() / (stem + ".cfg"));
  EXPECT_EQ(vd::ToString(module->Info().Description), A(expected.defaultDescription));
}

void ConverterSiteTest::ExpectMissingFunctionsReported(const fs::path& moduleFile,
                                                       const std::vector<TMissingFunctions>& cases) {
  for (const TMissingFunctions& c : cases) {
    // The first missing name labels the case in a failure message, so `missing` must hold at least
    // one.
    SCOPED_TRACE(c.missing.front());
    Load(moduleFile);
    // The names go after Load, so init still had the full set; their absence meets the lookups
    // made from here on.
    for (const std::string& name : c.missing) module->Remove(name);
    Reset();
    const std::size_t before = server.RequestCount();

    // Even without those functions the entry point has to end normally, and the row is what
    // reports the trouble.
    EXPECT_TRUE(Run(VD_MODE_INTERNET, VD_DAYS_WEEK));
    TLog expected;
    if (c.row != nullptr) expected.emplace_back(VD_MSG_ERROR, A(c.row));
    EXPECT_EQ(conversionSide.log, expected);
    EXPECT_TRUE(conversionSide.steps.empty());
    EXPECT_EQ(server.RequestCount(), before);
  }
}
