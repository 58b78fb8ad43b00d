/*
 * Checks sealing, opening and keyed digests of text, which all rest on one key file in the test's
 * own config folder. ProtectSecret and UserDigest make that key when it is missing, while
 * UnprotectSecret only reads it. Tests therefore act out a lost or foreign key by deleting the
 * file and calling one of the makers, and an unfit key by changing its mode, size or kind. A
 * refused call yields an empty result.
 */
#include "SecretBox.h"

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "Encoding.h"
#include "TempDir.h"

namespace fs = std::filesystem;

namespace {

class SecretBoxTest : public IsolatedTest {
 protected:
  fs::path KeyFile() const { return dir_ / "config/secret.key"; }
};

// An empty text is found in any non-empty buffer, so a caller must leave it out.
bool Contains(const std::vector<std::uint8_t>& bytes, std::string_view text) {
  return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
}

TEST_F(SecretBoxTest, SecretsComeBackOnlyForTheSameKey) {
  EXPECT_EQ(plat::SecretKeyPath(), KeyFile());
  // The explicit length 10 (3 + 1 + 6) keeps the nul and what follows it; a plain literal would
  // end at "nul".
  const std::vector<std::string> secrets = {"", "pass word", W1251("пароль"), std::string("nul\0inside", 10),
                                            std::string(5000, 'x')};
  for (const auto& secret : secrets) {
    auto sealed = plat::ProtectSecret(secret);
    ASSERT_TRUE(sealed);
    if (secret.size() > 3) {
      EXPECT_FALSE(Contains(*sealed, secret));
    }
    EXPECT_EQ(plat::UnprotectSecret(*sealed), secret);
  }
  // A fresh nonce each time.
  EXPECT_NE(plat::ProtectSecret("same"), plat::ProtectSecret("same"));

  struct stat st {};
  // lstat does not follow links, so a link in the key's place would fail the regular file check.
  ASSERT_EQ(::lstat(KeyFile().c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_size, 32);

  // Another user's (or a lost) key cannot open it.
  auto sealed = plat::ProtectSecret("secret");
  ASSERT_TRUE(sealed);
  fs::remove(KeyFile());
  // Called for its side effect: with no key at all, the opening below would fail for that reason
  // and prove nothing about a wrong key.
  ASSERT_TRUE(plat::ProtectSecret("makes a new key"));
  EXPECT_FALSE(plat::UnprotectSecret(*sealed));
}

TEST_F(SecretBoxTest, DigestsAreThisUsersAndTellNothingOfTheText) {
  using namespace std::string_view_literals;
  // The sv suffix keeps the nul and the argument after it. As C strings the -x and -y texts would
  // both end at /opt/tool.sh and give equal digests.
  const auto a = plat::UserDigest("launch", "/opt/tool.sh\0-x"sv);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->size(), 64u);
  EXPECT_EQ(a->find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_EQ(plat::UserDigest("launch", "/opt/tool.sh\0-x"sv), a);
  EXPECT_NE(plat::UserDigest("launch", "/opt/tool.sh\0-y"sv), a);
  EXPECT_NE(plat::UserDigest("other", "/opt/tool.sh\0-x"sv), a);
  EXPECT_FALSE(plat::UserDigest("too long a purpose", "x"));
  // The key file made for it is the secret box's, and another key gives other digests.
  EXPECT_TRUE(fs::exists(KeyFile()));
  fs::remove(KeyFile());
  const auto b = plat::UserDigest("launch", "/opt/tool.sh\0-x"sv);
  ASSERT_TRUE(b);
  EXPECT_NE(b, a);
  // A key file that is not safe gives no digest.
  fs::permissions(KeyFile(), fs::perms::owner_read | fs::perms::group_read);
  EXPECT_FALSE(plat::UserDigest("launch", "x"));
}

TEST_F(SecretBoxTest, DamagedOrForeignBytesAreRefused) {
  auto sealed = plat::ProtectSecret("secret");
  ASSERT_TRUE(sealed);
  std::vector<std::vector<std::uint8_t>> bad;
  for (std::size_t i : {std::size_t{0}, std::size_t{10}, sealed->size() - 1}) {
    auto flipped = *sealed;
    flipped[i] ^= 1;
    bad.push_back(flipped);
  }
  bad.emplace_back(sealed->begin(), sealed->end() - 1);
  bad.emplace_back(sealed->begin(), sealed->begin() + 20);
  bad.emplace_back();
  bad.emplace_back(std::vector<std::uint8_t>{'p', 'l', 'a', 'i', 'n'});
  for (const auto& bytes : bad) EXPECT_FALSE(plat::UnprotectSecret(bytes)) << bytes.size();
}

TEST_F(SecretBoxTest, UnsafeKeyFilesAreRefusedAndKept) {
  auto sealed = plat::ProtectSecret("secret");
  ASSERT_TRUE(sealed);
  const std::string goodKey = dir_.Read("config/secret.key");

  // Readable by others.
  fs::permissions(KeyFile(), fs::perms(0644));
  EXPECT_FALSE(plat::UnprotectSecret(*sealed));
  EXPECT_FALSE(plat::ProtectSecret("x"));
  EXPECT_EQ(dir_.Read("config/secret.key"), goodKey) << "never replaced";

  // Of the wrong size.
  fs::remove(KeyFile());
  dir_.Write("config/secret.key", goodKey.substr(0, 16));
  fs::permissions(KeyFile(), fs::perms(0600));
  EXPECT_FALSE(plat::ProtectSecret("x"));

  // A link, even to a good key.
  fs::remove(KeyFile());
  dir_.Write("elsewhere.key", goodKey);
  // With good bytes and mode 0600 behind it, the link itself is the only ground left for refusal.
  fs::permissions(dir_ / "elsewhere.key", fs::perms(0600));
  fs::create_symlink(dir_ / "elsewhere.key", KeyFile());
  EXPECT_FALSE(plat::UnprotectSecret(*sealed));

  // A FIFO must not hang.
  fs::remove(KeyFile());
  // Opening a FIFO for reading normally waits for a writer, and none ever comes here.
  ASSERT_EQ(::mkfifo(KeyFile().c_str(), 0600), 0);
  EXPECT_FALSE(plat::UnprotectSecret(*sealed));
  EXPECT_FALSE(plat::ProtectSecret("x"));
  EXPECT_TRUE(fs::is_fifo(KeyFile()));

  // Back in place, the old secret opens again.
  fs::remove(KeyFile());
  dir_.Write("config/secret.key", goodKey);
  fs::permissions(KeyFile(), fs::perms(0600));
  EXPECT_EQ(plat::UnprotectSecret(*sealed), "secret");
}

TEST_F(SecretBoxTest, UnprotectingNeverMakesAKey) {
  auto sealed = plat::ProtectSecret("secret");
  ASSERT_TRUE(sealed);
  fs::remove(KeyFile());
  // A newly made key could not open these bytes anyway, so the missing file has to stay missing.
  EXPECT_FALSE(plat::UnprotectSecret(*sealed));
  EXPECT_FALSE(fs::exists(KeyFile()));
}

}  // namespace
