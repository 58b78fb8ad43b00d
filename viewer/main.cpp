#include <QApplication>
#include <string>
#include <vector>

#include "Encoding.h"
#include "HeapPadding.h"
#include "Paths.h"
#include "ProgramEntry.h"

int main(int argc, char** argv) {
  PadNewHeaps();
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(plat::Utf8ToCp1251(argv[i]));
  TProgramEntry entry(std::move(args));
  // A second copy ends here, before any window or the window system is touched.
  if (!entry.Prepare(plat::ExecutableFsPath())) return 0;
  QApplication app(argc, argv);
  return entry.Run();
}
