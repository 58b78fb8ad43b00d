/*
 * Makes a key pair, gives the public half of a stored key, or signs an update folder, as the first
 * argument to Run asks. Signing reads the secret key, has ManifestOfFolder hash the folder, signs
 * that manifest and writes the signature file last. The helpers report failure by an empty or
 * false result with the reason in *why; Run turns that into a message and an exit code.
 */
#include "UpdSign.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <ctime>
#include <system_error>

#include "Encoding.h"
#include "Signature.h"
#include "TextFile.h"
#include "Trim.h"

namespace fs = std::filesystem;

namespace updsign {

namespace {

constexpr std::string_view kKeyHeader = "vidorra-update-secret-key";

}  // namespace

// O_EXCL makes the open fail when the name exists, even as a link, so an old key is never
// overwritten; mode 0600 applies from the moment the file is created.
bool WriteSecretKeyFile(const fs::path& file, std::string_view secret, std::string* why) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    *why = errno == EEXIST ? "the key file exists already; it is never overwritten" : "cannot create the key file";
    return false;
  }
  const std::string text = std::string(kKeyHeader) + "\n" + plat::ToBase64(secret) + "\n";
  bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  // fsync and close stand left of && so that they run even after a failed or short write; with ok
  // first, the descriptor would stay open.
  ok = ::fsync(fd) == 0 && ok;
  ok = ::close(fd) == 0 && ok;
  if (!ok) *why = "cannot write the key file";
  return ok;
}

std::optional<std::string> ReadSecretKeyFile(const fs::path& file, std::string* why) {
  const std::optional<std::string> text = plat::ReadWholeFile(file, nullptr, 4096);
  if (!text) {
    *why = "cannot read the key file";
    return std::nullopt;
  }
  const std::size_t eol = text->find('\n');
  if (eol == std::string::npos || plat::TrimRight(std::string_view(*text).substr(0, eol)) != kKeyHeader) {
    *why = "not a secret key file of updsign";
    return std::nullopt;
  }
  // The header has 25 characters, so in a file from WriteSecretKeyFile the newline is at index 25
  // and the key starts at 26. Text that decodes to another length than a secret key is refused
  // here, before Run hands it to the signing calls.
  std::optional<std::string> secret = plat::FromBase64(plat::TrimRight(std::string_view(*text).substr(eol + 1)));
  if (!secret || secret->size() != plat::kSignSecretKeySize) {
    *why = "the key file holds no usable key";
    return std::nullopt;
  }
  return secret;
}

std::optional<TUpdateManifest> ManifestOfFolder(const fs::path& folder, std::uint64_t serial, std::string* why) {
  const std::optional<std::string> list = plat::ReadWholeFile(folder / kUpdateListFile);
  if (!list) {
    *why = "the folder holds no readable updates.lst";
    return std::nullopt;
  }
  TUpdateManifest manifest;
  manifest.Serial = serial;
  manifest.ListSha256 = plat::Sha256Hex(*list);
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (!it->is_regular_file(ec) || it->is_symlink(ec)) continue;
    const std::string rel = it->path().lexically_relative(folder).generic_string();
    // ListSha256 covers the list already, and the signature file is what signing itself writes.
    // The whole relative path is compared, so a file of the same name in a subfolder is listed
    // like the others.
    if (rel == kUpdateListFile || rel == kUpdateSignatureFile) continue;
    std::uint64_t size = 0;
    const std::optional<std::string> hash = plat::Sha256HexOfFile(it->path(), &size);
    if (!hash) {
      *why = "cannot read " + rel;
      return std::nullopt;
    }
    manifest.Files.push_back({plat::Utf8ToCp1251(rel), size, *hash});
  }
  // An error in opening or stepping through the folder ends the loop early; the half-filled
  // manifest is dropped rather than signed.
  if (ec) {
    *why = "cannot list the folder";
    return std::nullopt;
  }
  // Directory order is unspecified, so sorting gives the same folder and serial the same manifest.
  // The order is that of the Windows-1251 bytes: "ё" (B8) comes before "а" (E0), unlike in UTF-8.
  std::sort(manifest.Files.begin(), manifest.Files.end(),
            [](const TSignedFile& a, const TSignedFile& b) { return a.Name < b.Name; });
  return manifest;
}

int Run(const std::vector<std::string>& args, const std::function<void(std::string_view)>& out,
        const std::function<void(std::string_view)>& err) {
  const auto usage = [&] {
    err("usage: updsign keygen SECRET-KEY-FILE");
    err("       updsign public SECRET-KEY-FILE");
    err("       updsign sign SECRET-KEY-FILE FOLDER [SERIAL]");
    return 2;
  };
  const auto fail = [&](const std::string& why) {
    err("updsign: " + why);
    return 1;
  };
  if (args.size() < 2) return usage();
  const std::string& command = args[0];
  const fs::path keyFile = args[1];
  std::string why;

  if (command == "keygen" && args.size() == 2) {
    const std::optional<plat::TSignKeyPair> pair = plat::MakeSignKeyPair();
    if (!pair) return fail("the signing library cannot start");
    // The secret is stored before the public key is printed, so no public key is handed out whose
    // secret was not saved.
    if (!WriteSecretKeyFile(keyFile, pair->Secret, &why)) return fail(why);
    out(plat::ToBase64(pair->Public));
    return 0;
  }
  if (command == "public" && args.size() == 2) {
    const std::optional<std::string> secret = ReadSecretKeyFile(keyFile, &why);
    if (!secret) return fail(why);
    out(plat::ToBase64(*plat::PublicKeyOf(*secret)));
    return 0;
  }
  if (command == "sign" && (args.size() == 3 || args.size() == 4)) {
    std::uint64_t serial = static_cast<std::uint64_t>(std::time(nullptr));
    if (args.size() == 4) {
      const std::string& text = args[3];
      // The whole argument must be a decimal number that fits 64 bits: "12x" stops at the x and
      // "-5" does not parse, and both end in the usage text with code 2.
      const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), serial);
      if (ec != std::errc() || end != text.data() + text.size()) return usage();
    }
    const std::optional<std::string> secret = ReadSecretKeyFile(keyFile, &why);
    if (!secret) return fail(why);
    const fs::path folder = args[2];
    const std::optional<TUpdateManifest> manifest = ManifestOfFolder(folder, serial, &why);
    if (!manifest) return fail(why);
    const std::optional<std::string> signedText = SignManifest(*manifest, *secret);
    if (!signedText) return fail("a file name cannot be signed (a control character in it?)");
    // Reached only when the files are hashed and the text is signed, so an earlier failure leaves
    // an existing signature file as it was.
    if (!plat::WriteFileAtomic(folder / kUpdateSignatureFile, *signedText)) return fail("cannot write updates.lst.sig");
    out("signed updates.lst and " + std::to_string(manifest->Files.size()) + " files, serial " +
        std::to_string(serial));
    return 0;
  }
  return usage();
}

}  // namespace updsign
