#pragma once
// Per-user protection of a secret (the update server password): libsodium secretbox with a
// random key kept in a file of mode 0600 beside the settings store. Only the same user (who
// can read the key file) can unprotect it.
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

}  // namespace plat
