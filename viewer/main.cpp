#include <malloc.h>

#include <QApplication>
#include <string>
#include <vector>

#include "Encoding.h"
#include "Paths.h"
#include "ProgramEntry.h"

int main(int argc, char** argv) {
  // The threads that read the first list's files get heaps of their own. Grown a page at a
  // time, as they are by default, each growth takes the address space's lock and stalls the
  // page faults of every other thread, the one making the window among them: a new heap
  // starts with room to spare instead (address space only, until it is used).
  mallopt(M_TOP_PAD, 16 << 20);
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(plat::Utf8ToCp1251(argv[i]));
  TProgramEntry entry(std::move(args));
  // A second copy ends here, before any window or the window system is touched.
  if (!entry.Prepare(plat::ExecutableFsPath())) return 0;
  QApplication app(argc, argv);
  return entry.Run();
}
