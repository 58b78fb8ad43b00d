#pragma once
// Folder routines of the main program (module search, listing, copying and deleting
// folders, path endings, paths relative to the program folder, file age) and the week
// checksum file dir.crc, by which a received week already stored is recognised.
//
// Paths are Windows-1251 texts that may use "\" or "/" (both count as a delimiter) and are
// relative to the current folder unless they start with "/". No routine shows a message.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "DateTime.h"

// Adds Folder + name for every file below Folder (which ends with a delimiter) whose name,
// ASCII-upper-cased, ends with Ext upper-cased; a folder's own files come before those of
// its sub-folders. Names starting with "." are skipped; links to folders are not followed.
void FindFiles(const std::string& Folder, const std::string& Ext, std::vector<std::string>& List);

// Deletes the folder's contents recursively (names starting with "." are left alone) and,
// when RemoveSelf, the folder itself. A symbolic link is removed as a link, its target is
// never touched; a Folder that is itself a link is treated as an empty folder (RemoveSelf
// removes the link). False when anything could not be deleted.
bool DeleteFolder(const std::string& Folder, bool RemoveSelf);

// Called with "Копирование <source file> в <target file>" before each file is copied.
using TCopyProgress = std::function<void(const std::string& message)>;
// Copies Source into Target recursively, creating Target with its missing parents; files are
// overwritten. False when any file or folder failed; the other files are still tried.
bool CopyFolder(const std::string& Source, const std::string& Target, const TCopyProgress& Progress);
// When the folder path (with or without a final delimiter) names a symbolic link, removes
// the link, never what it points at, so that what is written there next goes into a folder
// of its own. False when a link is left there.
bool RemoveFolderLink(const std::string& Folder);

// Flag bits of ListFolder.
inline constexpr int lfFiles = 1;
inline constexpr int lfFolders = 2;
// Adds the names (no path) of the folder's files (bit 0) and of its sub-folders with "\"
// appended (bit 1), in listing order; names starting with "." are skipped.
void ListFolder(const std::string& Folder, int Flags, std::vector<std::string>& List);

// The file name of Path with the first occurrence of its extension removed.
// The folder part of a path with its closing delimiter ("\\" or "/"); "" for a bare name.
std::string ExtractFilePath(const std::string& Path);
std::string FileNameNoExt(const std::string& Path);
// Kind 0 appends "/" unless the text ends with "/" (web addresses); kind 1 appends "\"
// unless the text ends with a delimiter ("\" or "/"); "" stays "".
void AddPathDelimiter(std::string& Text, int Kind);
// Removes one trailing delimiter.
void DelPathDelimiter(std::string& Text);
// Path without double quotes, with a leading ProgramDir + Sub cut off (compared ignoring
// letter case and the kind of delimiter).
std::string MakeRelativePath(const std::string& Path, const std::string& Sub);
// The file's last-write time (local); 0 when there is no such file.
TDateTime FileDateTime(const std::string& FileName);
// The same for a file-system path, looked at as it is.
TDateTime FileDateTimeAt(const std::filesystem::path& file);

// CRC-32 table update (reflected, polynomial $EDB88320) over a buffer; no inversion.
std::uint32_t UpdateCRC32(std::uint32_t Start, const void* Buffer, std::size_t Length);
inline constexpr std::uint32_t kFileCRCSeed = 0x19514724u;
inline constexpr std::size_t kFileCRCBytes = 2048;
// The checksum of the file's first 2048 bytes from the seed above; 0 when the file cannot be
// opened (missing, no regular file).
std::uint32_t FileCRC(const std::string& FileName);
// The checksum as dir.crc stores it: upper-case hexadecimal, at least four digits.
std::string CRCText(std::uint32_t Crc);

// A whole file's size and checksum (the table update from the seed over every byte) with,
// on the way, FileCRC's checksum of its first 2048 bytes.
struct TFileSums {
  std::uint64_t Size = 0;
  std::uint32_t Head = 0;
  std::uint32_t Whole = 0;
};
// False when the file cannot be read whole (missing, no regular file, beyond the data file
// cap).
bool FileSums(const std::string& FileName, TFileSums& Sums);
// "size,CHECKSUM" (decimal size, the whole checksum as CRCText writes it).
std::string ContentCRCText(const TFileSums& Sums);

// dir.crc: section FILES holds each file's checksum of its first 2048 bytes, as every
// version of the program has written it and older ones still read it; section CONTENT holds
// each file's size and whole checksum. A dir.crc without CONTENT comes from an older version.
//
// Rewrites (Enabled) or removes dir.crc of the folder: one line per file in listing order in
// each section (CONTENT leaves out a file that cannot be read whole); none when the folder
// holds no file.
void WriteDirCRC(const std::string& Folder, bool Enabled);

// The files of a week folder (dir.crc left out) with their sums: what dir.crc is written
// from, and a received week read once however many stored weeks it is compared with.
struct TReceivedFile {
  std::string Name;
  bool Summed = false;  // the file could be read whole
  TFileSums Sums;
};
std::vector<TReceivedFile> ReceivedFiles(const std::string& FilesFolder);
// True when CrcFolder's dir.crc vouches for every received file (at least one): each is named
// in it and equal in its whole content. A dir.crc of an older version (no CONTENT) vouches
// only for files of at most 2048 bytes, which its checksums cover whole.
bool CheckDirCRC(const std::string& CrcFolder, const std::vector<TReceivedFile>& Received);
bool CheckDirCRC(const std::string& CrcFolder, const std::string& FilesFolder);
