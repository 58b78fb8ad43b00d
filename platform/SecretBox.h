#pragma once
// Per-user protection of a secret (the update server password): libsodium secretbox with a
// random key kept in a file of mode 0600 beside the settings store. Only the same user (who
// can read the key file) can unprotect it. The same key gives this user's digests of texts
// (what the user allowed, kept without the text itself).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// The key file: "secret.key" in the folder of DefaultRegistryPath().
std::filesystem::path SecretKeyPath();

// Protected bytes: a format mark, the nonce and the ciphertext. Nothing when no key can be
// made or read.
std::optional<std::vector<std::uint8_t>> ProtectSecret(std::string_view plain);
// The plain text, or nothing when the bytes were not protected with this user's key.
std::optional<std::string> UnprotectSecret(const std::vector<std::uint8_t>& protectedBytes);

// A digest of the text (64 lower-case hex digits) under a key derived from this user's key
// for `purpose` (up to 8 characters): the same text and purpose give the same digest for
// this user on this machine, another user's key or another purpose a different one, and
// the digest tells nothing of the text. The key is made when missing. Nothing when no key
// can be made or read.
std::optional<std::string> UserDigest(std::string_view purpose, std::string_view text);

}  // namespace plat
