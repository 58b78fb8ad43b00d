#include "ImageLibs.h"

#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QString>
#include <algorithm>
#include <climits>
#include <filesystem>
#include <map>
#include <memory>
#include <span>
#include <system_error>
#include <utility>

#include "../resources/ImageLists.h"
#include "LogoSpec.h"
#include "Encoding.h"
#include "Folders.h"
#include "MessageBox.h"
#include "Module.h"
#include "ModulePermits.h"
#include "Paths.h"
#include "Settings.h"
#include "Strs.h"
#include "vidorra_sdk.h"

namespace fs = std::filesystem;

namespace {

// What a TImageLibraryScope keeps while it lives.
struct TLibraryCache {
  // (data package folder, file part) -> the file found for it, empty when none
  std::map<std::pair<std::string, std::string>, std::string> found;
  // found path -> the loaded library; null when it may not be loaded or does not load
  std::map<std::string, std::unique_ptr<plat::Module>> libraries;
  // (found path, bitmap name in ASCII capitals) -> the bitmap, null when missing
  std::map<std::pair<std::string, std::string>, QImage> bitmaps;
  // the same key -> the channel logo made of it: hundreds of channels share a few logos
  std::map<std::pair<std::string, std::string>, QPixmap> channelLogos;
};

TLibraryCache* gLibraryCache = nullptr;

std::string FindLogoFileOnce(const std::string& file) {
  if (!gLibraryCache) return FindLogoFile(file);
  auto [at, added] = gLibraryCache->found.try_emplace({Ini.DirOfData, file});
  if (added) at->second = FindLogoFile(file);
  return at->second;
}

// A logo text taken apart, with the file found for it (empty when none).
struct TLogoParts {
  TLogoSpecParts Parts;
  std::string Path;
};

TLogoParts ParseLogo(const std::string& logo) {
  TLogoParts parsed{ParseLogoSpec(logo), std::string()};
  parsed.Path = FindLogoFileOnce(parsed.Parts.file);
  return parsed;
}

// Libraries of the data package that were not loaded because this user has not answered
// for them yet (resolved paths, each once).
std::vector<fs::path>& UnansweredImageLibraries() {
  static std::vector<fs::path> unanswered;
  return unanswered;
}

// Loads an image library, but only from inside the data package folder or "Data\Default\",
// and one of a package other than the program's own only as this user allowed it
// (ModulePermits); any other library is never opened, so its code never runs.
bool LoadImageLibrary(const std::string& fileName, plat::Module& module) {
  if (fileName.empty()) return false;
  std::error_code ec;
  const fs::path real = fs::canonical(plat::ToFsPath(fileName), ec);
  if (ec || !fs::is_regular_file(real, ec)) return false;
  if (!LiesInside(real, Ini.DirOfData) && !LiesInside(real, std::string(kDefaultDirOfData))) return false;
  const TModuleCheck check = CheckModule(real);
  switch (check.Use) {
    case TModuleUse::Load: break;
    case TModuleUse::Ask: {
      std::vector<fs::path>& unanswered = UnansweredImageLibraries();
      if (std::find(unanswered.begin(), unanswered.end(), real) == unanswered.end()) unanswered.push_back(real);
      return false;
    }
    case TModuleUse::Skip: return false;
  }
  // The very file that was checked, never the path as written.
  return LoadCheckedModule(check, module);
}

// The library at fileName when it may be loaded and loads (LoadImageLibrary), else null.
// Inside a scope the scope keeps it loaded; outside, `own` holds it for the caller.
const plat::Module* OpenImageLibrary(const std::string& fileName, plat::Module& own) {
  if (!gLibraryCache) return LoadImageLibrary(fileName, own) ? &own : nullptr;
  auto [at, added] = gLibraryCache->libraries.try_emplace(fileName);
  if (added) {
    auto module = std::make_unique<plat::Module>();
    if (LoadImageLibrary(fileName, *module)) at->second = std::move(module);
  }
  return at->second.get();
}

// The bitmap of a library copied out of the module's bytes; null when missing or unreadable.
QImage LibraryBitmap(const plat::Module& module, const std::string& name) {
  if (name.empty()) return {};
  const std::span<const unsigned char> bytes = module.FindBitmap(name);
  if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX)) return {};
  return QImage::fromData(bytes.data(), static_cast<int>(bytes.size()), "BMP");
}

// The key of a library's bitmap in the scope's maps: bitmap names match ignoring ASCII
// letter case, as the module's table does.
std::pair<std::string, std::string> BitmapKey(const std::string& path, const std::string& name) {
  std::string key = name;
  for (char& c : key)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return {path, std::move(key)};
}

// The bitmap `name` of the library at `path`; null when the library cannot be used or lacks
// it. The library is unloaded again unless a scope keeps it.
QImage LibraryBitmapAt(const std::string& path, const std::string& name) {
  const auto read = [&] {
    plat::Module own;
    const plat::Module* module = OpenImageLibrary(path, own);
    return module ? LibraryBitmap(*module, name) : QImage();
  };
  if (!gLibraryCache) return read();
  auto [at, added] = gLibraryCache->bitmaps.try_emplace(BitmapKey(path, name));
  if (added) at->second = read();
  return at->second;
}

// A picture file; `bitmapOnly` refuses every format but a bitmap.
QImage PictureFile(const std::string& path, bool bitmapOnly) {
  if (path.empty()) return {};
  QImageReader reader(QString::fromStdString(plat::ToFsPath(path).string()));
  reader.setDecideFormatFromContent(true);
  // The format is known only before the picture is read.
  const QByteArray format = reader.format().toLower();
  if (bitmapOnly && format != "bmp" && format != "dib") return {};
  return reader.read();
}

// The kind's default bitmap as stored, without transparency. Read once: every channel
// without a logo of its own shows it.
QImage DefaultBitmap(int Kind) {
  static const char* const kNames[ImageKindCount] = {"Img_Def_Channel", "Img_Def_Type", "Img_Def_Macros"};
  static QImage read[ImageKindCount];
  if (Kind < 0 || Kind >= ImageKindCount) return {};
  if (read[Kind].isNull()) {
    const QString path = BitmapPath(QString::fromLatin1(kNames[Kind]));
    if (!path.isEmpty()) read[Kind] = QImage(path);
  }
  return read[Kind];
}

std::string UpperExt(const std::string& name) {
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : plat::AnsiUpperCase(std::string_view(name).substr(dot));
}

bool IsListed(const std::vector<std::string>& Items, const std::string& Name) {
  for (const std::string& item : Items)
    if (plat::AnsiSameText(item, Name)) return true;
  return false;
}

void ScanImageFolder(std::vector<std::string>& Items, const std::string& Folder, int Kind) {
  std::vector<std::string> names;
  ListFolder(Folder, lfFiles, names);
  const std::string kindName = ImageKindName(Kind);
  for (const std::string& name : names) {
    const std::string ext = UpperExt(name);
    if (ext == ".VDL") {
      if (kindName.empty() || !HasExport(Folder + name, "GetCount" + kindName + "Images")) continue;
    } else if (ext != ".BMP") {
      continue;
    }
    if (!IsListed(Items, name)) Items.push_back(name);
  }
}

void ReportNoImages(QWidget* Parent) {
  plat::ShowMessage(QString::fromUtf8("В этой библиотеке нет нужных картинок!"), Parent);
}

void SetDefaultPicture(TPickerContent& content, int Kind) {
  content.Entries.insert(content.Entries.begin(), TPickerEntry{std::string(), SetDefaultImg(Kind)});
  content.Selected = 0;
}

// The pictures of Kind that the library offers, the one named `image` selected.
void LoadLibraryImages(TPickerContent& content, const std::string& path, const std::string& image, int Kind,
                       QWidget* Parent) {
  plat::Module own;
  const plat::Module* library = OpenImageLibrary(path, own);
  if (!library) return;
  const plat::Module& module = *library;
  const std::string kindName = ImageKindName(Kind);
  const auto count = kindName.empty() ? nullptr : module.Proc<VdFn_GetCountImages>(("GetCount" + kindName + "Images").c_str());
  const auto getName = kindName.empty() ? nullptr : module.Proc<VdFn_GetImage>(("Get" + kindName + "Image").c_str());
  if (count == nullptr || getName == nullptr) {
    ReportNoImages(Parent);
    return;
  }
  const int32_t n = count();
  for (int32_t id = 1; id <= n; ++id) {
    VdShortString result{};
    getName(&result, id);
    const std::string name(result.text, result.len);
    QImage bitmap = LibraryBitmap(module, name);
    if (bitmap.isNull()) continue;
    content.Entries.push_back(TPickerEntry{name, QPixmap::fromImage(MakeTransparent(std::move(bitmap)))});
    if (plat::AnsiSameText(name, image)) content.Selected = static_cast<int>(content.Entries.size()) - 1;
  }
  // `own` unloads here unless a scope keeps the library; every picture is a copy by now.
}

}  // namespace

TImageLibraryScope::TImageLibraryScope() : FOutermost(gLibraryCache == nullptr) {
  if (FOutermost) gLibraryCache = new TLibraryCache;
}

TImageLibraryScope::~TImageLibraryScope() {
  if (!FOutermost) return;
  // The bitmaps are copies; the libraries may go.
  delete gLibraryCache;
  gLibraryCache = nullptr;
}

std::string ImageKindName(int Kind) {
  switch (Kind) {
    case ikChannel: return "Channel";
    case ikCateg: return "Categ";
    case ikMacros: return "Macros";
    default: return {};
  }
}

QSize ImageKindSize(int Kind) { return Kind == ikChannel ? QSize(28, 17) : QSize(16, 16); }

QPixmap SetDefaultImg(int Kind) {
  static QImage transparent[ImageKindCount];
  if (Kind < 0 || Kind >= ImageKindCount) return {};
  if (transparent[Kind].isNull()) {
    const QImage bitmap = DefaultBitmap(Kind);
    if (!bitmap.isNull()) transparent[Kind] = MakeTransparent(bitmap);
  }
  return transparent[Kind].isNull() ? QPixmap() : QPixmap::fromImage(transparent[Kind]);
}

int GetLogoIndex(TImageList& ImageList, const std::string& LogoSpec, int Kind, int Index) {
  const TLogoParts logo = ParseLogo(LogoSpec);
  QImage bitmap;
  if (!logo.Path.empty()) {
    if (!logo.Parts.image.empty()) {
      bitmap = LibraryBitmapAt(logo.Path, logo.Parts.image);
    } else {
      bitmap = PictureFile(logo.Path, true);
    }
  }
  if (bitmap.isNull()) bitmap = DefaultBitmap(Kind);
  if (bitmap.isNull()) return -1;
  if (Index >= 0) return ImageList.ReplaceMasked(Index, bitmap) ? Index : -1;
  return ImageList.AddMasked(bitmap);
}

QPixmap LoadChannelLogo(const std::string& LogoSpec) {
  const TLogoParts logo = ParseLogo(LogoSpec);
  return LoadChannelLogo(logo.Parts, logo.Path);
}

QPixmap LoadChannelLogo(const TLogoSpecParts& Logo, const std::string& Path) {
  const bool fromLibrary = !Path.empty() && !Trim(Logo.image).empty();
  if (fromLibrary && gLibraryCache) {
    auto [at, added] = gLibraryCache->channelLogos.try_emplace(BitmapKey(Path, Logo.image));
    if (added) {
      QImage picture = LibraryBitmapAt(Path, Logo.image);
      at->second = picture.isNull() ? SetDefaultImg(ikChannel) : QPixmap::fromImage(MakeTransparent(std::move(picture)));
    }
    return at->second;
  }
  QImage picture;
  if (fromLibrary)
    picture = LibraryBitmapAt(Path, Logo.image);
  else if (!Path.empty())
    picture = PictureFile(Path, false);
  if (picture.isNull()) return SetDefaultImg(ikChannel);
  return QPixmap::fromImage(MakeTransparent(std::move(picture)));
}

bool HasExport(const std::string& FileName, const std::string& ExportName) {
  plat::Module own;
  const plat::Module* module = OpenImageLibrary(FileName, own);
  return module && module->HasExport(ExportName.c_str());
}

void LoadListVDL(std::vector<std::string>& Items, int Kind) {
  Items.clear();
  ScanImageFolder(Items, Ini.DirOfData, Kind);
  ScanImageFolder(Items, std::string(kDefaultDirOfData), Kind);
}

TPickerContent LoadVDL(const std::string& LogoSpec, int Kind, std::string& FileName, QWidget* Parent) {
  TPickerContent content;
  FileName.clear();
  if (LogoSpec.empty()) {
    SetDefaultPicture(content, Kind);
    return content;
  }
  const TLogoParts logo = ParseLogo(LogoSpec);
  FileName = logo.Parts.file;
  if (logo.Parts.image.empty()) {
    QImage picture = PictureFile(logo.Path, false);
    if (!picture.isNull()) {
      content.Entries.push_back(TPickerEntry{std::string(), QPixmap::fromImage(MakeTransparent(std::move(picture)))});
      content.Selected = 0;
      return content;
    }
  }
  LoadLibraryImages(content, logo.Path, logo.Parts.image, Kind, Parent);
  if (content.Entries.empty())
    SetDefaultPicture(content, Kind);
  else if (content.Selected < 0)
    content.Selected = 0;
  return content;
}

std::vector<fs::path> TakeUnansweredImageLibraries() {
  std::vector<fs::path> taken;
  for (fs::path& library : UnansweredImageLibraries())
    if (LiesInside(library, Ini.DirOfData)) taken.push_back(std::move(library));
  UnansweredImageLibraries().clear();
  return taken;
}
