// The signed manifest of an update list and the staged-file list: what a signature vouches
// for, and every way a manifest that was not made for this list, by this publisher, now,
// is refused.
#include "UpdateManifest.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "SecretBox.h"
#include "Signature.h"
#include "TempDir.h"

namespace {

// The manifest holds a hash of this exact text, so its "\r\n" line ends count as well.
const std::string kList = "[Updates]\r\n01.03.2024:Version=$vidorra-2.2:vidorra\r\n";

// Makes a new key pair for each object, so two objects in one test act as two unrelated
// publishers. Manifest builds the plain data and Signed turns it into the signed text that
// CheckManifest reads.
struct TPublisher {
  plat::TSignKeyPair keys = *plat::MakeSignKeyPair();
  // CheckManifest takes the public key as Base64 text, the form it has in the settings, while
  // signing uses the raw secret key.
  std::string PublicText() const { return plat::ToBase64(keys.Public); }

  TUpdateManifest Manifest(std::uint64_t serial, const std::string& list = kList) const {
    TUpdateManifest m;
    m.Serial = serial;
    m.ListSha256 = plat::Sha256Hex(list);
    // The sizes match the hashed contents: "program 2.2" has 11 characters and "abc" has 3. The
    // second name has a folder and blanks, so the text form must cope with both.
    m.Files = {{"vidorra-2.2", 11, plat::Sha256Hex("program 2.2")}, {"sub dir/my file.bin", 3, plat::Sha256Hex("abc")}};
    return m;
  }
  std::string Signed(std::uint64_t serial, const std::string& list = kList) const {
    return *SignManifest(Manifest(serial, list), keys.Secret);
  }
};

}  // namespace

TEST(UpdateManifest, ASignedManifestVouchesForItsListAndFiles) {
  const TPublisher publisher;
  // The last argument is the serial accepted before; 42 is not below 41, so the manifest passes.
  const TManifestResult r = CheckManifest(publisher.Signed(42), kList, publisher.PublicText(), 41);
  ASSERT_EQ(r.Check, TManifestCheck::Ok);
  EXPECT_EQ(r.Manifest.Serial, 42u);
  EXPECT_EQ(r.Manifest.Files, publisher.Manifest(42).Files);
  ASSERT_NE(r.Manifest.Find("sub dir\\my file.bin"), nullptr) << "\\ and / count alike";
  EXPECT_EQ(r.Manifest.Find("sub dir\\my file.bin")->Sha256, plat::Sha256Hex("abc"));
  EXPECT_EQ(r.Manifest.Find("other.bin"), nullptr);
  EXPECT_EQ(r.Manifest.Find("VIDORRA-2.2"), nullptr) << "server names keep their letter case";
  // The same list again is fine: fetching twice is no replay.
  EXPECT_EQ(CheckManifest(publisher.Signed(42), kList, publisher.PublicText(), 42).Check, TManifestCheck::Ok);
}

TEST(UpdateManifest, EveryOtherManifestIsRefused) {
  const TPublisher publisher;
  const TPublisher stranger;
  const std::string good = publisher.Signed(42);
  std::string swappedFile = good;
  // One 64-digit hash replaces another of the same length, so the text still reads as a manifest
  // and only the signature can give the change away.
  swappedFile.replace(swappedFile.find(plat::Sha256Hex("abc")), 64, plat::Sha256Hex("abd"));
  // Keeps the signed body and cuts off the signature line.
  std::string noSignature = good.substr(0, good.find("signature "));
  std::string cutSignature = good;
  // Takes the line end and five characters of the Base64, and the line end is put back below. The
  // line is still there, but its signature is too short, which counts as malformed and not as a
  // wrong signature.
  cutSignature.resize(cutSignature.size() - 6);
  cutSignature += "\n";
  TUpdateManifest twice = publisher.Manifest(42);
  // The name is spelled with a backslash while the first entry has a slash. Both spellings mean
  // one file, so the two hashes contradict each other.
  twice.Files.push_back({"sub dir\\my file.bin", 3, plat::Sha256Hex("xyz")});
  // The tool would not sign it; a publisher's slip signed by hand.
  const std::string twiceBody = FormatManifest(twice);
  // The signature is genuine, made over this very body, so the refusal can come only from the
  // repeated name.
  const std::string twiceSigned =
      twiceBody + "signature " + plat::ToBase64(*plat::SignDetached(twiceBody, publisher.keys.Secret)) + "\n";
  // 64 zero bytes have the length of a real signature, so the line reads well and the check itself
  // has to fail.
  const std::string unsignedText = FormatManifest(publisher.Manifest(42)) + "signature " +
                                   plat::ToBase64(std::string(64, '\0')) + "\n";

  // One refusal: the arguments of CheckManifest and the reason it must report. Each row spoils one
  // thing, so the reason shows which check caught it.
  struct Case {
    const char* name;
    // No value means that no manifest arrived, which is reported as Missing; text that cannot be
    // read is Malformed.
    std::optional<std::string> manifest;
    std::string list;
    std::string key;
    // The lowest serial still allowed. With 0 the serial 42 passes this check, and with 43 it is
    // stale. No value means the stored serial could not be read, which is not the same as 0.
    std::optional<std::uint64_t> accepted;
    TManifestCheck check;
  };
  const std::vector<Case> cases = {
      {"none came", std::nullopt, kList, publisher.PublicText(), 0, TManifestCheck::Missing},
      {"signed by another key", stranger.Signed(42), kList, publisher.PublicText(), 0, TManifestCheck::BadSignature},
      {"a file's hash changed after signing", swappedFile, kList, publisher.PublicText(), 0,
       TManifestCheck::BadSignature},
      {"a zero signature", unsignedText, kList, publisher.PublicText(), 0, TManifestCheck::BadSignature},
      {"no signature line", noSignature, kList, publisher.PublicText(), 0, TManifestCheck::Malformed},
      {"a cut signature", cutSignature, kList, publisher.PublicText(), 0, TManifestCheck::Malformed},
      {"not a manifest", std::string("<html>404</html>\n"), kList, publisher.PublicText(), 0,
       TManifestCheck::Malformed},
      {"a name signed twice", twiceSigned, kList, publisher.PublicText(), 0,
       TManifestCheck::Malformed},
      {"another list", good, kList + "01.03.2024:More=+x:x\r\n", publisher.PublicText(), 0,
       TManifestCheck::ListChanged},
      {"older than the one accepted", good, kList, publisher.PublicText(), 43, TManifestCheck::Stale},
      // Without the serial accepted before, no list can be told from an older one.
      {"the accepted serial does not read", good, kList, publisher.PublicText(), std::nullopt,
       TManifestCheck::FloorUnknown},
      {"no usable key in the settings", good, kList, "not base64!", 0, TManifestCheck::NoKey},
      {"a key of the wrong size", good, kList, plat::ToBase64("short"), 0, TManifestCheck::NoKey},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CheckManifest(c.manifest, c.list, c.key, c.accepted).Check, c.check);
  }
}

TEST(UpdateManifest, NamesThatCannotBeWrittenAreNotSigned) {
  const TPublisher publisher;
  // The manifest is a text of lines, so a line break inside a name would split its entry in two.
  // Signing returns no value for such a name instead of altering it.
  for (const char* name : {"", "line\nbreak", "tab\there"}) {
    TUpdateManifest m = publisher.Manifest(1);
    m.Files.push_back({name, 1, plat::Sha256Hex("x")});
    EXPECT_FALSE(SignManifest(m, publisher.keys.Secret).has_value()) << name;
  }
  // A secret key of the wrong size also gives no value.
  EXPECT_FALSE(SignManifest(publisher.Manifest(1), "short key").has_value());
  TUpdateManifest twice = publisher.Manifest(1);
  twice.Files.push_back(twice.Files.front());
  EXPECT_FALSE(SignManifest(twice, publisher.keys.Secret).has_value());
}

TEST(StagedManifest, ReadsBackEachEntryAndRefusesWhatCouldMisleadTheUpdater) {
  // The first entry has two files, one with blanks in its path, and the second has one file, so
  // both the grouping and the paths must survive the round trip.
  const std::vector<TStagedEntry> entries = {
      {{"vidorra", plat::Sha256Hex("a")}, {"Data/Default/my lib.vdl", plat::Sha256Hex("b")}},
      {{"hosts.lst", plat::Sha256Hex("c")}},
  };
  // The form is a header line, then for each entry a line "entry" and one line per file. The hash
  // comes first, so the path can run to the end of the line, blanks included.
  const std::string text = FormatStagedManifest(entries);
  EXPECT_EQ(text, "vidorra-staged 3\nentry\n" + plat::Sha256Hex("a") + " vidorra\n" + plat::Sha256Hex("b") +
                      " Data/Default/my lib.vdl\nentry\n" + plat::Sha256Hex("c") + " hosts.lst\n");
  EXPECT_EQ(ParseStagedManifest(text), entries);
  // No entries at all is a valid list, written as the header alone. It reads back as an empty
  // vector, unlike the empty text below, which is refused.
  EXPECT_EQ(ParseStagedManifest(FormatStagedManifest({})), std::vector<TStagedEntry>{});
  const std::string hash = plat::Sha256Hex("a");
  // A good beginning up to the first "entry" line, so that a case built on it goes wrong only in
  // what it adds.
  const std::string head = "vidorra-staged 3\nentry\n";
  // Refusal covers the whole text: one bad line gives no value, not a shorter list. A path may not
  // repeat even across entries. "a\x7f" stands apart from "b\n" because b is a hex digit and would
  // join the escape.
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"another form", "vidorra-staged 1\n" + hash + " vidorra\n"},
      {"the form before the seal", "vidorra-staged 2\nentry\n" + hash + " vidorra\n"},
      {"a file outside any entry", "vidorra-staged 3\n" + hash + " vidorra\n"},
      {"an entry without files", head + "entry\n" + hash + " vidorra\n"},
      {"a last entry without files", head + hash + " vidorra\nentry\n"},
      {"one path twice", head + hash + " vidorra\nentry\n" + plat::Sha256Hex("b") + " vidorra\n"},
      {"an absolute path", head + hash + " /etc/passwd\n"},
      {"a path leading up", head + hash + " Data/../../x\n"},
      {"an empty part", head + hash + " a//b\n"},
      {"a folder", head + hash + " a/\n"},
      {"a control character", head + hash + " a\x7f" + "b\n"},
      {"not a hash", head + "abc vidorra\n"},
      {"a last line without its end", head + hash + " vidorra"},
  };
  for (const auto& c : cases) EXPECT_FALSE(ParseStagedManifest(c.text).has_value()) << c.name;
}

// The list of staged files is believed only under this user's seal for this program folder:
// any other folder, key, added or changed line, or a seal missing or altered, and nothing of
// it is read.
class StagedManifestSeal : public IsolatedTest {};

TEST_F(StagedManifestSeal, OnlyThisUsersSealForThisFolderOpensTheList) {
  const std::filesystem::path folder = "/opt/vidorra";
  const std::vector<TStagedEntry> entries = {{{"vidorra", plat::Sha256Hex("a")}}, {{"hosts.lst", plat::Sha256Hex("c")}}};
  const std::optional<std::string> sealed = SealStagedManifest(entries, folder);
  ASSERT_TRUE(sealed.has_value());
  // Searching backwards from 0 can match only at the start, so this tests a prefix: the plain list
  // comes first and the seal line follows it.
  EXPECT_EQ(sealed->rfind(FormatStagedManifest(entries) + "seal ", 0), 0u) << *sealed;
  EXPECT_EQ(OpenSealedStagedManifest(*sealed, folder), entries);
  // A sealed empty list opens as an empty vector, so callers can tell "nothing staged" from a
  // refusal.
  EXPECT_EQ(OpenSealedStagedManifest(*SealStagedManifest({}, folder), folder), std::vector<TStagedEntry>{});

  // The genuine seal line with its line end, put under altered lists below.
  const std::string seal = sealed->substr(sealed->rfind("seal "));
  // A well-formed file line: under an entry it would parse, so only the seal can refuse it.
  const std::string planted = plat::Sha256Hex("p") + " planted.so\n";
  const struct {
    const char* name;
    std::string text;
    std::filesystem::path folder;
  } cases[] = {
      {"another program folder", *sealed, "/opt/other"},
      {"no seal", FormatStagedManifest(entries), folder},
      {"a line added", FormatStagedManifest(entries) + planted + seal, folder},
      {"an entry added", FormatStagedManifest(entries) + "entry\n" + planted + seal, folder},
      {"a hash changed", FormatStagedManifest({{{"vidorra", plat::Sha256Hex("b")}}, entries[1]}) + seal, folder},
      {"the seal altered", FormatStagedManifest(entries) + "seal " + plat::Sha256Hex("forged") + "\n", folder},
      {"the seal upper-cased", FormatStagedManifest(entries) + "seal " + [&] {
         // Skips the five characters of "seal " and takes the 64 hex digits. Upper case means the
         // same number, yet the seal must match exactly as written.
         std::string upper = seal.substr(5, 64);
         // The cast to unsigned char is needed because toupper is undefined for negative values
         // other than EOF.
         for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
         return upper;
       }() + "\n", folder},
      {"a line after the seal", *sealed + planted, folder},
      {"the seal without its line end", sealed->substr(0, sealed->size() - 1), folder},
  };
  for (const auto& c : cases) EXPECT_FALSE(OpenSealedStagedManifest(c.text, c.folder).has_value()) << c.name;

  // Another user (another key) cannot open it, nor make one this user's program opens.
  std::filesystem::remove(plat::SecretKeyPath());
  // The same text and folder opened above, so the missing key alone makes the difference.
  EXPECT_FALSE(OpenSealedStagedManifest(*sealed, folder).has_value());
}
