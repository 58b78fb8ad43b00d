#pragma once
// The publisher's side of signed updates:
//
//   updsign keygen SECRET-KEY-FILE         makes a key pair; the secret key goes into a new
//                                          file (mode 0600, never overwritten), the public
//                                          key (base64) to standard output
//   updsign public SECRET-KEY-FILE         the public key of a secret key file
//   updsign sign SECRET-KEY-FILE FOLDER [SERIAL]
//                                          signs FOLDER/updates.lst and every other file
//                                          below FOLDER into FOLDER/updates.lst.sig; the
//                                          serial defaults to the current time in seconds
//                                          and must grow from one signed list to the next
//
// Messages go to standard error; the exit code is 0 on success, 1 on a failure, 2 for a
// command line it does not understand.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "UpdateManifest.h"

namespace updsign {

// The secret key file: a first line naming what it is, then the key in base64.
bool WriteSecretKeyFile(const std::filesystem::path& file, std::string_view secret, std::string* why);
std::optional<std::string> ReadSecretKeyFile(const std::filesystem::path& file, std::string* why);

// The manifest of an update folder: updates.lst and every regular file below the folder
// (names relative to it, "/"-separated, in Windows-1251 as the list writes them), sorted
// by name; updates.lst.sig itself and links are left out.
std::optional<TUpdateManifest> ManifestOfFolder(const std::filesystem::path& folder, std::uint64_t serial,
                                                std::string* why);

int Run(const std::vector<std::string>& args, const std::function<void(std::string_view)>& out,
        const std::function<void(std::string_view)>& err);

}  // namespace updsign
