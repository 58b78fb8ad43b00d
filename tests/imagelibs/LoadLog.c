/* Appends "load <name>" and "unload <name>" to the file named by VIDORRA_TEST_LIB_LOG when the
 * library is loaded and unloaded, so a test can see whether its code ran at all and whether it
 * was let go again. */
#include <stdio.h>
#include <stdlib.h>

static void Record(const char* what) {
  const char* log = getenv("VIDORRA_TEST_LIB_LOG");
  if (log == NULL || *log == '\0') return;
  FILE* f = fopen(log, "a");
  if (f == NULL) return;
  fprintf(f, "%s %s\n", what, VD_TEST_LIB_NAME);
  fclose(f);
}

__attribute__((constructor)) static void OnLoad(void) { Record("load"); }
__attribute__((destructor)) static void OnUnload(void) { Record("unload"); }
