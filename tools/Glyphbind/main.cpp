// Glyphbind [LibName] [ChannelDir:CategDir:MacrosDir]
// Writes resrc.lst and <LibName>.c into the current folder (see Glyphbind.h).
#include <cstdio>
#include <string>
#include <vector>

#include "Encoding.h"
#include "Glyphbind.h"

int main(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(plat::Utf8ToCp1251(argv[i]));
  const int code = glyphbind::Run(args, [](std::string_view line) {
    const std::string text = plat::Cp1251ToUtf8(line);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
  });
  std::fflush(stdout);
  return code;
}
