#include "SecretBox.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Registry.h"
#include "CryptoLib.h"

namespace fs = std::filesystem;

namespace plat {

namespace {

constexpr std::array<std::uint8_t, 4> kMark{'V', 'D', 'S', '1'};
constexpr std::size_t kHeader = kMark.size() + crypto_secretbox_NONCEBYTES;

// The key, wiped when it goes out of scope.
struct Key {
  std::array<unsigned char, crypto_secretbox_KEYBYTES> bytes{};
  Key() = default;
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;
  ~Key() { sodium_memzero(bytes.data(), bytes.size()); }
};

bool ReadAll(int fd, unsigned char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::read(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool WriteAll(int fd, const unsigned char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

enum class LoadResult { Ok, Missing, Refused };

// Only a regular file of the user's own, readable by nobody else, of exactly the key's size
// is taken: anything else may have been planted or exposed.
LoadResult LoadKey(const fs::path& file, Key& key) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return errno == ENOENT ? LoadResult::Missing : LoadResult::Refused;
  struct stat st {};
  const bool sane = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
                    (st.st_mode & 077) == 0 && st.st_size == static_cast<off_t>(key.bytes.size());
  const bool ok = sane && ReadAll(fd, key.bytes.data(), key.bytes.size());
  ::close(fd);
  return ok ? LoadResult::Ok : LoadResult::Refused;
}

// A new key goes into a temporary file first and is linked into place only when complete, so
// a crash never leaves a short key file behind and two copies never make two keys.
bool CreateKey(const fs::path& file) {
  if (!MakePrivateFolder(file.parent_path())) return false;
  fs::path temp = file;
  temp += "." + std::to_string(::getpid()) + ".tmp";
  ::unlink(temp.c_str());
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  Key key;
  randombytes_buf(key.bytes.data(), key.bytes.size());
  const bool written = WriteAll(fd, key.bytes.data(), key.bytes.size()) && ::fsync(fd) == 0;
  ::close(fd);
  const bool linked = written && (::link(temp.c_str(), file.c_str()) == 0 || errno == EEXIST);
  ::unlink(temp.c_str());
  return linked;
}

// This user's key, made when there is none yet.
bool LoadOrCreateKey(Key& key) {
  const fs::path file = SecretKeyPath();
  LoadResult loaded = LoadKey(file, key);
  if (loaded == LoadResult::Missing && CreateKey(file)) loaded = LoadKey(file, key);
  return loaded == LoadResult::Ok;
}

}  // namespace

fs::path SecretKeyPath() { return DefaultRegistryPath().parent_path() / "secret.key"; }

std::optional<std::vector<std::uint8_t>> ProtectSecret(std::string_view plain) {
  Key key;
  if (!sodium::Ready() || !LoadOrCreateKey(key)) return std::nullopt;

  std::vector<std::uint8_t> out(kHeader + crypto_secretbox_MACBYTES + plain.size());
  std::copy(kMark.begin(), kMark.end(), out.begin());
  unsigned char* nonce = out.data() + kMark.size();
  randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
  crypto_secretbox_easy(out.data() + kHeader, reinterpret_cast<const unsigned char*>(plain.data()), plain.size(),
                        nonce, key.bytes.data());
  return out;
}

std::optional<std::string> UserDigest(std::string_view purpose, std::string_view text) {
  Key key;
  if (!sodium::Ready() || purpose.size() > crypto_kdf_CONTEXTBYTES || !LoadOrCreateKey(key)) return std::nullopt;

  // A key of its own for each purpose: a digest is never usable as the secret box's key.
  static_assert(crypto_kdf_KEYBYTES == crypto_secretbox_KEYBYTES);
  char context[crypto_kdf_CONTEXTBYTES] = {};
  std::copy(purpose.begin(), purpose.end(), context);
  Key derived;
  if (crypto_kdf_derive_from_key(derived.bytes.data(), derived.bytes.size(), 1, context, key.bytes.data()) != 0)
    return std::nullopt;
  std::array<unsigned char, 32> digest{};
  crypto_generichash(digest.data(), digest.size(), reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                     derived.bytes.data(), derived.bytes.size());
  return sodium::Hex(digest.data(), digest.size());
}

std::optional<std::string> UnprotectSecret(const std::vector<std::uint8_t>& protectedBytes) {
  if (!sodium::Ready()) return std::nullopt;
  if (protectedBytes.size() < kHeader + crypto_secretbox_MACBYTES ||
      !std::equal(kMark.begin(), kMark.end(), protectedBytes.begin()))
    return std::nullopt;
  Key key;
  if (LoadKey(SecretKeyPath(), key) != LoadResult::Ok) return std::nullopt;
  const std::size_t cipherSize = protectedBytes.size() - kHeader;
  std::string plain(cipherSize - crypto_secretbox_MACBYTES, '\0');
  if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), protectedBytes.data() + kHeader,
                                 cipherSize, protectedBytes.data() + kMark.size(), key.bytes.data()) != 0)
    return std::nullopt;
  return plain;
}

}  // namespace plat
