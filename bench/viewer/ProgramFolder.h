#pragma once
// A program folder for the benchmarks that start the program as a process: the built program
// folder copied (the tool plug-in, the image libraries, the shipped categories, favourites and
// macros with their library pictures), a channel list of the given size with logos from both
// image libraries, and listings (40 programmes a day) for the week of today and, when asked,
// for weeks before it, each of its own listings. The program started from there shows the
// week of today on all channels (UseSettingsOf).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "Dates.h"
#include "Encoding.h"
#include "SyntheticPackage.h"
#include "WeekStore.h"

// Channel lines as a user's package has them: most channels with a logo from one of the two
// shipped libraries, some without.
inline void WriteLogoChannelList(const std::filesystem::path& data, int channels) {
  static const char* const kLogos[] = {"default.vdl:ALV", "default.vdl:Brisa", "default.vdl:DKT",
                                       "default.vdl:Kanto", "default.vdl:Lumen", "",
                                       "default.vdl:NRV",  "default.vdl:OKT",   "region.vdl:Aldera",
                                       "region.vdl:Kerwin", "region.vdl:TOVRA", ""};
  std::string text = ";Channels List\r\n;Vidorra 2.1\r\n\r\n";
  for (int c = 1; c <= channels; ++c) {
    const std::string num = ZeroPad(c, 4);
    text += plat::Utf8ToCp1251("Канал " + num) + " = ch" + num + ".vdg, " + kLogos[c % std::size(kLogos)] + ", , , " +
            plat::Utf8ToCp1251("Описание канала " + num) + "\r\n";
  }
  std::ofstream(data / "channel.chl", std::ios::binary | std::ios::trunc) << text;
}

// Makes root (which must not exist) with that many stored weeks, the last the week of today.
inline void MakeProgramFolder(const std::filesystem::path& root, int channels, int weeks = 1) {
  namespace fs = std::filesystem;
  fs::copy(VIDORRA_PROGRAM_DIR, root, fs::copy_options::recursive);
  const TDateTime thisWeek = WeekBegin(ValidDate());
  for (int w = weeks - 1; w >= 0; --w) {
    TPackageShape shape;
    shape.channels = channels;
    shape.monday = thisWeek - 7 * w;
    shape.seed += static_cast<std::uint32_t>(w);
    shape.dataFolder = "Data/Default";
    WriteSyntheticPackage(root, shape);
  }
  const fs::path data = root / "Data/Default";
  for (const char* name : {"categor.ctl", "favorit.fvl", "macros.mcl"})
    fs::copy_file(fs::path(VIDORRA_PROGRAM_DIR) / "Data/Default" / name, data / name,
                  fs::copy_options::overwrite_existing);
  WriteLogoChannelList(data, channels);
}

// The main of a benchmark that starts the program from program folders: they are made below
// `base`, a new folder in /tmp named after `name`, and removed at the end unless
// VIDORRA_BENCH_KEEP is set. The program draws offscreen unless QT_QPA_PLATFORM says otherwise.
inline int RunProgramBenchmarks(int argc, char** argv, const char* name, std::filesystem::path& base) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  std::string templ = std::string("/tmp/vidorra-bench-") + name + "-XXXXXX";
  if (::mkdtemp(templ.data()) == nullptr) return 1;
  base = templ;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (std::getenv("VIDORRA_BENCH_KEEP") != nullptr) {
    std::fprintf(stderr, "program folders kept in %s\n", base.c_str());
    return 0;
  }
  std::error_code ec;
  std::filesystem::remove_all(base, ec);
  return 0;
}
