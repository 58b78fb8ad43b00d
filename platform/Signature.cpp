/*
 * Computes SHA-256 hashes and handles Ed25519 keys, signatures and base64 through libsodium,
 * passing raw binary as std::string or std::string_view. The file hash opens and checks a path,
 * then hands the descriptor to the streaming hash, which callers may also use directly. Failures
 * come back as an empty optional or false, and no state is kept between calls.
 */
#include "Signature.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "CryptoLib.h"

namespace plat {

namespace {

using sodium::Hex;

const unsigned char* Bytes(std::string_view text) { return reinterpret_cast<const unsigned char*>(text.data()); }

}  // namespace

std::string Sha256Hex(std::string_view bytes) {
  std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
  crypto_hash_sha256(digest.data(), Bytes(bytes), bytes.size());
  return Hex(digest.data(), digest.size());
}

// Hashes in 64 KiB pieces, so memory use does not grow with the file. *size is the count of bytes
// really hashed and is set only on success.
std::optional<std::string> Sha256HexOfFd(int fd, std::uint64_t* size) {
  crypto_hash_sha256_state state;
  crypto_hash_sha256_init(&state);
  std::array<unsigned char, 1 << 16> buffer{};
  std::uint64_t total = 0;
  for (;;) {
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    crypto_hash_sha256_update(&state, buffer.data(), static_cast<unsigned long long>(n));
    total += static_cast<std::uint64_t>(n);
  }
  std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
  crypto_hash_sha256_final(&state, digest.data());
  if (size != nullptr) *size = total;
  return Hex(digest.data(), digest.size());
}

std::optional<std::string> Sha256HexOfFile(const std::filesystem::path& file, std::uint64_t* size) {
  // O_NONBLOCK keeps the open from waiting on a FIFO with no writer. The type is then tested on
  // the descriptor, not the path, so the file checked is the one hashed.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  std::optional<std::string> hash;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) hash = Sha256HexOfFd(fd, size);
  ::close(fd);
  return hash;
}

std::optional<TSignKeyPair> MakeSignKeyPair() {
  if (!sodium::Ready()) return std::nullopt;
  TSignKeyPair pair;
  pair.Public.resize(crypto_sign_PUBLICKEYBYTES);
  pair.Secret.resize(crypto_sign_SECRETKEYBYTES);
  if (crypto_sign_keypair(reinterpret_cast<unsigned char*>(pair.Public.data()),
                          reinterpret_cast<unsigned char*>(pair.Secret.data())) != 0)
    return std::nullopt;
  return pair;
}

std::optional<std::string> PublicKeyOf(std::string_view secret) {
  // libsodium gets a bare pointer and reads the full fixed key size, so the length must be checked
  // before the call.
  if (secret.size() != crypto_sign_SECRETKEYBYTES) return std::nullopt;
  std::string pub(crypto_sign_PUBLICKEYBYTES, '\0');
  if (crypto_sign_ed25519_sk_to_pk(reinterpret_cast<unsigned char*>(pub.data()), Bytes(secret)) != 0)
    return std::nullopt;
  return pub;
}

std::optional<std::string> SignDetached(std::string_view message, std::string_view secret) {
  if (!sodium::Ready() || secret.size() != crypto_sign_SECRETKEYBYTES) return std::nullopt;
  std::string signature(crypto_sign_BYTES, '\0');
  if (crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr, Bytes(message),
                           message.size(), Bytes(secret)) != 0)
    return std::nullopt;
  return signature;
}

bool VerifyDetached(std::string_view message, std::string_view signature, std::string_view publicKey) {
  if (!sodium::Ready() || signature.size() != crypto_sign_BYTES || publicKey.size() != crypto_sign_PUBLICKEYBYTES)
    return false;
  return crypto_sign_verify_detached(Bytes(signature), Bytes(message), message.size(), Bytes(publicKey)) == 0;
}

std::string ToBase64(std::string_view bytes) {
  constexpr int variant = sodium_base64_VARIANT_ORIGINAL;
  // The length macro counts the terminating zero: 3 bytes need 4 characters plus 1, so 5 are
  // reserved and cut to 4 below.
  std::string out(sodium_base64_ENCODED_LEN(bytes.size(), variant), '\0');
  sodium_bin2base64(out.data(), out.size(), Bytes(bytes), bytes.size(), variant);
  out.resize(out.size() - 1);  // the terminating zero
  return out;
}

std::optional<std::string> FromBase64(std::string_view text) {
  // Four characters give at most three bytes, and the extra 3 covers an incomplete last group: 44
  // characters get room for 36 bytes.
  std::string out(text.size() / 4 * 3 + 3, '\0');
  std::size_t length = 0;
  const char* end = nullptr;
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(),
                        nullptr, &length, &end, sodium_base64_VARIANT_ORIGINAL) != 0)
    return std::nullopt;
  // Given an end pointer, libsodium stops at a foreign character and still reports success, so
  // leftover text is caught here.
  if (end != text.data() + text.size()) return std::nullopt;
  out.resize(length);
  return out;
}

}  // namespace plat
