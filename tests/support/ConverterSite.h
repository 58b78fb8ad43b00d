#pragma once
// A converter's site and the program's side of a conversion, for driving a real converter
// module without the conversion window: a local HTTP server that serves the site's pages,
// the real host functions (HostApi) over a stand-in main window that reads the data
// package's channel list, and a stand-in conversion window that downloads with the real
// HTTP component and writes with the real listing collectors. Everything a conversion does
// is recorded, and the listing files it wrote are read back for the tests.
//
//   class RenkaTest : public ConverterSiteTest {
//     void SetUp() override { ConverterSiteTest::SetUp(); ...; Load(RENKA_MODULE); }
//   };
//   server.Serve("/page", page);  ASSERT_TRUE(Run(VD_MODE_INTERNET, VD_DAYS_WEEK));
//   EXPECT_EQ(Section("zlt.vdg", 0), ...);
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Catalogues.h"
#include "ConvertedLines.h"
#include "DateTime.h"
#include "HostApi.h"
#include "HttpTestServer.h"
#include "Module.h"
#include "TempDir.h"
#include "Text1251.h"

// UTF-8 source text to Windows-1251 (and on to KOI8-R with WinToKoi, as a site serves it).
std::string A(std::string_view utf8);

// The main window: the channel box read from channel.chl, a fixed week.
class TTestHostSide : public IHostSide {
 public:
  TTestHostSide();
  TChannelList channels;
  std::array<TDateTime, 7> week{};
  std::vector<std::string>* events = nullptr;  // "reread" when the channel list is read again

  const TChannelList& Channels() const override { return channels; }
  int CurrentChannelIndex() const override { return 0; }
  void RereadChannels() override;
  void SelectChannel(int) override {}
  int CurrentDayOfWeek() const override { return 0; }
  std::array<TDateTime, 7> WeekDates() const override { return week; }
  std::vector<const TData*> TodayData() override { return {}; }
  std::vector<TData> ReadChannelDay(int, TDateTime) override { return {}; }
  std::vector<TData> ReadAllChannelsDay(TDateTime) override { return {}; }
  void UpdateDataList(bool) override {}
  const TPlugInList* ToolPlugIns() const override { return nullptr; }
  QWidget* OwnerWidget() override { return nullptr; }
};

// The conversion window: log, status, steps, downloads and the listing writer.
class TTestConversionSide : public IConversionSide, public IConvertLog {
 public:
  explicit TTestConversionSide(const TTestHostSide& hostSide);

  TListingWriter writer{*this};
  std::vector<std::pair<int, std::string>> log;
  std::vector<std::string> statuses;
  std::vector<int> steps;
  std::vector<std::string>* events = nullptr;  // "get <url>" before each download
  // Runs before each download (the user may press Cancel while one runs).
  std::function<void(const std::string& url)> onDownload;
  // Runs after each status text is shown.
  std::function<void(const std::string& text)> onStatus;

  // Rows of one kind, in order.
  std::vector<std::string> Rows(int kind) const;

  void AddLog(int kind, const std::string& text) override { log.emplace_back(kind, text); }
  void SetStatus(const std::string& text) override;
  void SetSuccessSteps(int count) override { steps.push_back(count); }
  void SetConvertDay(int day) override { writer.SetWeekDay(day); }
  bool GetHTML(const std::string& url, std::string& page) override;
  std::string LineParse(const std::string& line) override { return writer.LineParse(line); }
  void WriteData(int channel, const std::vector<std::string>& lines) override { writer.WriteData(channel, lines); }
  bool StdWriteData(int variant, int channel, int startLine, const std::vector<std::string>& lines) override {
    return writer.StdWriteData(variant, channel, startLine, lines);
  }
};

// A converter module loaded for real, handed a host record that may lack some names.
class TLoadedConverter {
 public:
  explicit TLoadedConverter(const std::filesystem::path& file);
  ~TLoadedConverter();
  TLoadedConverter(const TLoadedConverter&) = delete;
  TLoadedConverter& operator=(const TLoadedConverter&) = delete;

  // Takes a host function away from what the module can find.
  void Remove(std::string name) { removed_.insert(std::move(name)); }

  const char* PluginName() const;
  TConvertInfo Info() const;
  bool EnableMode(int mode) const;
  void Break() const;
  // One conversion as the conversion window runs it; false when the entry point failed (the
  // window then logs its converter error).
  bool GetData(THostStrings& data, int mode, int days) const;

 private:
  static VdProc VD_CALL GetProc(const VdHost* host, const char* name);
  static VdBool VD_CALL TakeError(const VdHost* host, VdShortString* message);

  plat::Module module_;
  VdHost host_{};
  std::set<std::string> removed_;
};

// A data package in a temporary program folder, the two sides installed, and the module.
class ConverterTest : public IsolatedTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Data\Default\ of the temporary program folder, as a file-system path.
  std::filesystem::path DataDir() const;
  void WriteDataFile(std::string_view name, std::string_view bytes) const;
  std::string ReadDataFile(std::string_view name) const;
  // Reads channel.chl again into the stand-in main window and the writer's target.
  void LoadChannels();
  // The listing file of a channel in the temporary week folder: its day sections, each as
  // "key=value" lines; empty when the file does not exist.
  std::vector<std::pair<std::string, std::vector<std::string>>> Listing(std::string_view file) const;
  // "DD.MM.YYYY" of day 0..6 of the week.
  std::string DayKey(int day) const;

  std::vector<std::string> events;
  TTestHostSide hostSide;
  TTestConversionSide conversionSide{hostSide};
};

// The log of a conversion: (kind, text) rows.
using TLog = std::vector<std::pair<int, std::string>>;

// "Понедельник" .. "Воскресенье" (UTF-8), Monday first.
extern const char* const kDayNames[7];

// A converter test against its site: the data package's channel list of two channels, ЗЛТ
// (zlt.vdg) and ВКТ (vkt.vdg, synonym Вершина), the site's server, and the module.
class ConverterSiteTest : public ConverterTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Loads the module (again, with a fresh host record).
  void Load(const std::filesystem::path& file);

  // One conversion of `text` (no text: an empty data list); false when the entry point
  // failed.
  bool Run(int mode, int days, const std::string& text = std::string());
  // Forgets what the last conversion wrote and logged, for the next one.
  void Reset();

  // The log without the success steps, which count without a row.
  TLog Rows() const;
  // What the site was asked for, in order; the second form only after the first `before`
  // requests.
  std::vector<std::string> Targets() const;
  std::vector<std::string> Targets(std::size_t before) const;
  // The day sections of a listing file, and the lines of one day's section.
  std::vector<std::string> Sections(std::string_view file) const;
  std::vector<std::string> Section(std::string_view file, int day) const;
  // "DD.MM.YYYY" of the days a mask such as "0100100" names, Monday first.
  std::vector<std::string> DaysFrom(const std::string& mask) const;
  // The days' names (Windows-1251) a mask names, as the plain log rows give them.
  static std::vector<std::string> DayRows(const std::string& mask);

  // What a module says of itself, in UTF-8: its information record with the local site in
  // the description, the description without a settings file, the modes it offers.
  struct TDescription {
    const char* pluginName;
    const char* name;
    std::string description;
    const char* version;
    const char* infoFile;
    std::string defaultDescription;
    std::vector<int> modes;
  };
  // Checks the loaded module's name, information record and modes, that its description
  // and settings files lie beside it, and the description once its settings file is gone.
  void ExpectDescription(const std::filesystem::path& moduleFile, const TDescription& expected);

  // Host functions taken away from the module and the row the conversion then logs:
  // "<code>: Внутренняя ошибка!" (UTF-8), or nothing at all (nullptr).
  struct TMissingFunctions {
    std::vector<std::string> missing;
    const char* row;
  };
  // One Internet conversion of the whole week per case, the module loaded anew without
  // those functions: the log is the row alone, no step is announced and the site is asked
  // for nothing.
  void ExpectMissingFunctionsReported(const std::filesystem::path& moduleFile,
                                      const std::vector<TMissingFunctions>& cases);

  // The listing files hold the days of `mask` alone, each day with the lines `expected`
  // gives for ЗЛТ (1) and ВКТ (2).
  void ExpectDaysWritten(const std::string& mask,
                         const std::function<std::vector<std::string>(int number, int day)>& expected) const;
  // The outcome of a week whose Wednesday lacks ВКТ and whose Thursday lacks ЗЛТ, ВКТ
  // standing under its synonym on Friday: one error row for each, a day's name logged only
  // when its last channel was found, and the days found written; `friday` is ВКТ's Friday.
  void ExpectWeekWithoutTwoChannelDays(const std::vector<std::string>& friday) const;

  // A conversion from a source the module does not offer: the one error row "Данный режим
  // не поддерживается!", no step announced, nothing asked of the site.
  void ExpectSourceRefused(int mode);

  HttpTestServer server;
  std::unique_ptr<TLoadedConverter> module;
};
