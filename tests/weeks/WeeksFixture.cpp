/*
 * Builds the data package the week tests start from and gives them helpers to read folders and
 * tick weeks. SetUp writes the channel list and then three weeks, each through WriteWeek, which
 * ends by computing the week's checksums. Tests create their window afterwards.
 */
#include "WeeksFixture.h"

#include <algorithm>

#include "Folders.h"
#include "TempDir.h"

namespace fs = std::filesystem;

void WeeksTest::SetUp() {
  MainWindowTest::SetUp();
  WriteText("Data/Default/channel.chl",
            ";Channels List\n;Vidorra 2.1\n;(c) test\n\n"
            "Орбита = orb.vdg\n"
            "Зенит = zen.vdg\n");
  WriteWeek("04.03.2024", "06.03.2024", "Прошлая среда");
  WriteWeek("11.03.2024", "13.03.2024", "Эта среда");
  WriteWeek("25.03.2024", "27.03.2024", "Будущая среда");
}

void WeeksTest::WriteWeek(std::string_view week, std::string_view date, std::string_view utf8Title) const {
  const std::string folder = "Data/Default/" + std::string(week);
  WriteText(folder + "/orb.vdg", "[" + std::string(date) + "]\n08:00=" + std::string(utf8Title) + "\n09:00=Погода\n");
  WriteText(folder + "/zen.vdg", "[" + std::string(date) + "]\n10:00=Кино на Зените\n");
  // Comes last because the checksums cover both listings.
  WriteDirCRC(folder, true);
}

std::vector<std::string> Entries(const fs::path& folder) {
  std::vector<std::string> names;
  // With the error code, a folder that does not exist gives an empty list instead of an exception.
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
    std::string name = e.path().filename().string();
    // Links are tested first, since is_directory follows them.
    if (e.is_symlink())
      name += "@";
    else if (e.is_directory())
      name += "/";
    names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

void Tick(QListWidget& list, std::string_view monday, bool on) {
  const QString start = QString::fromUtf8(monday.data(), static_cast<qsizetype>(monday.size()));
  for (int i = 0; i < list.count(); ++i)
    if (list.item(i)->text().startsWith(start)) list.item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}
