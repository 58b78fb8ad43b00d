// The publisher's tool run as the program it is: a key pair, then the signature of an update
// folder that the program's own check accepts with the public key the tool printed.
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "Encoding.h"
#include "RunProgram.h"
#include "Signature.h"
#include "TempDir.h"
#include "UpdateManifest.h"

namespace fs = std::filesystem;

namespace {

// Each test works in its own temporary folder, which is also the current folder of the tool it
// starts.
class UpdSignTest : public IsolatedTest {
 protected:
  TRunResult Sign(const std::vector<std::string>& args) { return RunProgram(VIDORRA_UPDSIGN_EXE, args, dir_.path()); }
  // Cuts the trailing line feeds a command prints, so that "abc\n" compares equal to "abc"; line
  // feeds inside the text stay.
  static std::string Line(std::string text) {
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
  }
};

// Follows a publisher's steps in order: make the key, read its public half again, sign a folder,
// check the signature, sign once more. Each step uses the files the earlier ones left.
TEST_F(UpdSignTest, SignsAnUpdateFolderThatTheProgramThenAccepts) {
  const fs::path key = dir_.path() / "publisher.key";
  const TRunResult made = Sign({"keygen", key.string()});
  ASSERT_EQ(made.exitCode, 0) << made.err;
  const std::string publicKey = Line(made.out);
  ASSERT_TRUE(ParsePublicKey(publicKey).has_value()) << publicKey;
  struct stat st {};
  ASSERT_EQ(::stat(key.c_str(), &st), 0);
  // The mask drops the file type bits of st_mode and leaves the permissions: read and write for
  // the owner, nothing for group or others.
  EXPECT_EQ(st.st_mode & 0777, 0600u) << "the secret key is the publisher's alone";
  // The public key can be had again from the key file alone, and it must be the same text keygen
  // printed.
  EXPECT_EQ(Line(Sign({"public", key.string()}).out), publicKey);

  // A second keygen never overwrites the key a publisher depends on.
  const std::string keyText = ReadBytes(key);
  EXPECT_EQ(Sign({"keygen", key.string()}).exitCode, 1);
  EXPECT_EQ(ReadBytes(key), keyText);

  const fs::path site = dir_.path() / "site";
  const std::string list = "[Updates]\r\n01.03.2024:v=$vidorra-2.2:vidorra\r\n";
  WriteBytes(site / "updates.lst", list);
  WriteBytes(site / "vidorra-2.2", "program 2.2");
  WriteBytes(site / "my file.bin", "spaced");
  WriteBytes(site / "sub" / "обновление.bin", "cyrillic");
  const TRunResult signedRun = Sign({"sign", key.string(), site.string(), "77"});
  ASSERT_EQ(signedRun.exitCode, 0) << signedRun.err;
  // Four files lie in the folder, but updates.lst is counted apart from the other three.
  EXPECT_EQ(Line(signedRun.out), "signed updates.lst and 3 files, serial 77");

  const TManifestResult r = CheckManifest(ReadBytes(site / "updates.lst.sig"), list, publicKey, 0);
  ASSERT_EQ(r.Check, TManifestCheck::Ok);
  EXPECT_EQ(r.Manifest.Serial, 77u);
  // The expected list is in the order the manifest must have, with paths relative to the site and
  // sizes in bytes: "spaced" is 6, "program 2.2" is 11. The Cyrillic path is UTF-8 on disk but
  // CP1251 in the manifest.
  EXPECT_EQ(r.Manifest.Files,
            (std::vector<TSignedFile>{{"my file.bin", 6, plat::Sha256Hex("spaced")},
                                      {plat::Utf8ToCp1251("sub/обновление.bin"), 8, plat::Sha256Hex("cyrillic")},
                                      {"vidorra-2.2", 11, plat::Sha256Hex("program 2.2")}}));

  // Signing again without a serial takes the time, which is later than 77.
  ASSERT_EQ(Sign({"sign", key.string(), site.string()}).exitCode, 0);
  EXPECT_EQ(CheckManifest(ReadBytes(site / "updates.lst.sig"), list, publicKey, 78).Check, TManifestCheck::Ok);
}

// Exit code 2 stands for a command line that makes no sense, 1 for a proper command whose key or
// folder cannot be used. The serial "12x" gives 2 although its folder also lacks updates.lst, so
// the malformed argument decides the code.
TEST_F(UpdSignTest, RefusesWhatItCannotSign) {
  const fs::path key = dir_.path() / "publisher.key";
  ASSERT_EQ(Sign({"keygen", key.string()}).exitCode, 0);
  WriteBytes(dir_.path() / "not-a-key", "hello\n");
  fs::create_directories(dir_.path() / "empty");
  const struct {
    const char* name;
    std::vector<std::string> args;
    int exitCode;
  } cases[] = {
      {"no updates.lst", {"sign", key.string(), (dir_.path() / "empty").string()}, 1},
      {"not a key file", {"sign", (dir_.path() / "not-a-key").string(), (dir_.path() / "empty").string()}, 1},
      {"no key file", {"public", (dir_.path() / "missing.key").string()}, 1},
      {"a serial that is no number", {"sign", key.string(), (dir_.path() / "empty").string(), "12x"}, 2},
      {"an unknown command", {"verify", key.string()}, 2},
      {"nothing", {}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TRunResult r = Sign(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_FALSE(r.err.empty());
  }
  // A refused run must not leave a signature file behind.
  EXPECT_FALSE(fs::exists(dir_.path() / "empty" / "updates.lst.sig"));
}

}  // namespace
