// The stand-ins the plug-in host's tests put in place of the main window and the conversion
// window: a small QMainWindow with the two plug-in menus, a main-window side whose channels,
// day lists and channel matching come from the real schedule store over a data package in a
// temporary folder, and a conversion side that records what reaches it.
#pragma once

#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Catalogues.h"
#include "DayList.h"
#include "Encoding.h"
#include "HostApi.h"
#include "Module.h"
#include "PlugInHost.h"
#include "Settings.h"
#include "TempDir.h"
#include "Text1251.h"

namespace hosttest {

namespace fs = std::filesystem;

inline std::string ReadFile(const fs::path& path) { return ReadBytes(path); }

inline std::vector<std::string> ReadLinesOf(const fs::path& path) {
  std::vector<std::string> lines;
  std::ifstream in(path, std::ios::binary);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

inline fs::path HostModuleFile(const char* name) { return fs::path(VIDORRA_HOST_MODULES_DIR) / name; }
inline fs::path ContractModuleFile(const char* name) { return fs::path(VIDORRA_TEST_MODULES_DIR) / name; }

// The main window's side over the store.
class TestHostSide : public IHostSide {
 public:
  TChannelList channels = ReadChannels();
  // The interface's reads are const; the store they read through keeps what it reads.
  std::unique_ptr<TDayStore> store = std::make_unique<TDayStore>(channels);
  int selected = 0;
  int day = 2;
  std::array<TDateTime, 7> week{};
  std::vector<TData> today;
  std::unique_ptr<TPlugInList>* tools = nullptr;
  QWidget* owner = nullptr;
  // What the host asked for.
  std::vector<int> selections;  // SelectChannel calls
  int rereads = 0;
  std::vector<bool> listUpdates;

  const TChannelList& Channels() const override { return channels; }
  int CurrentChannelIndex() const override { return selected; }
  void RereadChannels() override {
    ++rereads;
    channels = ReadChannels();
    selected = -1;
  }
  void SelectChannel(int index) override {
    selections.push_back(index);
    selected = index;
  }
  int CurrentDayOfWeek() const override { return day; }
  std::array<TDateTime, 7> WeekDates() const override { return week; }
  std::vector<const TData*> TodayData() override {
    std::vector<const TData*> out;
    for (const TData& d : today) out.push_back(&d);
    return out;
  }
  std::vector<TData> ReadChannelDay(int channel, TDateTime date) override {
    return Copy([&](TDayList& l) { store->ReadD(channel, l, date); });
  }
  std::vector<TData> ReadAllChannelsDay(TDateTime date) override {
    return Copy([&](TDayList& l) { store->ReadDAllChannel(l, date); });
  }
  void UpdateDataList(bool reset) override { listUpdates.push_back(reset); }
  const TPlugInList* ToolPlugIns() const override { return tools == nullptr ? nullptr : tools->get(); }
  QWidget* OwnerWidget() override { return owner; }

 private:
  template <class F>
  static std::vector<TData> Copy(F read) {
    TDayList list;
    read(list);
    std::vector<TData> out;
    for (std::size_t i = 0; i < list.Count(); ++i) out.push_back(list.Data(i));
    return out;
  }
};

// The conversion window's side: records every call.
class TestConversionSide : public IConversionSide {
 public:
  std::vector<std::pair<int, std::string>> log;
  std::vector<std::string> status;
  int steps = -1;
  int day = -1;
  std::vector<std::string> urls;
  bool pageOk = true;
  std::string page;
  std::string parsePrefix = "P:";
  struct Write {
    int variant = 0;  // 0: WriteData
    int channel = 0;
    int start = 0;
    std::vector<std::string> lines;
  };
  std::vector<Write> writes;

  void AddLog(int kind, const std::string& text) override { log.emplace_back(kind, text); }
  void SetStatus(const std::string& text) override { status.push_back(text); }
  void SetSuccessSteps(int n) override { steps = n; }
  void SetConvertDay(int d) override { day = d; }
  bool GetHTML(const std::string& url, std::string& out) override {
    urls.push_back(url);
    out = page;
    return pageOk;
  }
  std::string LineParse(const std::string& line) override { return parsePrefix + line; }
  void WriteData(int channel, const std::vector<std::string>& lines) override {
    writes.push_back(Write{0, channel, 0, lines});
  }
  bool StdWriteData(int variant, int channel, int start, const std::vector<std::string>& lines) override {
    writes.push_back(Write{variant, channel, start, lines});
    return variant != 4;
  }
};

// A main window with "Дополнения" and "Помощь" > "О дополнениях".
class TestMainWindow : public QMainWindow {
 public:
  TestMainWindow() {
    mPlugins = menuBar()->addMenu(QStringLiteral("Дополнения"));
    QMenu* help = menuBar()->addMenu(QStringLiteral("Помощь"));
    mHelpPlugins = help->addMenu(QStringLiteral("О дополнениях"));
  }
  TPlugInMenus Menus() const { return TPlugInMenus{mPlugins, mHelpPlugins}; }

  QMenu* mPlugins;
  QMenu* mHelpPlugins;
};

// A program folder in a temporary folder (the current folder), the data package
// "Data\Test\" inside it, the two sides installed and every host state reset afterwards.
class HostTest : public IsolatedTest {
 protected:
  void SetUp() override {
    IsolatedTest::SetUp();
    savedIni_ = Ini;
    savedProgramDir_ = ProgramDir;
    ProgramDir = fs::current_path().string() + "/";
    Ini.DirOfData = "Data\\Test\\";
    fs::create_directories(DataDir());
    side_ = std::make_unique<TestHostSide>();
    side_->owner = &window_;
    side_->tools = &tools_;
    SetHostSide(side_.get());
  }

  void TearDown() override {
    FreePlugIns(tools_);
    SetConversionSide(nullptr);
    SetHostSide(nullptr);
    ResetHostApi();
    Ini = savedIni_;
    ProgramDir = savedProgramDir_;
    IsolatedTest::TearDown();
  }

  static fs::path DataDir() { return fs::current_path() / "Data" / "Test"; }
  static fs::path PluginsDir() { return fs::current_path() / "Plugins"; }

  static void Place(const fs::path& module, const fs::path& target) {
    fs::create_directories(target.parent_path());
    fs::copy_file(module, target, fs::copy_options::overwrite_existing);
  }
  static void WriteText(const fs::path& target, const std::string& text) {
    fs::create_directories(target.parent_path());
    std::ofstream(target, std::ios::binary | std::ios::trunc) << text;
  }

  // channel.chl of the package, then the side reads it (as the main window would).
  void WriteChannels(const std::string& lines) {
    WriteText(DataDir() / "channel.chl", lines);
    side_->channels = ReadChannels();
  }

  // Loads the tool plug-ins of the program folder as the main window does.
  bool LoadTools() { return InitPlugIns(ProgramDir + "Plugins\\", ".vdp", tools_, true, window_.Menus()); }

  TestMainWindow window_;
  std::unique_ptr<TPlugInList> tools_;
  std::unique_ptr<TestHostSide> side_;

 private:
  TIni savedIni_;
  std::string savedProgramDir_;
};

}  // namespace hosttest
