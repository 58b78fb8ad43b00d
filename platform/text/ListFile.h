#pragma once
// List files: the line-oriented catalogue files of a data package (channel.chl,
// categor.ctl, favorit.fvl, macros.mcl). Windows-1251 text with CR LF line ends; lines
// beginning with ";" are comments, empty lines are skipped; every other line is one record.
// This layer knows nothing of the records' fields: it hands over and takes whole lines.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// The record lines of a list file's text: every line trimmed (blanks and control characters
// at both ends), comment and empty lines left out. CR LF, LF and a lone CR all end a line.
std::vector<std::string> ListRecordLines(std::string_view text);

// The record lines of the file at `path` (a program path, see Paths.h); nullopt when the
// file cannot be read (missing, no regular file, too large).
std::optional<std::vector<std::string>> ReadListFile(std::string_view path);

// The catalogues' location rule: `path` when that file exists, else `fallbackPath` (the same
// name in the default package); an empty list when neither exists or the one chosen cannot
// be read.
std::vector<std::string> ReadListFile(std::string_view path, std::string_view fallbackPath);

// The three comment lines and the empty line every list file of the program begins with,
// for a kind such as "Channels" (";Channels List"), CR LF ended.
std::string ListFileHeader(std::string_view kind);

// Writes the header and the record lines, CR LF ended, atomically (the previous file stays
// when the write fails). A line break inside a record is written as a blank, so a record
// can never turn into several. False when the file could not be written.
bool WriteListFile(std::string_view path, std::string_view kind, const std::vector<std::string>& records);

}  // namespace plat
