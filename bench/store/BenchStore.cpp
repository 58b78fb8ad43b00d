// Times the schedule store on a synthetic package of 300 channels x 7 days x 40 programmes:
// start-up without a window, the all-channels day list, and matching a whole week against
// the categories and favourites. Beside each case stands the time to merely read the same
// bytes from disk, the floor no implementation can beat, and the ratio to it. Medians of
// several runs; the files are warm in the page cache for both.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Catalogues.h"
#include "DayList.h"
#include "Encoding.h"
#include "ListBuilder.h"
#include "Matching.h"
#include "Settings.h"
#include "SyntheticPackage.h"
#include "WeekStore.h"

namespace {

namespace fs = std::filesystem;

// Keeps results alive so the work being timed cannot be optimised away.
std::size_t gSink = 0;

double MedianMs(int runs, const std::function<void()>& work) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    work();
    const auto stop = std::chrono::steady_clock::now();
    times.push_back(std::chrono::duration<double, std::milli>(stop - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

void ReadBytes(const std::vector<fs::path>& files) {
  for (const fs::path& f : files) {
    std::ifstream in(f, std::ios::binary);
    std::string bytes(static_cast<std::size_t>(fs::file_size(f)), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    gSink += static_cast<std::size_t>(in.gcount());
  }
}

struct TCase {
  const char* name;
  double ms;
  double floorMs;
  std::string detail;
};

}  // namespace

int main() {
  char templ[] = "/tmp/vidorra-bench-store-XXXXXX";
  if (mkdtemp(templ) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  const fs::path root = templ;
  const fs::path oldCwd = fs::current_path();

  std::printf("Writing the synthetic package into %s ...\n", root.c_str());
  const TSyntheticPackage package = WriteSyntheticPackage(root);
  fs::current_path(root);

  DefaultIni();
  Ini.DirOfData = package.dirOfData;
  Ini.TimeFormat[1] = "%begin%-%end% %remain%";
  Ini.TimeFormat[2] = "%begin%-%end%";
  // Tuesday of the stored week, 20:00, so the stored week is the one shown.
  const TDateTime day = package.monday + 1;
  plat::ManualClock clock(day + plat::EncodeTime(20, 0));
  plat::SetClock(&clock);

  std::vector<TCase> cases;
  constexpr int kRuns = 7;

  // (a) Start-up: catalogues, week list, the day of one channel with its rows.
  {
    std::size_t rows = 0;
    const double ms = MedianMs(kRuns, [&] {
      TChannelList channels = ReadChannels();
      std::vector<TType> types = ReadTypes();
      TTypeRules rules;
      rules.UpdateCateg(types);
      TFavorWords favorWords;
      ReadFavorites(favorWords);
      const std::vector<TMacros> macros = ReadMacros();
      TWeekStore weeks;
      const TWeekView view = weeks.ReadWeek();
      TDayStore store(channels);
      store.ReadData(1, day);
      TListSource source{&store.FDayList, &channels, types, &rules, &favorWords};
      std::vector<TListRow> list = ViewData(source, TViewOptions::FromIni({}, 1));
      SortRows(list, store.FDayList, Ini.Sort);
      rows = list.size();
      gSink += macros.size() + view.box.size();
    });
    std::vector<fs::path> files = package.catalogueFiles;
    files.push_back(package.listingFiles.front());
    cases.push_back({"(a) start-up, one channel", ms, MedianMs(kRuns, [&] { ReadBytes(files); }),
                     std::to_string(rows) + " rows"});
  }

  // Shared catalogues for (b) and (c).
  TChannelList channels = ReadChannels();
  std::vector<TType> types = ReadTypes();
  TTypeRules rules;
  rules.UpdateCateg(types);
  TFavorWords favorWords;
  ReadFavorites(favorWords);

  // (b) The all-channels day: every listing file read for one day, then its rows.
  {
    std::size_t rows = 0;
    const double ms = MedianMs(kRuns, [&] {
      TDayStore store(channels);
      store.ReadData(0, day);
      TListSource source{&store.FDayList, &channels, types, &rules, &favorWords};
      std::vector<TListRow> list = ViewData(source, TViewOptions::FromIni({}, 0));
      SortRows(list, store.FDayList, Ini.Sort);
      rows = list.size();
    });
    const double floorMs = MedianMs(kRuns, [&] { ReadBytes(package.listingFiles); });
    cases.push_back({"(b) all-channels day + rows", ms, floorMs, std::to_string(rows) + " rows"});

    // The rows alone, from a day list already read: what every filter click costs.
    TDayStore store(channels);
    store.ReadData(0, day);
    const double rowsMs = MedianMs(kRuns, [&] {
      TListSource source{&store.FDayList, &channels, types, &rules, &favorWords};
      std::vector<TListRow> list = ViewData(source, TViewOptions::FromIni({}, 0));
      SortRows(list, store.FDayList, 3);
      gSink += list.size();
    });
    cases.push_back({"(b') rows only, sorted by title", rowsMs, floorMs, std::to_string(rows) + " rows"});
  }

  // (c) Matching the whole week: every title upper-cased once, then its category and level.
  {
    TDayStore store(channels);
    TDayList week;
    for (int c = 1; c < static_cast<int>(channels.size()); ++c)
      for (int d = 0; d < 7; ++d) store.ReadD(c, week, package.monday + d);
    const double floorMs = MedianMs(kRuns, [&] { ReadBytes(package.listingFiles); });

    const double ms = MedianMs(kRuns, [&] {
      TFavorMatcher favorites;
      for (const TDayEntry& e : week) {
        const std::string upper = plat::AnsiUpperCase(e.data->FTitle);
        gSink += static_cast<std::size_t>(rules.TypeImage(types, upper).ImageIndex + 1);
        gSink += static_cast<std::size_t>(favorites.TypeFavorite(favorWords, upper) + 1);
      }
    });
    cases.push_back({"(c) match the week", ms, floorMs,
                     std::to_string(week.Count()) + " programmes"});

    const double plainMs = MedianMs(3, [&] {
      for (const TDayEntry& e : week) {
        const std::string upper = plat::AnsiUpperCase(e.data->FTitle);
        gSink += static_cast<std::size_t>(rules.TypeImage(types, upper).ImageIndex + 1);
        gSink += static_cast<std::size_t>(TypeFavorite(favorWords, upper) + 1);
      }
    });
    cases.push_back({"(c') the same, levels parsed per title", plainMs, floorMs,
                     std::to_string(week.Count()) + " programmes"});
  }

  plat::SetClock(nullptr);
  fs::current_path(oldCwd);
  std::error_code ec;
  fs::remove_all(root, ec);

  std::printf("\n%zu channels, %ju bytes of listings for the week\n\n", channels.size() - 1,
              package.listingBytes);
  std::printf("%-40s %11s %11s %8s   %s\n", "case", "median ms", "floor ms", "ratio", "");
  for (const TCase& c : cases) {
    const double ratio = c.floorMs > 0 ? c.ms / c.floorMs : 0;
    std::printf("%-40s %11.2f %11.2f %7.1fx   %s\n", c.name, c.ms, c.floorMs, ratio, c.detail.c_str());
  }
  return gSink == 0 ? 1 : 0;
}
