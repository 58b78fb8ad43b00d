/*
 * Turns the lines of a list file into editor rows, brings typed data file and time shift texts
 * into their stored form, and decides whether a set of rows may be written. The functions keep no
 * state between calls. Problems come back as a value, so the caller words and shows the message.
 */
#include "ChannelList.h"

#include <optional>

#include "Encoding.h"
#include "Strs.h"
#include "Trim.h"

std::vector<TChannelEditRow> ReadChannelRows(std::string_view fileName) {
  std::vector<TChannelEditRow> rows;
  TLogoFiles logoFiles;
  for (const std::string& line : ReadCatalogueLines(fileName)) {
    std::string name, value;
    CutRecordLine(line, name, value);
    if (DeleteSpaces(name).empty()) continue;
    TChannelEditRow row;
    // front is valid here: a name that is empty or only spaces was skipped above.
    row.row.enabled = name.front() != '@';
    row.row.name = row.row.enabled ? std::move(name) : name.substr(1);
    row.logo = AddChannel(value, row.row.channel, &logoFiles);
    rows.push_back(std::move(row));
  }
  return rows;
}

std::string ChannelFileFromField(std::string_view text) {
  std::string file(text);
  if (file.empty()) return file;
  const std::size_t dot = file.find_last_of('.');
  const std::size_t folder = file.find_last_of("/\\:");
  // A dot before the last delimiter belongs to a folder: "a.b/c" becomes "a.b/c.vdg", while
  // "c.txt" stays as it is.
  if (dot == std::string::npos || (folder != std::string::npos && dot < folder)) file += ".vdg";
  return file;
}

int ShiftFromField(std::string_view text) {
  std::string_view s = text;
  bool negative = false;
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  // Nine digits at most, as 999999999 fits an int and the sum below cannot overflow.
  if (s.empty() || s.size() > 9) return 0;
  int value = 0;
  for (const char c : s) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
  }
  return negative ? -value : value;
}

bool IsAcceptedChannelFile(std::string_view fileName) {
  if (fileName.empty()) return true;
  return fileName.front() != '.' && IsSafeListingFileName(fileName);
}

TChannelProblem CheckChannelRows(const std::vector<TChannelRow>& rows) {
  const auto n = static_cast<int>(rows.size());
  for (int i = 0; i < n; ++i) {
    const TChannelRow& row = rows[static_cast<std::size_t>(i)];
    const std::string name = Trim(row.name);
    // A switched-off channel is written after its "@", so whatever its name begins with - or
    // no name at all, which a list may hold for a hidden channel - reads back as it was.
    if (row.enabled && name.empty()) return {TChannelProblem::BlankName, i, -1};
    if (row.enabled && (name.front() == ';' || name.front() == '@')) return {TChannelProblem::MarkedName, i, -1};
    if (!IsAcceptedChannelFile(row.channel.FFileName)) return {TChannelProblem::UnsafeFile, i, -1};
    // Looking only at earlier rows tests each pair once and makes the later row the one at fault.
    for (int j = 0; j < i; ++j) {
      const TChannelRow& earlier = rows[static_cast<std::size_t>(j)];
      if (!name.empty() && plat::AnsiSameText(Trim(earlier.name), name)) return {TChannelProblem::SameName, i, j};
      if (!row.channel.FFileName.empty() && plat::AnsiSameText(earlier.channel.FFileName, row.channel.FFileName))
        return {TChannelProblem::SharedFile, i, j};
    }
  }
  return {};
}
