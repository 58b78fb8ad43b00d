#pragma once
// What makes an update trustworthy: the publisher's signed manifest beside the update list,
// and the list of staged files the update window leaves for the updater.
//
// updates.lst.sig, on the update server beside updates.lst (text, LF line ends):
//
//   vidorra-update-manifest 1
//   serial 1710504000
//   list <SHA-256 of updates.lst, 64 hex digits>
//   file <SHA-256> <size in bytes> <name on the server, as updates.lst names it>
//   ...
//   signature <base64 of the Ed25519 signature of every byte above this line>
//
// The serial never goes down from one signed list to the next: an installation refuses a
// manifest whose serial is below the one it accepted last, so an old list, validly signed,
// cannot be replayed to bring back old files. Each file is bound to its name, size and
// hash, so no signed file can stand in for another. Names are Windows-1251 like the list;
// "\" and "/" count alike.
//
// ~VDRUPD.TMP/~VDRUPD.SUM, written by the update window as it stages files:
//
//   vidorra-staged 3
//   entry
//   <SHA-256> <path below ~VDRUPD.TMP, "/"-separated, as the file system names it>
//   ...
//   entry
//   ...
//   seal <64 hex digits>
//
// Each "entry" line begins the files of one update entry: the updater moves none of them
// unless every one of them, as it reads it, has its hash. The seal is this user's keyed
// digest (plat::UserDigest) of the program folder's real path and every byte above the seal:
// only this user's own program, staging into this very folder, can make a list that the
// updater and a later run of the update window take for theirs, so a list written or added
// to by anyone else is not believed at all.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view kUpdateListFile = "updates.lst";
inline constexpr std::string_view kUpdateSignatureFile = "updates.lst.sig";
inline constexpr std::string_view kStagedManifestFile = "~VDRUPD.SUM";
// Staged folders nest no deeper than the program's own folders; this only bounds a malformed
// staging folder, the same for the update window and the updater.
inline constexpr int kStagedMaxDepth = 32;
// A manifest is a line of about a hundred bytes per file a list of at most 1 MiB can name;
// anything larger is not one.
inline constexpr std::int64_t kMaxUpdateSignatureSize = std::int64_t{8} << 20;

struct TSignedFile {
  std::string Name;
  std::uint64_t Size = 0;
  std::string Sha256;
  friend bool operator==(const TSignedFile&, const TSignedFile&) = default;
};

struct TUpdateManifest {
  std::uint64_t Serial = 0;
  std::string ListSha256;
  std::vector<TSignedFile> Files;

  // The entry of a server file name; null when the publisher did not sign it.
  const TSignedFile* Find(std::string_view name) const;
};

// A server file name as manifests compare it: "\" taken as "/".
std::string SignedFileKey(std::string_view name);

// The signed text of a manifest (everything but the signature line).
std::string FormatManifest(const TUpdateManifest& manifest);
// The whole updates.lst.sig; nothing for a secret key of the wrong size or names that
// cannot be written (empty, or with a control character).
std::optional<std::string> SignManifest(const TUpdateManifest& manifest, std::string_view secretKey);

// A public key as the settings hold it: base64 of its 32 bytes; nothing for another text.
std::optional<std::string> ParsePublicKey(std::string_view text);

enum class TManifestCheck {
  Ok,
  NoKey,         // the public key of the settings cannot be read
  Missing,       // no manifest came with the list
  Malformed,     // not a manifest
  BadSignature,  // not signed with the publisher's key
  ListChanged,   // signed, but for another updates.lst
  Stale,         // signed, but older than the list accepted before
  FloorUnknown,  // signed, but the serial accepted before cannot be read
};

struct TManifestResult {
  TManifestCheck Check = TManifestCheck::Missing;
  TUpdateManifest Manifest;  // filled when the signature held (Ok, ListChanged, Stale, FloorUnknown)
};

// Checks the manifest text (nothing: none came) against the bytes of updates.lst, the
// publisher's public key (base64, as in the settings) and the serial this installation
// accepted last (nothing: it cannot be read, so no list can be told from an older one).
TManifestResult CheckManifest(const std::optional<std::string>& manifestText, std::string_view listBytes,
                              std::string_view publicKey, std::optional<std::uint64_t> acceptedSerial);

struct TStagedFile {
  std::string Path;
  std::string Sha256;
  friend bool operator==(const TStagedFile&, const TStagedFile&) = default;
};
// The files of one update entry.
using TStagedEntry = std::vector<TStagedFile>;

// The lines of the list above its seal.
std::string FormatStagedManifest(const std::vector<TStagedEntry>& entries);
// The entries of those lines; nothing when the text is not such a list; an entry without
// files, a path that is empty, absolute, holds a ".." part or a control character, or a path
// listed twice makes the whole list unusable.
std::optional<std::vector<TStagedEntry>> ParseStagedManifest(std::string_view text);

// The whole ~VDRUPD.SUM for the program folder `programFolder` (its real path); nothing when
// this user's key cannot be had.
std::optional<std::string> SealStagedManifest(const std::vector<TStagedEntry>& entries,
                                              const std::filesystem::path& programFolder);
// The entries of a whole ~VDRUPD.SUM; nothing when it is not such a list or its seal is not
// this user's for that folder and these very lines.
std::optional<std::vector<TStagedEntry>> OpenSealedStagedManifest(std::string_view text,
                                                                  const std::filesystem::path& programFolder);
