#pragma once
// What this user said about a file that came from elsewhere: a program a reminder starts, a
// module a data package brings. An answer is kept in the settings store, bound to the file
// it was given for: the file its path leads to (links and ".." resolved) and that file's
// bytes (SHA-256). A file rewritten since, or a path that now leads to another file, counts
// as never asked about. The store holds digests under the user's own key only
// (plat::UserDigest): neither the path nor the file's hash can be read out of it.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "ListingFile.h"
#include "PlaceFile.h"

enum class TPermitVerdict { Unasked, Allowed, Refused };

// A file held open through the descriptor its bytes were hashed through, with its stamp as
// it was hashed (another file put in its place has another node, a write to it another
// change time): what loads or starts after an answer is that very file, not whatever its
// path leads to by then.
struct THeldFile {
  plat::TFd Fd;
  TFileStamp Stamp;
};

// The file an answer is bound to; empty when the path leads to no regular file.
struct TFileIdentity {
  std::filesystem::path Real;  // links and ".." resolved
  std::string Sha256;          // of its bytes, 64 hex digits
  // The file hashed, held open while anyone keeps this identity; null when it was not hashed.
  std::shared_ptr<const THeldFile> Held;
  bool Exists() const { return !Real.empty(); }
  // The same place and bytes: what an answer is bound to.
  friend bool operator==(const TFileIdentity& a, const TFileIdentity& b) {
    return a.Real == b.Real && a.Sha256 == b.Sha256;
  }
};
// The identity of the file at `file` (links followed), its bytes hashed through one
// descriptor that the identity then holds; empty when there is no regular file there, it
// cannot be read, or it changed while it was read.
TFileIdentity FileIdentityOf(const std::filesystem::path& file);
// Whether the file hashed for `file` is as it was then (no write since) and `path` (links
// followed) still leads to it. False for an identity that holds no file.
bool IsHashedFileAt(const TFileIdentity& file, const std::filesystem::path& path);
// Whether the file held by `file` still has the bytes it had when it was hashed: its stamp
// unchanged, or else its bytes hashed again.
bool IsHeldFileUnchanged(const TFileIdentity& file);

// One kind of answers: kept under a sub-key of the program's settings key, their digests made
// for a purpose of their own (up to 8 characters), so answers of one kind never stand for
// another's.
class TFilePermits {
 public:
  constexpr TFilePermits(std::string_view subKey, std::string_view purpose) : FSubKey(subKey), FPurpose(purpose) {}

  // The answer about `subject` (what the question named: a program with its parameters, a
  // module's path) given for the file as it is now. Unasked also when the answer was given
  // for another file or other bytes, and when the store or the user's key cannot be read.
  TPermitVerdict Verdict(std::string_view subject, const TFileIdentity& file) const;
  // Keeps the answer about `subject` for that file, in place of any earlier one. False when
  // it could not be kept (no key, a store that cannot be written): it is asked again.
  bool Remember(std::string_view subject, const TFileIdentity& file, bool allowed) const;

  std::string_view SubKey() const { return FSubKey; }

 private:
  std::string_view FSubKey;
  std::string_view FPurpose;
};
