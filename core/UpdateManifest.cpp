/*
 * Writes and reads two line-based texts: an update manifest signed with a secret key, and a list
 * of staged files sealed with a digest of this user for one program folder. Both are built the
 * same way: the lines are formatted, then one last line with the signature or seal over those
 * exact bytes is added. Reading goes backwards, cutting off that last line, checking it, and only
 * then parsing the lines. ParseBody serves both SignManifest and CheckManifest, so signing refuses
 * what checking could not read. The caller supplies the keys, the folder and the lowest accepted
 * serial; nothing is stored here.
 */
#include "UpdateManifest.h"

#include <algorithm>
#include <charconv>
#include <set>

#include "Encoding.h"
#include "SecretBox.h"
#include "Signature.h"
#include "Trim.h"

namespace {

// The first line must equal its header exactly, number included, so a text written with another
// number is refused as a whole.
constexpr std::string_view kManifestHeader = "vidorra-update-manifest 1";
constexpr std::string_view kStagedHeader = "vidorra-staged 3";
constexpr std::string_view kStagedEntry = "entry";
constexpr std::string_view kSealTag = "seal ";
// The purpose of this user's digest that seals a staged-file list.
constexpr std::string_view kSealPurpose = "vdrstage";
constexpr std::string_view kSignatureTag = "signature ";

// Lower-case digits only: hashes are compared as plain strings here, so each digest must have a
// single spelling.
bool IsSha256(std::string_view text) {
  return text.size() == 64 &&
         std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::optional<std::uint64_t> Number(std::string_view text) {
  // One spelling per number: "0" passes, "007" does not. Twenty digits is the longest a 64-bit
  // value can be; a larger value of that length is refused by from_chars, and "12x" by the check
  // that the whole text was used.
  if (text.empty() || text.size() > 20 || (text.size() > 1 && text.front() == '0')) return std::nullopt;
  std::uint64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The lines of a text whose every line ends with LF; nothing when the last one does not.
std::optional<std::vector<std::string_view>> Lines(std::string_view text) {
  // The views point into text, which must outlive them. An empty text gives an empty list rather
  // than nothing, so both parsers test for that themselves.
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) return std::nullopt;
    lines.push_back(text.substr(0, end));
    text.remove_prefix(end + 1);
  }
  return lines;
}

// "word rest" split at the first blank.
std::pair<std::string_view, std::string_view> Word(std::string_view line) {
  const std::size_t blank = line.find(' ');
  if (blank == std::string_view::npos) return {line, {}};
  return {line.substr(0, blank), line.substr(blank + 1)};
}

std::optional<TUpdateManifest> ParseBody(std::string_view body) {
  const auto lines = Lines(body);
  if (!lines || lines->empty() || lines->front() != kManifestHeader) return std::nullopt;
  TUpdateManifest manifest;
  bool serial = false;
  std::set<std::string> names;
  for (std::size_t i = 1; i < lines->size(); ++i) {
    const auto [tag, rest] = Word((*lines)[i]);
    // A second "serial" or "list" line fails its own condition, falls through to the last branch
    // and refuses the whole body, just as an unknown tag does. The order of the lines is not
    // checked.
    if (tag == "serial" && !serial) {
      const auto n = Number(rest);
      if (!n) return std::nullopt;
      manifest.Serial = *n;
      serial = true;
    } else if (tag == "list" && manifest.ListSha256.empty()) {
      if (!IsSha256(rest)) return std::nullopt;
      manifest.ListSha256 = std::string(rest);
    } else if (tag == "file") {
      // The name comes last and takes the rest of the line, so it may hold blanks: after the hash,
      // "12 my file.exe" splits into size 12 and name "my file.exe".
      const auto [hash, afterHash] = Word(rest);
      const auto [size, name] = Word(afterHash);
      const auto n = Number(size);
      if (!IsSha256(hash) || !n || name.empty() || plat::HasControlChar(name)) return std::nullopt;
      // One name, one file: a second entry could vouch for other bytes under the same name.
      if (!names.insert(SignedFileKey(name)).second) return std::nullopt;
      // The name is kept as written; the form with "/" serves only for comparing, here and in
      // Find.
      manifest.Files.push_back({std::string(name), *n, std::string(hash)});
    } else {
      return std::nullopt;
    }
  }
  // Serial and list hash are required, but a manifest without any file line is valid.
  if (!serial || manifest.ListSha256.empty()) return std::nullopt;
  return manifest;
}

bool SafeRelativePath(std::string_view path) {
  if (path.empty() || path.front() == '/' || plat::HasControlChar(path)) return false;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    // Each part between slashes is judged alone: "bin/a.dll" passes, while "a//b" fails on its
    // empty part and "bin/../a" on "..".
    const std::string_view part = path.substr(0, slash);
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
    // Without this test a trailing slash, as in "bin/", would end the loop and be accepted.
    if (path.empty()) return false;
  }
  return true;
}

}  // namespace

std::string SignedFileKey(std::string_view name) {
  std::string key(name);
  std::replace(key.begin(), key.end(), '\\', '/');
  return key;
}

// The result points into Files, so it is valid only while that vector is neither changed nor
// destroyed. Either kind of slash in name finds the entry.
const TSignedFile* TUpdateManifest::Find(std::string_view name) const {
  const std::string key = SignedFileKey(name);
  for (const TSignedFile& file : Files)
    if (SignedFileKey(file.Name) == key) return &file;
  return nullptr;
}

std::string FormatManifest(const TUpdateManifest& manifest) {
  std::string text(kManifestHeader);
  text += "\nserial " + std::to_string(manifest.Serial) + "\n";
  text += "list " + manifest.ListSha256 + "\n";
  for (const TSignedFile& file : manifest.Files)
    text += "file " + file.Sha256 + " " + std::to_string(file.Size) + " " + file.Name + "\n";
  return text;
}

std::optional<std::string> SignManifest(const TUpdateManifest& manifest, std::string_view secretKey) {
  const std::string body = FormatManifest(manifest);
  // What cannot be read back is not signed.
  if (!ParseBody(body)) return std::nullopt;
  // The signature covers body with its final line feed; CheckManifest has to cut out exactly the
  // same bytes.
  const std::optional<std::string> signature = plat::SignDetached(body, secretKey);
  if (!signature) return std::nullopt;
  return body + std::string(kSignatureTag) + plat::ToBase64(*signature) + "\n";
}

std::optional<std::string> ParsePublicKey(std::string_view text) {
  std::optional<std::string> key = plat::FromBase64(plat::TrimSpacesAndTabs(text));
  if (!key || key->size() != plat::kSignPublicKeySize) return std::nullopt;
  return key;
}

TManifestResult CheckManifest(const std::optional<std::string>& manifestText, std::string_view listBytes,
                              std::string_view publicKey, std::optional<std::uint64_t> acceptedSerial) {
  TManifestResult result;
  // The key is examined first, so an unusable key is reported as NoKey even when there is no
  // manifest either.
  const std::optional<std::string> key = ParsePublicKey(publicKey);
  if (!key) {
    result.Check = TManifestCheck::NoKey;
    return result;
  }
  if (!manifestText) {
    result.Check = TManifestCheck::Missing;
    return result;
  }
  std::string_view text = *manifestText;
  // Malformed stands for each plain return below until a more exact result replaces it, including
  // a body that is correctly signed but cannot be parsed.
  result.Check = TManifestCheck::Malformed;
  if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  // The last signature line counts, and the line feed in the pattern makes sure the tag starts a
  // line. That line feed still belongs to the signed body, hence tag + 1 below.
  const std::size_t tag = text.rfind("\n" + std::string(kSignatureTag));
  if (tag == std::string_view::npos) return result;
  const std::string_view body = text.substr(0, tag + 1);
  const std::optional<std::string> signature = plat::FromBase64(text.substr(tag + 1 + kSignatureTag.size()));
  if (!signature || signature->size() != plat::kSignatureSize) return result;
  // The signature is checked before a single field is believed.
  if (!plat::VerifyDetached(body, *signature, *key)) {
    result.Check = TManifestCheck::BadSignature;
    return result;
  }
  std::optional<TUpdateManifest> manifest = ParseBody(body);
  if (!manifest) return result;
  // From here on Manifest is filled in even when the check ends in ListChanged, FloorUnknown or
  // Stale, so a caller must look at Check before using it.
  result.Manifest = std::move(*manifest);
  // The list hash ties the signed manifest to the list bytes at hand and is tested before the
  // serial. A serial equal to the accepted one is still Ok: with 7 accepted, 6 is Stale and 7
  // passes.
  if (result.Manifest.ListSha256 != plat::Sha256Hex(listBytes))
    result.Check = TManifestCheck::ListChanged;
  else if (!acceptedSerial)
    result.Check = TManifestCheck::FloorUnknown;
  else if (result.Manifest.Serial < *acceptedSerial)
    result.Check = TManifestCheck::Stale;
  else
    result.Check = TManifestCheck::Ok;
  return result;
}

std::string FormatStagedManifest(const std::vector<TStagedEntry>& entries) {
  std::string text(kStagedHeader);
  text += "\n";
  for (const TStagedEntry& entry : entries) {
    // A bare "entry" line opens each group and the "hash path" lines after it belong to that
    // group. An entry without files would be written too, but ParseStagedManifest refuses it.
    text += kStagedEntry;
    text += "\n";
    for (const TStagedFile& file : entry) text += file.Sha256 + " " + file.Path + "\n";
  }
  return text;
}

std::optional<std::vector<TStagedEntry>> ParseStagedManifest(std::string_view text) {
  const auto lines = Lines(text);
  if (!lines || lines->empty() || lines->front() != kStagedHeader) return std::nullopt;
  std::vector<TStagedEntry> entries;
  std::set<std::string_view> paths;
  for (std::size_t i = 1; i < lines->size(); ++i) {
    const std::string_view line = (*lines)[i];
    if (line == kStagedEntry) {
      // An entry must hold at least one file. This catches an empty one when the next begins; the
      // test after the loop catches an empty last one.
      if (!entries.empty() && entries.back().empty()) return std::nullopt;
      entries.emplace_back();
      continue;
    }
    const auto [hash, path] = Word(line);
    // A file line before the first "entry" line is refused, which also keeps entries.back() below
    // valid.
    if (entries.empty() || !IsSha256(hash) || !SafeRelativePath(path)) return std::nullopt;
    // One path, one file: two hashes for it would leave one of its entries unable to go in.
    if (!paths.insert(path).second) return std::nullopt;
    entries.back().push_back({std::string(path), std::string(hash)});
  }
  if (!entries.empty() && entries.back().empty()) return std::nullopt;
  // A text with the header alone gives an empty list, which differs from the nullopt of a refused
  // text.
  return entries;
}

namespace {

// The seal of a list's lines for a program folder: the folder goes in first, so a list
// copied from another folder of the same user is not this folder's.
std::optional<std::string> StagedSeal(std::string_view lines, const std::filesystem::path& programFolder) {
  // The folder goes in as spelled, so sealing and opening must pass the same spelling: "/opt/app"
  // and "/opt/app/" give different seals. The zero byte, which cannot occur in a path, marks where
  // the folder ends and the lines begin.
  std::string sealed = programFolder.native();
  sealed.push_back('\0');
  sealed += lines;
  return plat::UserDigest(kSealPurpose, sealed);
}

}  // namespace

std::optional<std::string> SealStagedManifest(const std::vector<TStagedEntry>& entries,
                                              const std::filesystem::path& programFolder) {
  const std::string lines = FormatStagedManifest(entries);
  const std::optional<std::string> seal = StagedSeal(lines, programFolder);
  // Without a digest there is no list at all; an unsealed one is never returned.
  if (!seal) return std::nullopt;
  return lines + std::string(kSealTag) + *seal + "\n";
}

std::optional<std::vector<TStagedEntry>> OpenSealedStagedManifest(std::string_view text,
                                                                  const std::filesystem::path& programFolder) {
  if (text.empty() || text.back() != '\n') return std::nullopt;
  // The final line feed is left out of the search, and the last seal line is the one that counts.
  // Anything after its tag becomes part of the seal and must then pass as a hash.
  const std::size_t tag = text.substr(0, text.size() - 1).rfind("\n" + std::string(kSealTag));
  if (tag == std::string_view::npos) return std::nullopt;
  const std::string_view lines = text.substr(0, tag + 1);
  // The length leaves out the line feed before the tag, the tag and the final line feed. With 100
  // bytes of lines, tag is 99 and the text 170 bytes long: 170 - 99 - 2 - 5 = 64, the length of a
  // hash.
  const std::string_view seal = text.substr(tag + 1 + kSealTag.size(), text.size() - tag - 2 - kSealTag.size());
  // The seal is checked before a single line is believed.
  const std::optional<std::string> expected = StagedSeal(lines, programFolder);
  if (!expected || !IsSha256(seal) || seal != *expected) return std::nullopt;
  return ParseStagedManifest(lines);
}
