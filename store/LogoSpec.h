#pragma once
// Logo specs of channels, categories and macros: a picture file, or an image library and
// the name of a bitmap inside it ("default.vdl:OKT"). Only the text rules live here; the
// pictures themselves are loaded by the image-library code of the GUI side.
#include <string>
#include <string_view>
#include <unordered_map>

struct TLogoSpecParts {
  std::string file;    // picture file or image library; a drive colon stays ":" here
  std::string image;   // bitmap name inside the library; empty for a picture file
  std::string stored;  // the LogoSpec as the channel reader keeps it: a drive colon written "|"
};

// A leading drive colon ("C:\...") is no separator, and may already be stored as "|"
// ("C|\..."); both forms give the same parts.
TLogoSpecParts ParseLogoSpec(std::string_view logoSpec);

// The file of a logo: as written (relative to the current folder, or absolute), then inside
// the data package folder, then inside "Data\Default\". The first existing file wins; empty
// when none exists.
std::string FindLogoFile(std::string_view fileName);

// FindLogoFile for the lines of one list read in one go: a channel list names a few files
// for hundreds of channels, and each is looked for once. The data package and the files
// must stay as they are while it is used.
class TLogoFiles {
 public:
  const std::string& Find(const std::string& fileName);

 private:
  std::unordered_map<std::string, std::string> found_;
};
