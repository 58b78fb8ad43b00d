/* The C contract between the Vidorra host and its modules (listing converters, tool
 * plug-ins, image libraries). Only fixed-width types and POD structs cross it; texts are
 * Windows-1251. Both sides include this one header. */
#ifndef VIDORRA_SDK_H
#define VIDORRA_SDK_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define VD_EXTERN_C extern "C"
#else
#define VD_EXTERN_C
#endif

#define VD_EXPORT VD_EXTERN_C __attribute__((visibility("default")))
/* The platform's standard calling convention is the only one on x86-64 Linux. */
#define VD_CALL

/* One whole .bmp file held by a module; a table of these ends with a NULL name. */
typedef struct VdBitmapEntry {
  const char* name;
  const unsigned char* bytes;
  size_t size;
} VdBitmapEntry;

typedef const VdBitmapEntry* (VD_CALL *VdGetBitmapTableFn)(void);

#endif
