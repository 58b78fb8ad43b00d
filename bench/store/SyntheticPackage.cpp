/*
 * Builds a made-up data package on disk from a shape and a seed, and points the current process at
 * it. WriteSyntheticPackage writes the catalogues first and then one listing per channel, drawing
 * its random choices from a single TGenerator, so the order of the draws decides the result as
 * much as the seed does. Text is composed from UTF-8 literals and turned into Windows-1251 before
 * it reaches a file. SyntheticPackageIn keeps the packages it wrote for the life of the process.
 * UseSyntheticPackage needs a package already written, since it enters its root folder.
 */
#include "SyntheticPackage.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <stdexcept>

#include "Dates.h"
#include "Encoding.h"
#include "Settings.h"
#include "TextFile.h"

namespace {

namespace fs = std::filesystem;
using Pool = std::vector<const char*>;

// Four of these names also stand in the "Cool" favourites below, in lower case; renaming one here
// without the other leaves that phrase with no title to match.
const Pool kNames = {"Тихий берег",   "Последний рейс", "Северный ветер", "Дом у дороги",
                     "Старая крепость", "Летний вальс",  "Горная тропа",   "Белые ночи",
                     "Чужая гавань",  "Ключ от сада",   "Долгая зима",    "Огни вокзала",
                     "Сестры",        "Полярный круг",  "Забытая пристань", "Шахматист"};
const Pool kTeams = {"Спартак", "Динамо", "Торпедо", "Локомотив", "Зенит", "Ротор", "Крылья Советов"};
const Pool kNoteWords = {"в",        "главной",   "роли",    "история",  "о",       "том",
                         "как",      "семья",     "переезжает", "в",     "старый",  "дом",
                         "на",       "берегу",    "реки",    "режиссёр", "фильма",  "снимал",
                         "его",      "три",       "года",    "прямая",   "трансляция", "из",
                         "Москвы",   "комментирует", "ведущий", "программы", "гости", "студии",
                         "обсуждают", "новости",  "недели",  "и",        "отвечают", "на",
                         "вопросы",  "зрителей"};

// Apply it once, to finished UTF-8 text: Title and Notes return Windows-1251 already, so their
// results must not pass through it again.
std::string W(const std::string& utf8) { return plat::Utf8ToCp1251(utf8); }

// Every draw advances the one engine, so adding, dropping or moving a draw changes all titles,
// times and notes after it, and with them the timings compared between runs.
class TGenerator {
 public:
  explicit TGenerator(std::uint32_t seed) : rng_(seed) {}

  // Gives 0 to n - 1, so n must be at least 1. The mapping from engine to number belongs to the
  // standard library, so another library may give another package for the same seed.
  int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  bool Chance(int percent) { return Below(100) < percent; }
  const char* Pick(const Pool& pool) { return pool[static_cast<std::size_t>(Below(static_cast<int>(pool.size())))]; }

  std::string Title() {
    // Drawn before the kind of title is known, so it uses up a draw even for titles without a
    // name, such as the news.
    const std::string name = Pick(kNames);
    std::string t;
    switch (Below(16)) {
      case 0: t = "Новости"; break;
      case 1: t = "Новости. Итоги дня"; break;
      case 2: t = "Время"; break;
      case 3: t = "Художественный фильм «" + name + "»"; break;
      case 4: t = "Сериал «" + name + "». " + std::to_string(1 + Below(24)) + "-я серия"; break;
      case 5: t = std::string("Футбол. Лига чемпионов. «") + Pick(kTeams) + "» — «" + Pick(kTeams) + "»"; break;
      case 6: t = std::string("Хоккей. Чемпионат России. ") + Pick(kTeams) + " — " + Pick(kTeams); break;
      case 7: t = "Футбол. Обзор тура"; break;
      case 8: t = "Документальный фильм «" + name + "»"; break;
      case 9: t = "Мультфильмы"; break;
      case 10: t = "Ток-шоу «" + name + "»"; break;
      case 11: t = "Концерт «" + name + "»"; break;
      case 12: t = Chance(50) ? "Телемагазин" : "Реклама"; break;
      case 13: t = "Погода"; break;
      case 14: t = "Теннис. Кубок Кремля. Финал"; break;
      // Reached only for 15, the last of the sixteen values; about a third of these become the
      // bare "***".
      default: t = Chance(30) ? "***" : "Утро на ВКТ"; break;
    }
    // The tag is what the "_Повторы" category looks for. For "***" the chance is not even drawn.
    if (t != "***" && Chance(12)) t += " (повтор)";
    return W(t);
  }

  // Gives 12 to 46 words. No word holds a line break or "|", so the notes stay within their
  // programme's line.
  std::string Notes() {
    std::string n;
    const int words = 12 + Below(35);
    for (int i = 0; i < words; ++i) {
      if (i) n += ' ';
      n += Pick(kNoteWords);
    }
    n += '.';
    return W(n);
  }

 private:
  std::mt19937 rng_;
};

// Binary mode keeps the CR LF ends exactly as composed, so the size on disk agrees with
// listingBytes.
void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\r\n";
  return s;
}

std::string Header(const char* kind) {
  return std::string(";") + kind + " List\r\n;Vidorra 2.1\r\n;Synthetic benchmark package\r\n\r\n";
}

// Minutes count from midnight of the section's day and may run past it: 1790 wraps to 350 and
// gives "5:50". The hour is not padded.
std::string Hm(int minute) {
  minute %= 1440;
  return std::to_string(minute / 60) + ":" + ZeroPad(minute % 60, 2);
}

}  // namespace

TSyntheticPackage WriteSyntheticPackage(const fs::path& root, const TPackageShape& shape) {
  TSyntheticPackage p;
  p.root = root;
  p.dirOfData = shape.dataFolder + "/";
  // The setting takes backslashes and a closing one, "Data\Bench\", while the paths used for
  // writing below keep the forward slashes.
  std::replace(p.dirOfData.begin(), p.dirOfData.end(), '/', '\\');
  p.monday = shape.monday != 0 ? shape.monday : plat::EncodeDate(2001, 1, 8);
  const fs::path data = root / shape.dataFolder;
  const fs::path week = data / FormatDateKind(1, p.monday);
  fs::create_directories(week);
  TGenerator gen(shape.seed);

  std::vector<std::string> channels;
  // Channel 7 gives "Канал 0007 = ch0007.vdg, , , , Описание канала 0007, Канал-0007;К0007"; every
  // fiftieth has 60 in its third field. The file name is in lower case here whatever
  // upperCaseFiles says.
  for (int c = 1; c <= shape.channels; ++c) {
    const std::string num = ZeroPad(c, 4);
    std::string line = W("Канал " + num) + " = ch" + num + ".vdg, , " + (c % 50 == 0 ? "60" : "") +
                       ", , " + W("Описание канала " + num);
    if (c % 7 == 0) line += ", " + W("Канал-" + num + ";К" + num);
    channels.push_back(line);
  }
  // The phrases are chosen to meet the words TGenerator::Title produces, so change the two
  // together; a few, such as "хроника", occur in no title.
  const std::vector<std::string> types = {
      W("Фильм = , художественный фильм;кино|мульт;экранизация"),
      W("Сериал = , сериал;серия|повтор"),
      W("Спорт = , футбол;хоккей;теннис;спорт;чемпионат, россии"),
      W("Новости = , новости;время|спорт;итоги дня"),
      W("Документальное = , документальный;природа, фильм"),
      W("Детям = , мульт;сказк;детск"),
      W("Музыка = , концерт;музык;песн"),
      W("- = "),
      W("Ток-шоу = , ток-шоу;студи, гост"),
      W("Погода = , погода"),
      W("Утро = , утро на"),
      W("@Архив = , архив;хроника"),
      W("_Реклама = , реклама;телемагазин"),
      W("_Повторы = , (повтор)"),
  };
  const std::vector<std::string> favorites = {
      W("Normal = футбол, лига|обзор;хоккей, россии;теннис, финал"),
      W("Good = документальный, природа;концерт;сериал, 1-я серия;ток-шоу|повтор"),
      W("Cool = тихий берег;последний рейс;старая крепость|повтор;белые ночи"),
  };
  const std::vector<std::string> macros = {
      W("Вечер = , %LaterTelecasts;|%SortByTime"),
      W("Спорт сейчас = , %AllTypes;%Categ(Спорт);%NowTelecasts"),
      W("Любимое = , %AllTypes;%Favorite(1,2,3);%AllChannels;%SortByChannel"),
  };
  const struct {
    const char* name;
    const char* kind;
    const std::vector<std::string>* lines;
  } catalogues[] = {{"channel.chl", "Channels", &channels},
                    {"categor.ctl", "Categories", &types},
                    {"favorit.fvl", "Favorites", &favorites},
                    {"macros.mcl", "Macros", &macros}};
  for (const auto& c : catalogues) {
    const fs::path file = data / c.name;
    WriteFile(file, Header(c.kind) + Lines(*c.lines));
    p.catalogueFiles.push_back(file);
  }

  // The max only guards the division when the shape asks for no programmes.
  const int slot = 1440 / std::max(shape.programmes, 1);
  for (int c = 1; c <= shape.channels; ++c) {
    std::string text;
    for (int d = 0; d < shape.days; ++d) {
      text += "[" + FormatDateKind(1, p.monday + d) + "]\r\n";
      std::vector<int> starts;
      // With 40 programmes the slot is 36 minutes and the shift 0 to 18, so starts lie at least 18
      // minutes apart and stay in order. The day begins at 6:00 (360); the last start falls
      // between 1764 and 1782, written as 5:24 to 5:42. All starts are drawn first because a key
      // may need the next one.
      for (int k = 0; k < shape.programmes; ++k) starts.push_back(360 + k * slot + gen.Below(slot / 2 + 1));
      for (int k = 0; k < shape.programmes; ++k) {
        std::string key = Hm(starts[static_cast<std::size_t>(k)]);
        // About a quarter of the programmes, and the last of each day, have no end time.
        if (k + 1 < shape.programmes && gen.Chance(75)) key += "-" + Hm(starts[static_cast<std::size_t>(k + 1)]);
        std::string value;
        // Appended one at a time: g++ 12 at -O3 warns wrongly about literal + string.
        if (gen.Chance(2)) value.append("{").append(std::to_string(gen.Below(3))).append("}");
        value += gen.Title();
        if (gen.Chance(55)) value.append("|").append(gen.Notes());
        text.append(key).append("=").append(value).append("\r\n");
      }
    }
    const fs::path file = week / ((shape.upperCaseFiles ? "CH" : "ch") + ZeroPad(c, 4) +
                                  (shape.upperCaseFiles ? ".VDG" : ".vdg"));
    WriteFile(file, text);
    p.listingFiles.push_back(file);
    p.listingBytes += text.size();
  }
  return p;
}

// The folder alone is the key: a later call with another shape gets the first package, and its
// finish is not run. The reference stays valid because a std::map does not move its entries. If
// writing or finish throws, nothing is kept and the next call writes again.
const TSyntheticPackage& SyntheticPackageIn(const std::filesystem::path& folder, const TPackageShape& shape,
                                            const std::function<void(TSyntheticPackage&)>& finish) {
  static std::map<std::filesystem::path, TSyntheticPackage> written;
  if (auto it = written.find(folder); it != written.end()) return it->second;
  std::filesystem::create_directories(folder);
  TSyntheticPackage package = WriteSyntheticPackage(folder, shape);
  if (finish) finish(package);
  return written.emplace(folder, std::move(package)).first->second;
}

// Adds the 13-byte note on one call and takes it off on the next, so a long run does not make the
// file grow. The file must exist; a package's listingBytes is not adjusted.
void RewriteListingInPlace(const std::filesystem::path& file) {
  std::string bytes = *plat::ReadWholeFile(file);
  const std::string note = "; rewritten\r\n";
  if (bytes.ends_with(note))
    bytes.resize(bytes.size() - note.size());
  else
    bytes += note;
  // Without O_CREAT or a rename the node stays the same; the bytes had to be read before this
  // truncates them.
  const int fd = ::open(file.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
  ::close(fd);
}

void UseSettingsFolder(const std::filesystem::path& root) {
  ::setenv("VIDORRA_REGISTRY", (root / "registry.reg").c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", root.c_str(), 1);
  ::setenv("XDG_RUNTIME_DIR", root.c_str(), 1);
  // Qt refuses a runtime folder that others may read, and says so each time it is asked.
  std::error_code ec;
  // Replaces the whole mode with 0700, dropping group and other rights; a failure is ignored.
  std::filesystem::permissions(root, std::filesystem::perms::owner_all, ec);
}

// The root should be absolute: it goes into the environment and ProgramDir as given, while the
// current folder moves. DirOfData is set after DefaultIni so that the defaults do not replace it.
void UseSyntheticPackage(const TSyntheticPackage& package) {
  const std::filesystem::path& root = package.root;
  UseSettingsFolder(root);
  std::filesystem::current_path(root);
  ProgramDir = root.string() + "/";
  DefaultIni();
  Ini.DirOfData = package.dirOfData;
}
