/*
 * Passes the arguments after the program name to updsign::Run, with line writers for standard
 * output and error, and returns its code.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "UpdSign.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const auto line = [](std::FILE* to) {
    return [to](std::string_view text) {
      std::fwrite(text.data(), 1, text.size(), to);
      std::fputc('\n', to);
    };
  };
  const int code = updsign::Run(args, line(stdout), line(stderr));
  std::fflush(stdout);
  return code;
}
