#include "Folders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>
#include <optional>

#include "Encoding.h"
#include "IniFile.h"
#include "Paths.h"
#include "Settings.h"
#include "TextFile.h"

namespace {

bool IsDelimiter(char c) { return c == '\\' || c == '/'; }

bool EndsWithDelimiter(const std::string& s) { return !s.empty() && IsDelimiter(s.back()); }

// The delimiter a folder text already uses, so that the paths built from it stay in one style:
// the one it ends with, else "/" for a text that holds only "/", else "\".
char DelimiterOf(const std::string& folder) {
  if (EndsWithDelimiter(folder)) return folder.back();
  const bool slash = folder.find('/') != std::string::npos;
  const bool backslash = folder.find('\\') != std::string::npos;
  return slash && !backslash ? '/' : '\\';
}

// Folder (with or without a final delimiter) + name.
std::string Join(const std::string& folder, const std::string& name) {
  if (folder.empty() || EndsWithDelimiter(folder)) return folder + name;
  return folder + DelimiterOf(folder) + name;
}

bool Hidden(const plat::DirEntry& e) { return !e.name.empty() && e.name.front() == '.'; }

bool IsLink(const std::string& path) {
  struct stat st {};
  return ::lstat(plat::ToFsPath(path).c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

std::string AsciiUpper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
    table[i] = c;
  }
  return table;
}
constexpr std::array<std::uint32_t, 256> kCrcTable = MakeCrcTable();

constexpr const char* kCrcFile = "dir.crc";
constexpr const char* kCrcSection = "FILES";
constexpr const char* kCrcContentSection = "CONTENT";

}  // namespace

void FindFiles(const std::string& Folder, const std::string& Ext, std::vector<std::string>& List) {
  const std::string folder = Folder.empty() || EndsWithDelimiter(Folder) ? Folder : Folder + DelimiterOf(Folder);
  const std::string ext = AsciiUpper(Ext);
  std::vector<std::string> subFolders;
  for (const plat::DirEntry& e : plat::ListDir(folder)) {
    if (Hidden(e)) continue;
    const std::string path = folder + e.name;
    if (e.isDir) {
      subFolders.push_back(path + DelimiterOf(folder));
    } else if (AsciiUpper(e.name).ends_with(ext) && plat::FileExists(path)) {
      // The name must end with the extension: a backup "x.vdc.bak" or an editor's "y.vdc~"
      // is no module, and loading one would run its code.
      // FileExists: a link to a module counts, a link to a folder, a FIFO or a device does not.
      List.push_back(path);
    }
  }
  for (const std::string& sub : subFolders) FindFiles(sub, Ext, List);
}

bool DeleteFolder(const std::string& Folder, bool RemoveSelf) {
  std::string folder = Folder;
  DelPathDelimiter(folder);
  // An empty text would name the current folder (on Windows, the root of the drive).
  if (folder.empty()) return false;
  if (IsLink(folder)) return RemoveSelf ? plat::DeleteFileAt(folder) : true;

  bool result = true;
  std::vector<std::string> subFolders;
  // Unlike the listings, deletion takes dot-files too: a folder that holds one (a temporary
  // file left by an interrupted write, a file manager's note) could otherwise never be removed.
  for (const plat::DirEntry& e : plat::ListDir(folder)) {
    if (e.isDir)
      subFolders.push_back(Join(folder, e.name));
    else if (!plat::DeleteFileAt(Join(folder, e.name)))  // a link goes as a link
      result = false;
  }
  for (const std::string& sub : subFolders) {
    if (!result) break;
    if (!DeleteFolder(sub, true)) result = false;
  }
  if (RemoveSelf) result = ::rmdir(plat::ToFsPath(folder).c_str()) == 0;
  return result;
}

bool CopyFolder(const std::string& Source, const std::string& Target, const TCopyProgress& Progress) {
  std::string source = Source;
  std::string target = Target;
  DelPathDelimiter(source);
  DelPathDelimiter(target);
  if (!plat::DirectoryExists(target)) plat::ForceDirectories(target);

  bool result = true;
  std::vector<std::string> subFolders;
  for (const plat::DirEntry& e : plat::ListDir(source)) {
    if (Hidden(e)) continue;
    if (e.isDir) {
      subFolders.push_back(e.name);
      continue;
    }
    const std::string from = Join(source, e.name);
    const std::string to = Join(target, e.name);
    if (e.isSymlink && plat::DirectoryExists(from)) continue;  // links to folders are not followed
    if (Progress) Progress(W1251("Копирование ") + from + W1251(" в ") + to);
    if (!plat::CopyFileAtomic(plat::ToFsPath(from), plat::ToFsPath(to))) result = false;
  }
  for (const std::string& sub : subFolders) {
    if (!result) break;
    if (!CopyFolder(Join(source, sub), Join(target, sub), Progress)) result = false;
  }
  return result;
}

bool RemoveFolderLink(const std::string& Folder) {
  std::string folder = Folder;
  DelPathDelimiter(folder);
  return !IsLink(folder) || plat::DeleteFileAt(folder);
}

void ListFolder(const std::string& Folder, int Flags, std::vector<std::string>& List) {
  for (const plat::DirEntry& e : plat::ListDir(Folder)) {
    if (Hidden(e)) continue;
    const std::string path = Join(Folder, e.name);
    if (e.isDir || (e.isSymlink && plat::DirectoryExists(path))) {
      if (Flags & lfFolders) List.push_back(e.name + "\\");
    } else if ((Flags & lfFiles) && plat::FileExists(path)) {
      List.push_back(e.name);
    }
  }
}

std::string ExtractFilePath(const std::string& Path) {
  const std::size_t slash = Path.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : Path.substr(0, slash + 1);
}

std::string FileNameNoExt(const std::string& Path) {
  const std::size_t slash = Path.find_last_of("\\/");
  const std::string name = slash == std::string::npos ? Path : Path.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) return name;
  const std::string ext = name.substr(dot);
  std::string result = name;
  result.erase(result.find(ext), ext.size());  // the first occurrence, which may precede the real one
  return result;
}

void AddPathDelimiter(std::string& Text, int Kind) {
  if (Text.empty()) return;
  // Kind 0 ends a web address, where only "/" separates; a folder may end with either.
  if (Kind == 0) {
    if (Text.back() != '/') Text += '/';
  } else if (!EndsWithDelimiter(Text)) {
    Text += '\\';
  }
}

void DelPathDelimiter(std::string& Text) {
  // A lone "/" is the root folder, not a folder name with a delimiter.
  if (EndsWithDelimiter(Text) && Text != "/") Text.pop_back();
}

namespace {

// The rest of path after prefix, compared ignoring letter case and the kind of delimiter.
std::optional<std::string> AfterPrefix(const std::string& path, const std::string& prefix) {
  if (path.size() < prefix.size()) return std::nullopt;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    const char a = path[i];
    const char b = prefix[i];
    if (IsDelimiter(a) && IsDelimiter(b)) continue;
    if (plat::UpCase1251(static_cast<unsigned char>(a)) != plat::UpCase1251(static_cast<unsigned char>(b))) return std::nullopt;
  }
  return path.substr(prefix.size());
}

}  // namespace

std::string MakeRelativePath(const std::string& Path, const std::string& Sub) {
  std::string path;
  for (const char c : Path)
    if (c != '"') path += c;
  if (auto rest = AfterPrefix(path, ProgramDir + Sub)) return *rest;
  // A program folder named "./" (one the code page cannot spell) is the current folder; a
  // dialog gives its files by the absolute path.
  if (ProgramDir == kProgramDirHere)
    if (auto rest = AfterPrefix(path, plat::GetCurrentDir() + Sub)) return *rest;
  return path;
}

TDateTime FileDateTime(const std::string& FileName) {
  if (FileName.empty()) return 0;
  return FileDateTimeAt(plat::ToFsPath(FileName));
}

TDateTime FileDateTimeAt(const std::filesystem::path& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  std::tm tm{};
  const std::time_t t = st.st_mtim.tv_sec;
  if (!::localtime_r(&t, &tm)) return 0;
  return plat::EncodeDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday) +
         plat::EncodeTime(tm.tm_hour, tm.tm_min, tm.tm_sec > 59 ? 59 : tm.tm_sec);
}

std::uint32_t UpdateCRC32(std::uint32_t Start, const void* Buffer, std::size_t Length) {
  const auto* p = static_cast<const unsigned char*>(Buffer);
  std::uint32_t crc = Start;
  for (std::size_t i = 0; i < Length; ++i) crc = (crc >> 8) ^ kCrcTable[(crc ^ p[i]) & 0xFFu];
  return crc;
}

std::uint32_t FileCRC(const std::string& FileName) {
  if (FileName.empty()) return 0;
  const std::optional<std::string> head = plat::ReadFileHead(plat::ToFsPath(FileName), kFileCRCBytes);
  if (!head) return 0;
  return UpdateCRC32(kFileCRCSeed, head->data(), head->size());
}

std::string CRCText(std::uint32_t Crc) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04X", static_cast<unsigned>(Crc));
  return buf;
}

bool FileSums(const std::string& FileName, TFileSums& Sums) {
  if (FileName.empty()) return false;
  const std::optional<std::string> bytes = plat::ReadWholeFile(plat::ToFsPath(FileName));
  if (!bytes) return false;
  const std::size_t head = std::min(bytes->size(), kFileCRCBytes);
  Sums.Size = bytes->size();
  Sums.Head = UpdateCRC32(kFileCRCSeed, bytes->data(), head);
  Sums.Whole = UpdateCRC32(Sums.Head, bytes->data() + head, bytes->size() - head);
  return true;
}

std::string ContentCRCText(const TFileSums& Sums) { return std::to_string(Sums.Size) + "," + CRCText(Sums.Whole); }

void WriteDirCRC(const std::string& Folder, bool Enabled) {
  std::string folder = Folder;
  AddPathDelimiter(folder, 1);
  if (!plat::DirectoryExists(folder)) return;
  const std::string crcFile = folder + kCrcFile;
  plat::DeleteFileAt(crcFile);
  if (!Enabled) return;
  const std::vector<TReceivedFile> files = ReceivedFiles(folder);
  if (files.empty()) return;
  // Linux has no hidden attribute; the name stays dir.crc, the name the week folders share
  // with their Windows copies.
  plat::TIniFile ini(crcFile);
  for (const TReceivedFile& file : files)
    ini.WriteString(kCrcSection, file.Name, CRCText(file.Summed ? file.Sums.Head : FileCRC(folder + file.Name)));
  for (const TReceivedFile& file : files)
    if (file.Summed) ini.WriteString(kCrcContentSection, file.Name, ContentCRCText(file.Sums));
  ini.UpdateFile();
}

std::vector<TReceivedFile> ReceivedFiles(const std::string& FilesFolder) {
  std::string folder = FilesFolder;
  AddPathDelimiter(folder, 1);
  std::vector<std::string> names;
  ListFolder(folder, lfFiles, names);
  std::vector<TReceivedFile> received;
  for (const std::string& name : names) {
    if (AsciiUpper(name) == AsciiUpper(kCrcFile)) continue;
    TReceivedFile file;
    file.Name = name;
    file.Summed = FileSums(folder + name, file.Sums);
    received.push_back(std::move(file));
  }
  return received;
}

bool CheckDirCRC(const std::string& CrcFolder, const std::vector<TReceivedFile>& Received) {
  std::string crcFolder = CrcFolder;
  AddPathDelimiter(crcFolder, 1);
  const std::string crcFile = crcFolder + kCrcFile;
  if (Received.empty() || !plat::FileExists(crcFile)) return false;
  const plat::TIniFile ini(crcFile);
  const bool whole = ini.SectionExists(kCrcContentSection);
  for (const TReceivedFile& file : Received) {
    if (!file.Summed) return false;
    if (whole) {
      if (!ini.ValueExists(kCrcContentSection, file.Name) ||
          ini.ReadString(kCrcContentSection, file.Name, "") != ContentCRCText(file.Sums))
        return false;
    } else {
      // A checksum of the first 2048 bytes says nothing of the rest of a longer file.
      if (file.Sums.Size > kFileCRCBytes || !ini.ValueExists(kCrcSection, file.Name) ||
          ini.ReadString(kCrcSection, file.Name, "") != CRCText(file.Sums.Head))
        return false;
    }
  }
  return true;
}

bool CheckDirCRC(const std::string& CrcFolder, const std::string& FilesFolder) {
  return CheckDirCRC(CrcFolder, ReceivedFiles(FilesFolder));
}
