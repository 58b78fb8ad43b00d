#pragma once
// Hashes and signatures for the program's updates: SHA-256 of bytes and of files, Ed25519
// key pairs and detached signatures (libsodium), and the base64 text keys are written in.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace plat {

inline constexpr std::size_t kSignPublicKeySize = 32;
inline constexpr std::size_t kSignSecretKeySize = 64;
inline constexpr std::size_t kSignatureSize = 64;

// 64 lowercase hexadecimal digits.
std::string Sha256Hex(std::string_view bytes);
// Of the file read through an open descriptor, from where it stands to its end; its size
// in *size. Nothing when reading fails.
std::optional<std::string> Sha256HexOfFd(int fd, std::uint64_t* size = nullptr);
// Of a regular file, never through a link at the path itself.
std::optional<std::string> Sha256HexOfFile(const std::filesystem::path& file, std::uint64_t* size = nullptr);

struct TSignKeyPair {
  std::string Public;  // kSignPublicKeySize bytes
  std::string Secret;  // kSignSecretKeySize bytes; holds the public key in its second half
};
// A fresh pair; nothing when the library cannot start.
std::optional<TSignKeyPair> MakeSignKeyPair();
// The public half of a secret key; nothing for a key of the wrong size.
std::optional<std::string> PublicKeyOf(std::string_view secret);
// A detached Ed25519 signature of the message; nothing for a key of the wrong size.
std::optional<std::string> SignDetached(std::string_view message, std::string_view secret);
// Whether `signature` is the signature of exactly `message` made with the secret key that
// belongs to `publicKey`. False for anything of the wrong size.
bool VerifyDetached(std::string_view message, std::string_view signature, std::string_view publicKey);

// Base64, standard alphabet with padding; decoding skips no character and takes no
// malformed text.
std::string ToBase64(std::string_view bytes);
std::optional<std::string> FromBase64(std::string_view text);

}  // namespace plat
