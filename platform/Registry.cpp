/*
 * Keeps a tree of keys and typed values in one text file of the REGEDIT4 export form. A parser
 * turns the text into an in-memory store and a serializer writes the whole store back, with text
 * held as 1251 in memory and written as UTF-8. An open key works on a snapshot: reads are answered
 * from it, while writes change it at once and are also listed as pending. Closing the key replays
 * that list on a fresh read of the file and saves the result, so a write reaches the disk only
 * then or when a key is deleted. Deleting a key goes to the file straight away, after the pending
 * changes.
 */
#include "Registry.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <unordered_map>

#include "Encoding.h"
#include "TextFile.h"
#include "Trim.h"

namespace fs = std::filesystem;

namespace plat {

namespace {

// The one root this store knows: a section under another root makes the whole file unparsable.
constexpr std::string_view kRoot = "HKEY_CURRENT_USER";

// The type tells which one of text, dword and bytes counts. When rawKind is 0 or more, type stays
// None and bytes holds the data.
struct RegValue {
  std::string name;  // 1251; empty = the key's default value "@"
  RegDataType type = RegDataType::None;
  std::string text;
  std::uint32_t dword = 0;
  std::vector<std::uint8_t> bytes;
  std::int64_t rawKind = -1;  // hex(n) of a kind this store does not interpret (0..ffffffff), kept as it was
};

struct RegKey {
  std::string path;  // 1251, "\"-separated, no leading or trailing "\"; empty = the root
  std::vector<RegValue> values;

  // Names match in any letter case. The pointer goes stale as soon as a value is added to the key
  // or removed from it.
  RegValue* Find(std::string_view name) {
    for (auto& v : values)
      if (AnsiSameText(v.name, name)) return &v;
    return nullptr;
  }
  const RegValue* Find(std::string_view name) const { return const_cast<RegKey*>(this)->Find(name); }
};

// The tree is a flat list: nesting lives only in the paths. A parent need not have an entry of its
// own, so with just "A\B" stored, "A" exists through its descendant.
struct Store {
  std::vector<RegKey> keys;  // file order

  RegKey* Find(std::string_view path) {
    for (auto& k : keys)
      if (AnsiSameText(k.path, path)) return &k;
    return nullptr;
  }
  const RegKey* Find(std::string_view path) const { return const_cast<Store*>(this)->Find(path); }
  bool HasDescendant(std::string_view path) const {
    // The closing "\" keeps "Soft" from claiming "Software\App" as its descendant.
    const std::string prefix = AnsiUpperCase(path) + "\\";
    // Stored paths never begin with "\", so the prefix could not match for the root; for an empty
    // path any stored key counts.
    for (const auto& k : keys)
      if (path.empty() || AnsiUpperCase(k.path).starts_with(prefix)) return true;
    return false;
  }
  bool Exists(std::string_view path) const {
    return path.empty() || Find(path) != nullptr || HasDescendant(path);
  }
  // The reference is good only until the next key is added, since the vector may move its
  // elements. A new key goes to the end of the file order.
  RegKey& Ensure(std::string_view path) {
    if (RegKey* k = Find(path)) return *k;
    keys.push_back(RegKey{std::string(path), {}});
    return keys.back();
  }
  // Removes the key and its sub-keys; true when anything was there.
  bool Remove(std::string_view path) {
    // An empty path would remove everything; DeleteKey turns the root away before it gets here.
    const std::string upper = AnsiUpperCase(path);
    const std::string prefix = upper + "\\";
    const auto before = keys.size();
    std::erase_if(keys, [&](const RegKey& k) {
      const std::string u = AnsiUpperCase(k.path);
      return path.empty() || u == upper || u.starts_with(prefix);
    });
    return keys.size() != before;
  }
};

// One change made through an open key, replayed on a fresh read of the file when the key is
// closed, so that changes another copy of the program made meanwhile to other values survive.
struct Op {
  // Create uses nothing of value, and Delete uses only its name.
  enum Kind { Create, Set, Delete } kind = Create;
  RegValue value;
};

// A value of the same name (any letter case) is replaced in place and keeps its spelling.
void SetValue(RegKey& key, const RegValue& value) {
  if (RegValue* v = key.Find(value.name)) {
    // The old spelling has to be saved first, because the assignment below overwrites the name
    // along with the data.
    std::string keepName = v->name;
    *v = value;
    v->name = std::move(keepName);
  } else {
    key.values.push_back(value);
  }
}

// The key is ensured before the kind is looked at, so Create needs no further work. Replaying any
// change also brings back a key that has vanished from the file meanwhile, even if the change only
// deletes a value.
void Apply(Store& store, const std::string& path, const Op& op) {
  RegKey& key = store.Ensure(path);
  switch (op.kind) {
    case Op::Create:
      break;
    case Op::Set:
      SetValue(key, op.value);
      break;
    case Op::Delete:
      std::erase_if(key.values, [&](const RegValue& v) { return AnsiSameText(v.name, op.value.name); });
      break;
  }
}

// "\"-separated key path without empty components; nothing when a component is unusable.
std::optional<std::string> NormalizeKey(std::string_view key) {
  std::string out;
  std::size_t pos = 0;
  // The bound includes key.size(), so a trailing "\" yields one last empty part, which is dropped.
  // "\A\\B\" becomes "A\B", and an empty key becomes the empty path of the root rather than a
  // failure.
  while (pos <= key.size()) {
    std::size_t next = key.find('\\', pos);
    if (next == std::string_view::npos) next = key.size();
    std::string_view part = key.substr(pos, next - pos);
    if (!part.empty()) {
      if (HasControlChar(part)) return std::nullopt;
      if (!out.empty()) out += '\\';
      out += part;
    }
    pos = next + 1;
  }
  return out;
}

// --- reading the export form ---------------------------------------------------------------

bool IsValidUtf8(std::string_view s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const auto* end = p + s.size();
  while (p < end) {
    const unsigned char c = *p;
    int extra;
    if (c < 0x80) extra = 0;
    else if (c >= 0xC2 && c <= 0xDF) extra = 1;
    else if (c >= 0xE0 && c <= 0xEF) extra = 2;
    else if (c >= 0xF0 && c <= 0xF4) extra = 3;
    else return false;
    // The lead byte and all its followers must fit: a two-byte lead as the last byte leaves end -
    // p at 1, not above extra = 1, and fails before p[1] is read.
    if (end - p <= extra) return false;
    for (int i = 1; i <= extra; ++i)
      if ((p[i] & 0xC0) != 0x80) return false;
    p += extra + 1;
  }
  return true;
}

// The format trims blanks and tabs only.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && AnsiSameText(s.substr(0, prefix.size()), prefix);
}

// A quoted text at the start of s ("\\" and "\"" escaped); s is left after the closing quote.
std::optional<std::string> TakeQuoted(std::string_view& s) {
  // On failure s is left as it was, since the prefix is removed only once the closing quote is
  // found.
  if (s.empty() || s.front() != '"') return std::nullopt;
  std::string out;
  for (std::size_t i = 1; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '"') {
      s.remove_prefix(i + 1);
      return out;
    }
    // Only "\\" and an escaped quote are shortened. A backslash before any other character is
    // ordinary text, so a\nb keeps all four characters.
    if (c == '\\' && i + 1 < s.size() && (s[i + 1] == '\\' || s[i + 1] == '"')) {
      out += s[++i];
      continue;
    }
    out += c;
  }
  return std::nullopt;
}

// A registry string ends at its first zero character, however the file or the caller spelled
// it: text read and text written follow this one rule, so a value never changes by being
// rewritten.
std::string_view UpToNul(std::string_view text) { return text.substr(0, text.find('\0')); }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::vector<std::uint8_t>> ParseHexList(std::string_view s) {
  std::vector<std::uint8_t> out;
  s = TrimSpacesAndTabs(s);
  // An empty list is a valid value of zero bytes, not an error.
  if (s.empty()) return out;
  std::size_t pos = 0;
  while (true) {
    std::size_t comma = s.find(',', pos);
    std::string_view item = TrimSpacesAndTabs(s.substr(pos, comma == std::string_view::npos ? std::string_view::npos : comma - pos));
    // Each item needs exactly two digits: "0a, ff" gives 10 and 255, while "a,ff" is refused.
    if (item.size() != 2 || HexDigit(item[0]) < 0 || HexDigit(item[1]) < 0) {
      // regedit may leave a comma before a continued line's end
      if (item.empty() && comma == std::string_view::npos && !out.empty()) return out;
      return std::nullopt;
    }
    out.push_back(static_cast<std::uint8_t>(HexDigit(item[0]) * 16 + HexDigit(item[1])));
    if (comma == std::string_view::npos) return out;
    pos = comma + 1;
  }
}

// Serves one text and one run. The store given to Run must start empty, because valueAt_ is
// matched to its keys by position.
class Parser {
 public:
  explicit Parser(std::string_view text) {
    // The byte order mark has to go, or the header comparison in Run would fail.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    // The encoding is decided once for the whole text. If every sequence is well formed the text
    // is converted from UTF-8; a single malformed one makes all of it count as 1251 already.
    utf8_ = IsValidUtf8(text);
    lines_ = SplitLines(text);
  }

  bool Run(Store& out) {
    std::size_t i = 0;
    while (i < lines_.size() && TrimSpacesAndTabs(lines_[i]).empty()) ++i;
    if (i == lines_.size()) return true;  // an empty file is an empty store
    const std::string_view header = TrimSpacesAndTabs(lines_[i]);
    if (header != "REGEDIT4" && header != "Windows Registry Editor Version 5.00") return false;
    // A position rather than a pointer, because the vector of keys grows while sections are read.
    std::optional<std::size_t> current;
    for (++i; i < lines_.size(); ++i) {
      std::string_view line = TrimSpacesAndTabs(lines_[i]);
      // Comment lines are not stored, so they are gone after the next save.
      if (line.empty() || line.front() == ';') continue;
      if (line.front() == '[') {
        // A lone "[" fails here too, being its own last character, so the size() - 2 below cannot
        // wrap around.
        if (line.back() != ']') return false;
        auto path = KeyPath(line.substr(1, line.size() - 2));
        if (!path) return false;
        // A section that appears twice continues the first one instead of adding a second key.
        current = KeyAt(out, *path);
        continue;
      }
      // A value ahead of the first section has no key to belong to and fails the whole file. The
      // line index goes to Value by reference, since a continued hex value uses up further lines.
      if (!current || (line.front() != '"' && line.front() != '@')) return false;
      if (!Value(line, i, out.keys[*current], valueAt_[*current])) return false;
    }
    return true;
  }

 private:
  std::string Text(std::string_view s) const { return utf8_ ? Utf8ToCp1251(s) : std::string(s); }

  std::optional<std::string> KeyPath(std::string_view section) const {
    if (!StartsWithNoCase(section, kRoot)) return std::nullopt;
    std::string_view rest = section.substr(kRoot.size());
    // Without this check a root such as "HKEY_CURRENT_USERS" would pass as the known root followed
    // by "S".
    if (!rest.empty() && rest.front() != '\\') return std::nullopt;
    return NormalizeKey(Text(rest));
  }

  // The key of that path (any letter case), added when new; by its position in the store.
  std::size_t KeyAt(Store& out, const std::string& path) {
    // The current key count is offered as the position: if the path is new, the push below lands
    // exactly there. valueAt_ must grow in the same step to stay aligned with the keys.
    const auto [at, added] = keyAt_.try_emplace(AnsiUpperCase(path), out.keys.size());
    if (added) {
      out.keys.push_back(RegKey{path, {}});
      valueAt_.emplace_back();
    }
    return at->second;
  }

  bool Value(std::string_view line, std::size_t& i, RegKey& key,
             std::unordered_map<std::string, std::size_t>& names) {
    RegValue v;
    // "@" leaves the name empty, and so does a quoted empty name; both mean the default value,
    // which is written back as "@".
    if (line.front() == '@') {
      line.remove_prefix(1);
    } else {
      auto name = TakeQuoted(line);
      if (!name) return false;
      v.name = Text(*name);
    }
    line = TrimSpacesAndTabs(line);
    if (line.empty() || line.front() != '=') return false;
    line = TrimSpacesAndTabs(line.substr(1));

    std::string data(line);
    if (StartsWithNoCase(data, "hex")) {
      // Only hex data may run over several lines. "hex:01,\" followed by "02" is joined to
      // "hex:01,02", and the end of the joined text is tested again for another continuation. A
      // backslash with no line after it stays and makes the list invalid.
      while (!data.empty() && data.back() == '\\' && i + 1 < lines_.size()) {
        data.pop_back();
        data += TrimSpacesAndTabs(lines_[++i]);
      }
    }
    std::string_view d = data;
    if (!d.empty() && d.front() == '"') {
      auto text = TakeQuoted(d);
      // Only blanks may follow the closing quote; anything else fails the file.
      if (!text || !TrimSpacesAndTabs(d).empty()) return false;
      v.type = RegDataType::String;
      v.text = Text(UpToNul(*text));
    } else if (StartsWithNoCase(d, "dword:")) {
      d = TrimSpacesAndTabs(d.substr(6));
      // One to eight digits always fit 32 bits; leading zeros may be left out, so "dword:1f" is
      // 31.
      if (d.empty() || d.size() > 8) return false;
      std::uint32_t n = 0;
      for (char c : d) {
        if (HexDigit(c) < 0) return false;
        n = n * 16 + static_cast<std::uint32_t>(HexDigit(c));
      }
      v.type = RegDataType::DWord;
      v.dword = n;
    } else if (StartsWithNoCase(d, "hex")) {
      d.remove_prefix(3);
      // Plain "hex:" means the same as "hex(3):", binary data.
      std::int64_t kind = 3;
      if (!d.empty() && d.front() == '(') {
        const std::size_t close = d.find(')');
        // Position 1 means empty brackets, and a position above 9 means more than eight digits.
        if (close == std::string_view::npos || close == 1 || close > 9) return false;
        // A value type is 32 bits wide: at most eight digits, ffffffff the largest.
        std::uint32_t n = 0;
        for (char c : d.substr(1, close - 1)) {
          if (HexDigit(c) < 0) return false;
          n = n * 16 + static_cast<std::uint32_t>(HexDigit(c));
        }
        kind = n;
        d.remove_prefix(close + 1);
      }
      if (d.empty() || d.front() != ':') return false;
      auto bytes = ParseHexList(d.substr(1));
      if (!bytes) return false;
      if (kind == 3) {
        v.type = RegDataType::Binary;
        v.bytes = std::move(*bytes);
      } else if (kind == 1) {
        v.type = RegDataType::String;
        v.text = Text(UpToNul(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size())));
      } else if (kind == 4 && bytes->size() == 4) {
        // The bytes come lowest first: 01,02,00,00 is 1 + 2 * 256 = 513. A hex(4) of another
        // length is kept as a raw kind below.
        v.type = RegDataType::DWord;
        v.dword = static_cast<std::uint32_t>((*bytes)[0]) | (static_cast<std::uint32_t>((*bytes)[1]) << 8) |
                  (static_cast<std::uint32_t>((*bytes)[2]) << 16) | (static_cast<std::uint32_t>((*bytes)[3]) << 24);
      } else {
        // With type left at None no typed read returns this value, yet it still goes back to the
        // file with its kind and bytes.
        v.rawKind = kind;
        v.bytes = std::move(*bytes);
      }
    } else {
      return false;
    }
    // A name given twice keeps its first spelling and place and takes the later value.
    const auto [at, added] = names.try_emplace(AnsiUpperCase(v.name), key.values.size());
    if (added) {
      key.values.push_back(std::move(v));
    } else {
      v.name = key.values[at->second].name;
      key.values[at->second] = std::move(v);
    }
    return true;
  }

  bool utf8_ = true;
  std::vector<std::string> lines_;
  // Where each key and value already stands, so that a large file is read in linear time.
  std::unordered_map<std::string, std::size_t> keyAt_;
  std::vector<std::unordered_map<std::string, std::size_t>> valueAt_;
};

// --- writing the export form ---------------------------------------------------------------

void AppendQuoted(std::string& out, std::string_view text1251) {
  out += '"';
  // Escaping after the conversion is sound, because no byte of a multi-byte UTF-8 sequence equals
  // "\" or a quote.
  for (char c : Cp1251ToUtf8(text1251)) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  out += '"';
}

void AppendHex(std::string& out, const std::uint8_t* data, std::size_t size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  for (std::size_t i = 0; i < size; ++i) {
    if (i) out += ',';
    out += kDigits[data[i] >> 4];
    out += kDigits[data[i] & 15];
  }
}

// Has to produce only what Parser accepts, since the next load reads it back. Keys and values keep
// their order in the store.
std::string Serialize(const Store& store) {
  std::string out = "REGEDIT4\n\n";
  for (const auto& key : store.keys) {
    out += '[';
    out += kRoot;
    if (!key.path.empty()) {
      out += '\\';
      out += Cp1251ToUtf8(key.path);
    }
    out += "]\n";
    for (const auto& v : key.values) {
      if (v.name.empty())
        out += '@';
      else
        AppendQuoted(out, v.name);
      out += '=';
      // Tested ahead of the types: a raw kind has type None and would otherwise end up as plain
      // "hex:", turning into binary on the next read.
      if (v.rawKind >= 0) {
        static constexpr char kDigits[] = "0123456789abcdef";
        out += "hex(";
        std::string kind;
        // Digits come out lowest first and are put in front, so 26 gives "a" and then "1a". The
        // test for an empty text makes kind 0 come out as "0".
        for (std::int64_t n = v.rawKind; n > 0 || kind.empty(); n /= 16) kind.insert(kind.begin(), kDigits[n % 16]);
        out += kind;
        out += "):";
        AppendHex(out, v.bytes.data(), v.bytes.size());
      } else if (v.type == RegDataType::String && HasControlChar(v.text)) {
        // A line break inside quotes would split the line, so such text is written as bytes. The
        // zero added at the end is cut off again by the parser.
        std::string bytes = Cp1251ToUtf8(v.text);
        bytes.push_back('\0');
        out += "hex(1):";
        AppendHex(out, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
      } else if (v.type == RegDataType::String) {
        AppendQuoted(out, v.text);
      } else if (v.type == RegDataType::DWord) {
        static constexpr char kDigits[] = "0123456789abcdef";
        out += "dword:";
        // Going from shift 28 down to 0 always gives eight digits: 31 becomes 0000001f.
        for (int shift = 28; shift >= 0; shift -= 4) out += kDigits[(v.dword >> shift) & 15];
      } else {
        out += "hex:";
        AppendHex(out, v.bytes.data(), v.bytes.size());
      }
      out += '\n';
    }
    out += '\n';
  }
  return out;
}

fs::path SetAsidePath(const fs::path& file) {
  // The += appends to the file name itself, so "registry.reg" becomes "registry.reg.bad" in the
  // same folder.
  fs::path bad = file;
  bad += ".bad";
  return bad;
}

// Reads the store. False when the file is there but must not be touched (not a regular file,
// too large, unreadable, or unparsable and impossible to move aside).
bool LoadStore(const fs::path& file, Store& out) {
  out = Store{};
  ReadError error = ReadError::None;
  auto text = ReadWholeFile(file, &error, kMaxRegistryFileSize);
  // A missing file is a success with an empty store; any other read error is a refusal.
  if (!text) return error == ReadError::NotFound;
  // Parsed on the side, so that a file that fails halfway does not hand its first keys to the
  // caller.
  Store parsed;
  if (Parser(*text).Run(parsed)) {
    out = std::move(parsed);
    return true;
  }
  // After the move the caller gets true with an empty store, and a later save starts a new file.
  // The rename replaces a ".bad" file left from before.
  return ::rename(file.c_str(), SetAsidePath(file).c_str()) == 0;
}

// What a LoadStore that answered `loaded` found.
RegStoreState LoadedState(const fs::path& file, bool loaded) {
  if (!loaded) return RegStoreState::Refused;
  struct stat st {};
  // The answer stays SetAside for as long as the ".bad" entry exists, even when the current file
  // was read without trouble.
  return ::lstat(SetAsidePath(file).c_str(), &st) == 0 ? RegStoreState::SetAside : RegStoreState::Read;
}

bool SaveStore(const fs::path& file, const Store& store) {
  // A bare file name has no parent path, so the current folder stands in for it.
  if (!MakePrivateFolder(file.parent_path().empty() ? fs::path(".") : file.parent_path())) return false;
  // An older file may have been made with wider rights; the replacement inherits them. A
  // link in the file's place is replaced by the write, and what it names is left alone.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0) {
    struct stat st {};
    // Only rights of group and others trigger the change: 0644 & 077 is 044, so the mode becomes
    // 0600, while 0400 is left alone.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 077) != 0) ::fchmod(fd, S_IRUSR | S_IWUSR);
    ::close(fd);
  }
  return WriteFileAtomic(file, Serialize(store), 0600);
}

// Zero counts among the control characters.
bool ValidValueName(std::string_view name) { return !HasControlChar(name); }

}  // namespace

// -------------------------------------------------------------------------------------------

fs::path ConfigHome() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is ignored, as it would depend on the current folder. HOME comes
  // next, then the user's passwd entry, and /tmp only when none of them gives a path.
  if (xdg && *xdg == '/') return fs::path(xdg);
  const char* home = std::getenv("HOME");
  if (home && *home) return fs::path(home) / ".config";
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return fs::path(pw->pw_dir) / ".config";
  return fs::path("/tmp");
}

fs::path DefaultRegistryPath() {
  const char* env = std::getenv("VIDORRA_REGISTRY");
  // The variable names the store file itself, not a folder.
  if (env && *env) return fs::path(env);
  return ConfigHome() / "Orlanvesk" / "registry.reg";
}

bool MakePrivateFolder(const fs::path& folder) {
  std::error_code ec;
  if (fs::is_directory(folder, ec)) return true;
  const fs::path parent = folder.parent_path();
  // Missing parents are made first, each with mode 0700; folders that already exist keep their
  // rights. Comparing with the parent ends the recursion at "/", which is its own parent.
  if (!parent.empty() && parent != folder && !MakePrivateFolder(parent)) return false;
  // EEXIST may mean that another process has just made the folder, or that something else holds
  // the name; the second look tells these apart.
  if (::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST) return fs::is_directory(folder, ec);
  return false;
}

// The store already contains the changes listed in ops. That list can be non-empty only while a
// key is open.
struct TRegistry::Impl {
  Store store;
  RegStoreState state = RegStoreState::Read;
  bool open = false;
  std::string path;  // the open key
  std::vector<Op> ops;

  const RegKey* Key() const {
    if (!open) return nullptr;
    // Can be null even with a key open: opening "A" when only "A\B" is stored succeeds, but there
    // is no entry for "A" and so no values.
    return store.Find(path);
  }
  const RegValue* Value(std::string_view name) const {
    const RegKey* key = Key();
    return key ? key->Find(name) : nullptr;
  }
  bool Record(Op op) {
    if (!open) return false;
    // Applied to the snapshot so that reads see the change before it is saved. This must come
    // before the move below, which empties op.
    Apply(store, path, op);
    ops.push_back(std::move(op));
    return true;
  }
  // Writes the pending changes onto the file as it is now; the key stays open.
  bool Flush(const fs::path& file) {
    if (ops.empty()) return true;
    // The changes leave the list before the file is touched, so a flush that returns false does
    // not try them again later.
    std::vector<Op> pending = std::move(ops);
    ops.clear();
    Store fresh;
    if (!LoadStore(file, fresh)) return false;
    // The order matters: a value set and then deleted must end up absent.
    for (const auto& op : pending) Apply(fresh, path, op);
    if (!SaveStore(file, fresh)) return false;
    // From here on reads also see what others had changed in the file.
    store = std::move(fresh);
    return true;
  }
};

TRegistry::TRegistry() : TRegistry(DefaultRegistryPath()) {}

TRegistry::TRegistry(fs::path storeFile) : storeFile_(std::move(storeFile)), impl_(new Impl) {}

TRegistry::~TRegistry() {
  // Must run before the delete, as it writes pending changes through impl_. Its result is lost
  // here, so a caller who needs to know whether the save worked has to call CloseKey itself.
  CloseKey();
  delete impl_;
}

// The path counts from the root, not from the key open so far. That key is closed first, even if
// opening the new one then fails, and the result of its save is not reported.
bool TRegistry::OpenKey(std::string_view key, bool canCreate) {
  CloseKey();
  auto path = NormalizeKey(key);
  if (!path) return false;
  const bool loaded = LoadStore(storeFile_, impl_->store);
  impl_->state = LoadedState(storeFile_, loaded);
  if (!loaded) return false;
  const bool exists = impl_->store.Exists(*path);
  if (!exists && !canCreate) return false;
  // Takes over the spelling already in the file, so a key asked for as "app" and stored as "App"
  // stays "App" if a replay has to add it again.
  if (RegKey* k = impl_->store.Find(*path)) *path = k->path;
  impl_->open = true;
  impl_->path = *path;
  // Record needs open and path set beforehand. The new key is only pending here and reaches the
  // file at the flush.
  if (!exists) impl_->Record(Op{Op::Create, {}});
  return true;
}

bool TRegistry::KeyExists(std::string_view key) {
  auto path = NormalizeKey(key);
  if (!path) return false;
  // With changes pending the snapshot answers, so a key just created counts as existing. Otherwise
  // the file is read anew, without replacing the snapshot.
  if (!impl_->ops.empty()) return impl_->store.Exists(*path);
  Store fresh;
  const bool loaded = LoadStore(storeFile_, fresh);
  impl_->state = LoadedState(storeFile_, loaded);
  return loaded && fresh.Exists(*path);
}

RegStoreState TRegistry::StoreState() const { return impl_->state; }

bool TRegistry::CloseKey() {
  if (!impl_->open) return true;
  // The key is closed whatever the flush answers; false says that the changes were not saved.
  const bool ok = impl_->Flush(storeFile_);
  impl_->ops.clear();
  impl_->open = false;
  impl_->path.clear();
  return ok;
}

bool TRegistry::DeleteKey(std::string_view key) {
  auto path = NormalizeKey(key);
  // The root cannot be deleted. Pending changes are written first, as the fresh store read below
  // replaces the snapshot that holds them.
  if (!path || path->empty() || !impl_->Flush(storeFile_)) return false;
  Store fresh;
  if (!LoadStore(storeFile_, fresh) || !fresh.Remove(*path)) return false;
  if (!SaveStore(storeFile_, fresh)) return false;
  impl_->store = std::move(fresh);
  // Deleting "A" while "A\B" is open takes the open key away too. Nothing is pending at this
  // point, so it is simply marked closed.
  if (impl_->open && !impl_->store.Exists(impl_->path)) {
    impl_->open = false;
    impl_->path.clear();
  }
  return true;
}

bool TRegistry::ValueExists(std::string_view name) const { return impl_->Value(name) != nullptr; }

// None stands for a missing value as well as for a raw kind. The typed reads rely on this: any
// other answer proves that the value exists, so they use the pointer without testing it.
RegDataType TRegistry::GetDataType(std::string_view name) const {
  const RegValue* v = impl_->Value(name);
  return v && v->rawKind < 0 ? v->type : RegDataType::None;
}

std::vector<std::string> TRegistry::GetValueNames() const {
  std::vector<std::string> names;
  // The default value, if set, appears as an empty name.
  if (const RegKey* key = impl_->Key())
    for (const auto& v : key->values) names.push_back(v.name);
  return names;
}

std::optional<std::int32_t> TRegistry::ReadInteger(std::string_view name) const {
  if (GetDataType(name) != RegDataType::DWord) return std::nullopt;
  // The same 32 bits read as signed: ffffffff gives -1.
  return static_cast<std::int32_t>(impl_->Value(name)->dword);
}

std::optional<bool> TRegistry::ReadBool(std::string_view name) const {
  auto n = ReadInteger(name);
  if (!n) return std::nullopt;
  return *n != 0;
}

std::optional<std::string> TRegistry::ReadString(std::string_view name) const {
  if (GetDataType(name) != RegDataType::String) return std::nullopt;
  return impl_->Value(name)->text;
}

std::optional<std::vector<std::uint8_t>> TRegistry::ReadBinary(std::string_view name) const {
  if (GetDataType(name) != RegDataType::Binary) return std::nullopt;
  return impl_->Value(name)->bytes;
}

// True means that the change was recorded in the open key, not that it is on disk. Without an open
// key, or with a control character in the name, nothing happens and the answer is false.
bool TRegistry::WriteInteger(std::string_view name, std::int32_t value) {
  if (!ValidValueName(name)) return false;
  Op op{Op::Set, {}};
  op.value.name = std::string(name);
  op.value.type = RegDataType::DWord;
  op.value.dword = static_cast<std::uint32_t>(value);
  return impl_->Record(std::move(op));
}

bool TRegistry::WriteBool(std::string_view name, bool value) { return WriteInteger(name, value ? 1 : 0); }

bool TRegistry::WriteString(std::string_view name, std::string_view value) {
  if (!ValidValueName(name)) return false;
  Op op{Op::Set, {}};
  op.value.name = std::string(name);
  op.value.type = RegDataType::String;
  op.value.text = std::string(UpToNul(value));
  return impl_->Record(std::move(op));
}

bool TRegistry::WriteBinary(std::string_view name, const std::vector<std::uint8_t>& value) {
  if (!ValidValueName(name)) return false;
  Op op{Op::Set, {}};
  op.value.name = std::string(name);
  op.value.type = RegDataType::Binary;
  op.value.bytes = value;
  return impl_->Record(std::move(op));
}

// Answers true whenever a key is open, even if it has no value of that name.
bool TRegistry::DeleteValue(std::string_view name) {
  Op op{Op::Delete, {}};
  op.value.name = std::string(name);
  return impl_->Record(std::move(op));
}

}  // namespace plat
