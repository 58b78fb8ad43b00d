/*
 * Reads catalogue text into trimmed record lines and writes records back under a fixed comment
 * header. The header lines start with ";" or are empty, so the reader drops them and a written
 * file yields its records without them.
 */
#include "ListFile.h"

#include <algorithm>

#include "Paths.h"
#include "TextFile.h"
#include "Trim.h"

namespace plat {
namespace {

constexpr std::string_view kProgramLine = ";Vidorra 2.1";
constexpr std::string_view kBrandLine = ";(c) Orlanvesk, 2001-2005";

}  // namespace

std::vector<std::string> ListRecordLines(std::string_view text) {
  std::vector<std::string> records;
  for (const std::string& raw : SplitLines(text)) {
    const std::string_view line = TrimView(raw);
    // Tested after trimming, so an indented ";" also marks a comment.
    if (line.empty() || line.front() == ';') continue;
    records.emplace_back(line);
  }
  return records;
}

std::optional<std::vector<std::string>> ReadListFile(std::string_view path) {
  const std::optional<std::string> text = ReadWholeFile(path);
  if (!text) return std::nullopt;
  return ListRecordLines(*text);
}

// The choice rests on existence alone: a file at path that exists but cannot be read gives an
// empty list, not the fallback's records.
std::vector<std::string> ReadListFile(std::string_view path, std::string_view fallbackPath) {
  const std::string_view chosen = FileExists(path) ? path : fallbackPath;
  if (!FileExists(chosen)) return {};
  return ReadListFile(chosen).value_or(std::vector<std::string>{});
}

std::string ListFileHeader(std::string_view kind) {
  std::string header = ";";
  header += kind;
  header += " List\r\n";
  header += kProgramLine;
  header += "\r\n";
  header += kBrandLine;
  header += "\r\n\r\n";
  return header;
}

bool WriteListFile(std::string_view path, std::string_view kind, const std::vector<std::string>& records) {
  std::string text = ListFileHeader(kind);
  // Each record is copied because its line breaks are replaced in place. Records are not checked
  // otherwise: one that is empty or begins with ";" is written but skipped on reading.
  for (std::string line : records) {
    std::replace(line.begin(), line.end(), '\r', ' ');
    std::replace(line.begin(), line.end(), '\n', ' ');
    text += line;
    text += "\r\n";
  }
  return WriteFileAtomic(path, text);
}

}  // namespace plat
