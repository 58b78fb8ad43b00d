#include "Glyphbind.h"

#include <algorithm>

#include "Encoding.h"
#include "Paths.h"
#include "Strs.h"
#include "TextFile.h"

namespace glyphbind {

namespace {

constexpr const char* kBanner = "Glyphbind 1.0 - image library source generator";
constexpr const char* kSyntax = "Syntax: GLYPHBIND [LibName] [ChannelDir:CategDir:MacrosDir]";

constexpr const char* CR = "\r";
constexpr const char* EOL = "\r\n";

// Everything that differs between the three kinds in the console and in the library source.
struct TKindTexts {
  const char* DirName;   // in the console's error line
  const char* Heading;
  const char* Count;     // constant names of the source
  const char* List;
  const char* CountFn;   // export names
  const char* NameFn;
};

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
  return name.size() >= 4 && plat::AnsiSameText(name.substr(name.size() - 4), ".bmp");
}

// The extension as a file name has it: from its last "." on (nothing when it has none).
size_t ExtLength(std::string_view fileName) {
  const size_t dot = fileName.rfind('.');
  return dot == std::string_view::npos ? 0 : fileName.size() - dot;
}

bool WriteText(const std::string& fileName, const std::string& text) {
  return plat::WriteFileAtomic(std::string_view(fileName), text);
}

}  // namespace

TDirs SplitDirs(std::string_view argument) {
  TDirs dirs;
  std::string rest;
  CutAtColon(argument, dirs.Dir[0], rest);
  CutAtColon(rest, dirs.Dir[1], dirs.Dir[2]);
  return dirs;
}

std::string WithBackslash(std::string_view folder) {
  std::string out(folder);
  if (out.empty() || out.back() != '\\') out += '\\';
  return out;
}

std::string ResIdent(std::string_view fileName) {
  std::string ident(fileName.substr(0, fileName.size() - ExtLength(fileName)));
  if (!ident.empty() && ident.front() >= '0' && ident.front() <= '9') ident.insert(ident.begin(), 'R');
  return ident;
}

std::vector<std::string> ListBitmaps(const std::string& Folder) {
  std::vector<std::string> names;
  for (const plat::DirEntry& entry : plat::ListDir(Folder)) {
    if (entry.isDir || !HasBitmapExt(entry.name)) continue;
    // Only files: a link to a folder, a pipe or a device is no bitmap.
    if (!plat::FileExists(Folder + entry.name)) continue;
    names.push_back(entry.name);
  }
  return names;
}

void SortNames(std::vector<std::string>& Names) {
  std::stable_sort(Names.begin(), Names.end(),
                   [](const std::string& a, const std::string& b) { return plat::AnsiCompareText(a, b) < 0; });
}

std::string ResourceScript(const TNameLists& Lists) {
  std::string text;
  for (const TNameList& list : Lists) {
    if (!list.Present) continue;
    for (const std::string& file : list.Files) text += ResIdent(file) + " BITMAP " + list.Folder + file + EOL;
  }
  return text;
}

std::string LibrarySource(const std::string& LibName, const TNameLists& Lists) {
  std::string text = "library " + LibName + ";" + CR + CR + "{$E vdl}" + CR + "{$R RESRC.RES}" + CR + EOL;
  for (int k = 0; k < KindCount; ++k) {
    if (!Lists[k].Present) continue;
    const TKindTexts& t = kKinds[k];
    const std::string n = std::to_string(Lists[k].Files.size());
    text += std::string("const") + CR + "  " + t.Count + "=" + n + ";" + EOL;
    text += std::string("  ") + t.List + ":array[1.." + n + "] of ShortString=(" + EOL;
    const std::vector<std::string>& files = Lists[k].Files;
    for (size_t i = 0; i < files.size(); ++i) {
      text += "  '" + ResIdent(files[i]) + "'";
      text += i + 1 < files.size() ? std::string(",") + EOL : std::string(");") + CR + EOL;
    }
  }
  for (int k = 0; k < KindCount; ++k) {
    if (!Lists[k].Present) continue;
    const TKindTexts& t = kKinds[k];
    text += std::string("function ") + t.CountFn + ":Integer; stdcall;" + CR + "begin" + CR + "  Result:=" + t.Count +
            CR + "end;" + CR + CR;
    text += std::string("function ") + t.NameFn + "(ID:Integer):ShortString; stdcall;" + CR + "begin" + CR +
            "  if ID>" + t.Count + " then Result:=''" + CR + "  else Result:=" + t.List + "[ID]" + CR + "end;" + CR +
            EOL;
  }
  text += std::string("exports") + CR + EOL;
  bool first = true;
  for (int k = 0; k < KindCount; ++k) {
    if (!Lists[k].Present) continue;
    if (!first) text += std::string(",") + EOL;
    first = false;
    text += std::string("  ") + kKinds[k].CountFn + "," + CR + "  " + kKinds[k].NameFn + EOL;
  }
  text += std::string(";") + CR + CR + "begin" + CR + "end." + EOL;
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
    const std::string folder = WithBackslash(dirs.Dir[k]);
    std::vector<std::string> files = ListBitmaps(folder);
    if (files.empty()) {
      WriteLine(std::string("ERROR: Not found BMP files in \"") + kKinds[k].DirName + "\"!");
      continue;
    }
    WriteLine(kKinds[k].Heading);
    WriteLine("");
    for (const std::string& file : files) WriteLine(file + " - OK");
    WriteLine("");
    SortNames(files);
    lists[k] = TNameList{true, folder, std::move(files)};
    any = true;
  }
  if (!any) return 0;

  if (!WriteText("resrc.rc", ResourceScript(lists)) || !WriteText(libName + ".dpr", LibrarySource(libName, lists)))
    WriteLine("Error Write!");
  return 0;
}

}  // namespace glyphbind
