/*
 * Scans up to three folders for bitmaps and writes a name-to-file listing and a C source with
 * matching name tables. Run drives it: SplitDirs cuts the folder argument, ListBitmaps collects
 * the files of each folder, and SortNames orders them into TNameLists. BitmapListing and
 * LibrarySource then build their texts from those same lists and take names from ResIdent, so the
 * names in both agree. A kind without usable bitmaps stays not Present and leaves no trace in
 * either text.
 */
#include "Glyphbind.h"

#include <algorithm>
#include <cstdio>

#include "Encoding.h"
#include "Paths.h"
#include "Strs.h"
#include "TextFile.h"

namespace glyphbind {

namespace {

constexpr const char* kBanner = "Glyphbind 1.0 - image library source generator";
constexpr const char* kSyntax = "Syntax: GLYPHBIND [LibName] [ChannelDir:CategDir:MacrosDir]";

// Everything that differs between the three kinds in the console and in the library source.
struct TKindTexts {
  const char* DirName;  // in the console's error line
  const char* Heading;
  // Becomes an enumerator that serves as the table's size, the returned count and the upper bound
  // for IDs.
  const char* Count;    // names inside the source
  const char* List;
  const char* CountFn;  // export names
  const char* NameFn;
};

// The row order is that of TDirs::Dir and TNameLists: Run uses one index for all three.
constexpr TKindTexts kKinds[KindCount] = {
    {"ChannelDir", "Create Channel List Files:", "CountChannels", "ListChannels", "GetCountChannelImages",
     "GetChannelImage"},
    {"CategDir", "Create Category List Files:", "CountCategories", "ListCategories", "GetCountCategImages",
     "GetCategImage"},
    {"MacrosDir", "Create Macros List Files:", "CountMacros", "ListMacros", "GetCountMacrosImages",
     "GetMacrosImage"},
};

// Cuts text at its first ":"; without one the whole text is the left part.
void CutAtColon(std::string_view text, std::string& left, std::string& right) {
  const size_t colon = text.find(':');
  if (colon == std::string_view::npos) {
    left = Trim(text);
    right.clear();
  } else {
    left = Trim(text.substr(0, colon));
    right = Trim(text.substr(colon + 1));
  }
}

bool HasBitmapExt(std::string_view name) {
  // The size test comes first because size() - 4 would wrap around for a shorter name and make
  // substr throw.
  return name.size() >= 4 && plat::AnsiSameText(name.substr(name.size() - 4), ".bmp");
}

// The extension as a file name has it: from its last "." on (nothing when it has none).
size_t ExtLength(std::string_view fileName) {
  // For "a.b.bmp" this gives 4, so only the last extension is cut and the name is "a.b".
  const size_t dot = fileName.rfind('.');
  return dot == std::string_view::npos ? 0 : fileName.size() - dot;
}

// A listing line ends at a line break and its name at the first "|".
bool UsableName(std::string_view ident) {
  if (ident.empty()) return false;
  // Without the cast, 1251 letters would be negative where char is signed and would be refused as
  // control characters.
  return std::none_of(ident.begin(), ident.end(),
                      [](char ch) { return ch == '|' || static_cast<unsigned char>(ch) < 0x20; });
}

// A name as a C string literal. Bytes beyond ASCII (1251 letters) are octal escapes, so the
// source is plain ASCII whatever the compiler takes its input to be; "?" is escaped against
// trigraphs.
std::string CLiteral(std::string_view text) {
  std::string out = "\"";
  for (const char ch : text) {
    const auto byte = static_cast<unsigned char>(ch);
    if (ch == '"' || ch == '\\' || ch == '?') {
      out += '\\';
      out += ch;
    } else if (byte < 0x20 || byte >= 0x7f) {
      // Holds the backslash, three digits and the terminating zero. Byte 0xC0 becomes \300; always
      // writing three digits keeps a digit that follows in the name out of the escape.
      char octal[5];
      std::snprintf(octal, sizeof octal, "\\%03o", byte);
      out += octal;
    } else {
      out += ch;
    }
  }
  return out + "\"";
}

bool WriteText(const std::string& fileName, const std::string& text) {
  return plat::WriteFileAtomic(std::string_view(fileName), text);
}

}  // namespace

TDirs SplitDirs(std::string_view argument) {
  TDirs dirs;
  // A string of its own, since CutAtColon writes its outputs while still reading the text it cuts.
  // "a::c" gives "a", an empty part and "c", and Run skips the empty one.
  std::string rest;
  CutAtColon(argument, dirs.Dir[0], rest);
  CutAtColon(rest, dirs.Dir[1], dirs.Dir[2]);
  return dirs;
}

std::string WithSeparator(std::string_view folder) {
  std::string out(folder);
  if (out.empty() || (out.back() != '\\' && out.back() != '/')) out += '\\';
  return out;
}

std::string ResIdent(std::string_view fileName) {
  std::string ident(fileName.substr(0, fileName.size() - ExtLength(fileName)));
  // "7.bmp" becomes "R7".
  if (!ident.empty() && ident.front() >= '0' && ident.front() <= '9') ident.insert(ident.begin(), 'R');
  return ident;
}

std::vector<std::string> ListBitmaps(const std::string& Folder) {
  std::vector<std::string> names;
  for (const plat::DirEntry& entry : plat::ListDir(Folder)) {
    // A file named just ".bmp" passes the extension test but has an empty name, so UsableName
    // drops it.
    if (entry.isDir || !HasBitmapExt(entry.name) || !UsableName(ResIdent(entry.name))) continue;
    // Only files: a link to a folder, a pipe or a device is no bitmap.
    if (!plat::FileExists(Folder + entry.name)) continue;
    names.push_back(entry.name);
  }
  return names;
}

void SortNames(std::vector<std::string>& Names) {
  // Compares whole file names, before ResIdent adds any "R". Names differing only in letter case
  // keep their listing order.
  std::stable_sort(Names.begin(), Names.end(),
                   [](const std::string& a, const std::string& b) { return plat::AnsiCompareText(a, b) < 0; });
}

std::string BitmapListing(const TNameLists& Lists) {
  std::string text;
  for (const TNameList& list : Lists) {
    if (!list.Present) continue;
    for (const std::string& file : list.Files)
      text += ResIdent(file) + "|" + plat::ToFsPath(list.Folder + file).string() + "\n";
  }
  return text;
}

std::string LibrarySource(const TNameLists& Lists) {
  std::string text =
      "/* An image library written by Glyphbind. Its bitmaps are bound to these names by the\n"
      "   bitmap listing written with it (resrc.lst). */\n"
      "#include \"vidorra_sdk.h\"\n";
  for (int k = 0; k < KindCount; ++k) {
    if (!Lists[k].Present) continue;
    const TKindTexts& t = kKinds[k];
    const std::vector<std::string>& files = Lists[k].Files;
    // An enumerator, because C does not accept a const int variable as the size of a static array.
    text += std::string("\nenum { ") + t.Count + " = " + std::to_string(files.size()) + " };\n";
    text += std::string("static const char* const ") + t.List + "[" + t.Count + "] = {\n";
    // The last entry also closes the table, so a Present list must hold at least one file; Run
    // ensures that.
    for (size_t i = 0; i < files.size(); ++i)
      text += "  " + CLiteral(ResIdent(files[i])) + (i + 1 < files.size() ? ",\n" : "};\n");
  }
  for (int k = 0; k < KindCount; ++k) {
    if (!Lists[k].Present) continue;
    const TKindTexts& t = kKinds[k];
    text += std::string("\nVD_EXPORT int32_t VD_CALL ") + t.CountFn + "(void) { return " + t.Count + "; }\n";
    // IDs count from 1: with two names, ID 2 reads entry 1, while 0 and 3 give an empty string.
    text += std::string("\nVD_EXPORT void VD_CALL ") + t.NameFn + "(VdShortString* Result, int32_t ID) {\n" +
            "  if (Result == NULL) return;\n" +
            "  if (ID < 1 || ID > " + t.Count + ") Result->len = 0;\n" +
            "  else VD_SHORT_SET(*Result, " + t.List + "[ID - 1]);\n" +
            "}\n";
  }
  return text;
}

int Run(const std::vector<std::string>& Args, const TWriteLine& WriteLine) {
  WriteLine(kBanner);
  WriteLine("");
  if (Args.empty()) {
    WriteLine(kSyntax);
    WriteLine("");
    return 0;
  }
  const std::string& libName = Args[0];
  // Catches "?" as well as forms such as "/?" and "-?".
  if ((libName.size() >= 1 && libName[0] == '?') || (libName.size() >= 2 && libName[1] == '?')) {
    WriteLine(kSyntax);
    WriteLine("");
    return 0;
  }

  TDirs dirs;
  if (Args.size() >= 2) dirs = SplitDirs(Args[1]);
  TNameLists lists;
  bool any = false;
  for (int k = 0; k < KindCount; ++k) {
    if (dirs.Dir[k].empty()) continue;
    const std::string folder = WithSeparator(dirs.Dir[k]);
    std::vector<std::string> files = ListBitmaps(folder);
    if (files.empty()) {
      // An empty kind is only reported; the remaining folders are still processed.
      WriteLine(std::string("ERROR: Not found BMP files in \"") + kKinds[k].DirName + "\"!");
      continue;
    }
    WriteLine(kKinds[k].Heading);
    WriteLine("");
    // Printed before sorting, so the console shows the folder's listing order.
    for (const std::string& file : files) WriteLine(file + " - OK");
    WriteLine("");
    SortNames(files);
    lists[k] = TNameList{true, folder, std::move(files)};
    any = true;
  }
  // With no bitmaps at all, or no folder argument, files from an earlier run stay untouched.
  if (!any) return 0;

  // The listing goes first; if it fails, the source is not attempted. A failure shows only on the
  // console, not in the exit code.
  if (!WriteText(kListingFile, BitmapListing(lists)) || !WriteText(libName + ".c", LibrarySource(lists)))
    WriteLine("Error Write!");
  return 0;
}

}  // namespace glyphbind
