/*
 * Keeps one desktop-entry file per autostart kind under the autostart folder of ConfigHome().
 * Writing wraps the program path in two layers: QuoteExecArgument quotes it as a command argument,
 * then EscapeValue escapes the result as a string value. Reading peels them off in reverse,
 * UnescapeValue first and FirstExecArgument second, so a change to one side needs its counterpart
 * on the other. Paths go to the file as the file system has them; the 1251 functions convert on
 * the way in and out.
 */
#include "Autostart.h"

#include <cerrno>
#include <unistd.h>

#include "Encoding.h"
#include "Registry.h"
#include "TextFile.h"
#include "Trim.h"

namespace fs = std::filesystem;

namespace plat {

namespace {

constexpr std::uintmax_t kMaxEntrySize = 64 * 1024;

// The escapes every string value of a desktop entry takes. Leading blanks would be trimmed
// by readers, so they are written as "\s".
std::optional<std::string> EscapeValue(std::string_view utf8) {
  std::string out;
  // Stays true through a whole run of opening blanks, so "  a b" becomes "\s\sa b".
  bool leading = true;
  for (char c : utf8) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      case ' ':
        out += leading ? "\\s" : " ";
        break;
      default:
        // A control character without an escape here makes the whole value fail, and
        // WriteAutostartPath then gives up before it touches the file.
        if (IsControlChar(c)) return std::nullopt;
        out += c;
    }
    if (c != ' ') leading = false;
  }
  return out;
}

// A single pass from left to right, so an escaped backslash followed by "n" gives a backslash and
// an "n", not a line feed. An unknown escape keeps its backslash, and so does a lone one at the
// end.
std::string UnescapeValue(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size()) {
      switch (s[++i]) {
        case 's': out += ' '; break;
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case '\\': out += '\\'; break;
        default:
          out += '\\';
          out += s[i];
      }
    } else {
      out += s[i];
    }
  }
  return out;
}

// One argument of an Exec line, quoted as a whole: inside the quotes '"', '`', '$' and '\'
// take a backslash, and a literal '%' is "%%" (field codes are expanded per argument).
std::string QuoteExecArgument(std::string_view utf8) {
  // For example /opt/a$b 5% becomes "/opt/a\$b 5%%", quotes included; EscapeValue then doubles the
  // backslash.
  std::string out = "\"";
  for (char c : utf8) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
    if (c == '%') out += '%';
    out += c;
  }
  out += '"';
  return out;
}

// The first argument of an unescaped Exec line, quotes and "%%" resolved.
std::optional<std::string> FirstExecArgument(std::string_view exec) {
  std::size_t i = 0;
  while (i < exec.size() && (exec[i] == ' ' || exec[i] == '\t')) ++i;
  std::string arg;
  if (i < exec.size() && exec[i] == '"') {
    bool closed = false;
    for (++i; i < exec.size(); ++i) {
      if (exec[i] == '\\' && i + 1 < exec.size()) {
        // Whatever follows a backslash is taken literally, so an escaped quote doesn't end the
        // argument.
        arg += exec[++i];
      } else if (exec[i] == '"') {
        closed = true;
        break;
      } else {
        arg += exec[i];
      }
    }
    // Without the closing quote there is no telling where the path ends, so nothing is returned.
    if (!closed) return std::nullopt;
  } else {
    while (i < exec.size() && exec[i] != ' ' && exec[i] != '\t') arg += exec[i++];
  }
  std::string out;
  for (std::size_t k = 0; k < arg.size(); ++k) {
    out += arg[k];
    // Skips the second half of a pair: "5%%" gives "5%", while a single "%" stays as it is.
    if (arg[k] == '%' && k + 1 < arg.size() && arg[k + 1] == '%') ++k;
  }
  if (out.empty()) return std::nullopt;
  return out;
}

// The format trims blanks and tabs only.
}  // namespace

fs::path AutostartFile(AutostartKind kind) {
  return ConfigHome() / "autostart" / (kind == AutostartKind::Run ? "vidorra.desktop" : "vidorra-updater.desktop");
}

bool WriteAutostartPath(AutostartKind kind, const fs::path& program, const fs::path& workingDir) {
  const std::string programUtf8 = program.native();
  if (programUtf8.empty()) return false;
  // A program named without a folder has an empty parent path; the Path line is then left out.
  const std::string dirUtf8 = workingDir.empty() ? program.parent_path().native() : workingDir.native();
  // Quoting has to come first: its backslashes are themselves characters that the value escaping
  // must double.
  auto exec = EscapeValue(QuoteExecArgument(programUtf8));
  auto path = EscapeValue(dirUtf8);
  if (!exec || !path) return false;

  // The group header comes before the keys because ReadAutostart ignores an Exec line outside this
  // group.
  std::string entry = "[Desktop Entry]\nType=Application\n";
  entry += kind == AutostartKind::Run ? "Name=Vidorra\n" : "Name=Vidorra updater\n";
  entry += "Exec=" + *exec + "\n";
  if (!path->empty()) entry += "Path=" + *path + "\n";
  entry += "Terminal=false\nX-GNOME-Autostart-enabled=true\n";

  const fs::path file = AutostartFile(kind);
  return MakePrivateFolder(file.parent_path()) && WriteFileAtomic(file, entry, 0644);
}

bool WriteAutostart(AutostartKind kind, std::string_view program, std::string_view workingDir) {
  if (program.empty()) return false;
  return WriteAutostartPath(kind, fs::path(Cp1251ToUtf8(program)),
                            workingDir.empty() ? fs::path() : fs::path(Cp1251ToUtf8(workingDir)));
}

bool DeleteAutostart(AutostartKind kind) {
  const fs::path file = AutostartFile(kind);
  // The right side is evaluated only after unlink failed, when errno holds its reason.
  return ::unlink(file.c_str()) == 0 || errno == ENOENT;
}

std::optional<std::string> ReadAutostart(AutostartKind kind) {
  auto text = ReadWholeFile(AutostartFile(kind), nullptr, kMaxEntrySize);
  if (!text) return std::nullopt;
  bool inEntry = false;
  for (const auto& raw : SplitLines(*text)) {
    const std::string_view line = TrimSpacesAndTabs(raw);
    if (line.empty() || line.front() == '#') continue;
    if (line.front() == '[') {
      // Any other group header switches this off again, so an Exec line of another group is not
      // mistaken for the program.
      inEntry = line == "[Desktop Entry]";
      continue;
    }
    if (!inEntry) continue;
    const std::size_t eq = line.find('=');
    // The whole key is compared, so "TryExec" doesn't match, and blanks around "=" don't matter.
    if (eq == std::string_view::npos || TrimSpacesAndTabs(line.substr(0, eq)) != "Exec") continue;
    auto program = FirstExecArgument(UnescapeValue(TrimSpacesAndTabs(line.substr(eq + 1))));
    // The first Exec line of the group decides: if it is unusable, later ones are not tried.
    if (!program) return std::nullopt;
    return Utf8ToCp1251(*program);
  }
  return std::nullopt;
}

}  // namespace plat
