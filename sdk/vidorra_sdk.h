/* The C contract between the Vidorra host and its modules (listing converters .vdc, tool
 * plug-ins .vdp, image libraries .vdl). Both sides include this one header; it is valid C11
 * and C++.
 *
 * Ground rules of the boundary:
 * - Only fixed-width integers, double, pointers and POD structs cross it. No C++ class, no
 *   standard-library type and no exception ever crosses: a module's entry point catches
 *   everything (vidorra_module.hpp has the wrapper), and the host's functions report
 *   failures as results (see "Errors" below).
 * - Texts are Windows-1251. A zero-terminated text is a `const char*`; a short string is a
 *   length byte followed by up to 255 characters (VdShortString).
 * - Integer is int32_t, Word is uint16_t, Date is double (days since 1899-12-30, the
 *   fraction being the time of day), Boolean is VdBool (one byte: 0 false, 1 true; every
 *   reader takes any non-zero byte as true).
 * - A short-string result is written into a 256-byte buffer that the caller owns and passes
 *   as the FIRST argument; the callee writes the length byte and the characters, cut at 255.
 * - A short-string argument is a pointer to a length byte and its characters; the callee
 *   reads only `len` characters, copies them before it does anything else and keeps no
 *   pointer into the caller's buffer.
 * - Day index 0..6 is Monday..Sunday; channel index 0 is the all-channels entry, real
 *   channels are 1 .. GetChannelsCount() - 1.
 *
 * Every function type below is called with the platform's standard C calling convention
 * (VD_CALL expands to nothing on x86-64 Linux, where there is only one). */
#ifndef VIDORRA_SDK_H
#define VIDORRA_SDK_H

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#ifdef __cplusplus
#define VD_EXTERN_C extern "C"
#define VD_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
#else
#define VD_EXTERN_C
#define VD_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
#endif

/* Marks a module's entry point: the only symbols a module makes visible. */
#define VD_EXPORT VD_EXTERN_C __attribute__((visibility("default")))
#define VD_CALL

#ifdef __cplusplus
extern "C" {
#endif

/* ------------------------------------------------------------------------------------------
 * API version
 *
 * Every module, of every kind, exports VdModuleApiVersion() returning the VD_API_VERSION of
 * the header it was built with (vidorra_add_module adds that export by itself). The host
 * loads a module only when that number is between 1 and its own VD_API_VERSION: a module
 * built for a newer host, or one without the export (not built against this header at
 * all), is treated exactly like a file that does not load. A host keeps every older
 * version working; a change that breaks a built module raises VD_API_VERSION.
 * ---------------------------------------------------------------------------------------- */
#define VD_API_VERSION 1u

typedef uint32_t(VD_CALL* VdFn_VdModuleApiVersion)(void);

/* ------------------------------------------------------------------------------------------
 * Basic types
 * ---------------------------------------------------------------------------------------- */
typedef uint8_t VdBool;
#define VD_FALSE ((VdBool)0)
#define VD_TRUE ((VdBool)1)

/* The result of an entry point or list operation that has no value of its own. */
typedef int32_t VdResult;
#define VD_OK 0
#define VD_FAILED 1

/* The generic function pointer that the host's get_proc hands out; cast it to the typedef
 * of the function named (VdFn_<Name>). */
typedef void(VD_CALL* VdProc)(void);

/* Short strings: a length byte and at most `capacity` characters; bytes after the length
 * are undefined (not zero-terminated). VdShortString is the full 256-byte form used for
 * every result buffer and argument. */
typedef struct VdShortString {
  uint8_t len;
  char text[255];
} VdShortString;
typedef struct VdShortString50 {
  uint8_t len;
  char text[50];
} VdShortString50;
typedef struct VdShortString10 {
  uint8_t len;
  char text[10];
} VdShortString10;

VD_STATIC_ASSERT(sizeof(VdShortString) == 256, "a short-string buffer is 256 bytes");
VD_STATIC_ASSERT(sizeof(VdShortString50) == 51, "string[50] is 51 bytes");
VD_STATIC_ASSERT(sizeof(VdShortString10) == 11, "string[10] is 11 bytes");

/* Stores `len` bytes of `text` into a short string of `capacity` characters, cut at the
 * capacity. `len_byte` is the address of the string's length byte. */
static inline void vd_short_assign(uint8_t* len_byte, size_t capacity, const char* text, size_t len) {
  if (text == NULL) len = 0;
  if (len > capacity) len = capacity;
  if (len > 255) len = 255;
  if (len > 0) memcpy(len_byte + 1, text, len);
  *len_byte = (uint8_t)len;
}
/* The same for any of the short-string structs above and a zero-terminated text:
 * VD_SHORT_SET(info->Name, "My converter"). */
#define VD_SHORT_SET(field, cstr) \
  vd_short_assign(&(field).len, sizeof((field).text), (cstr), strlen(cstr))
/* Copies a short string into `out` (at least 256 bytes) as a zero-terminated text and
 * returns `out`. */
static inline char* vd_short_to_cstr(const VdShortString* s, char* out) {
  memcpy(out, s->text, s->len);
  out[s->len] = '\0';
  return out;
}

/* ------------------------------------------------------------------------------------------
 * Lists
 *
 * A list is an ordered list of texts, each with an attached object pointer. It crosses the
 * boundary as a VdStrings: a table of operations and the implementer's own pointer. The
 * other side uses it only through these operations and never frees it: lists that the host
 * makes for a module go back through DisposeData, lists made for one call (the Data of
 * OnConvertGetData) are freed by whoever made them after the call.
 *
 * Texts handed out (get, get_text) point into the list's own storage: they are
 * zero-terminated, their length is given as well, and they stay valid until the list is
 * next changed or freed (get_text: also until the next get_text). Copy them to keep them.
 * Texts handed in are copied; the list keeps no pointer into the caller's memory.
 *
 * Operations never raise: a bad index (outside 0 .. count - 1) or a failure gives
 * VD_FAILED and leaves the list as it was. The convenience layer turns that into an
 * exception inside the module, so an unhandled bad index ends the entry point as a failure.
 * ---------------------------------------------------------------------------------------- */
typedef struct VdStrings VdStrings;

typedef struct VdStringsOps {
  int32_t(VD_CALL* count)(VdStrings* self);
  /* The text of line `index`. */
  VdResult(VD_CALL* get)(VdStrings* self, int32_t index, const char** text, size_t* len);
  /* Replaces the text of line `index`; its object stays. */
  VdResult(VD_CALL* put)(VdStrings* self, int32_t index, const char* text, size_t len);
  /* The object of line `index` (NULL when the line has none). */
  VdResult(VD_CALL* object)(VdStrings* self, int32_t index, const void** object);
  /* Appends a line without object; `new_index` (may be NULL) receives its index. */
  VdResult(VD_CALL* add)(VdStrings* self, const char* text, size_t len, int32_t* new_index);
  VdResult(VD_CALL* clear)(VdStrings* self);
  /* Deletes line `index`. */
  VdResult(VD_CALL* remove)(VdStrings* self, int32_t index);
  /* The whole text: the lines joined by CR LF (no line break after the last one). */
  VdResult(VD_CALL* get_text)(VdStrings* self, const char** text, size_t* len);
  /* Replaces every line by the lines of `text`, split at CR LF, LF or a lone CR; a final
   * line break adds no empty last line. Objects are dropped. */
  VdResult(VD_CALL* set_text)(VdStrings* self, const char* text, size_t len);
} VdStringsOps;

struct VdStrings {
  const VdStringsOps* ops;
  void* impl; /* the implementer's own; the other side never touches it */
};

VD_STATIC_ASSERT(sizeof(VdStringsOps) == 9 * sizeof(void*), "nine list operations");
VD_STATIC_ASSERT(offsetof(VdStrings, impl) == sizeof(void*), "list layout");

/* ------------------------------------------------------------------------------------------
 * Lent records
 *
 * VdProgramme is one programme as a module reads it: the object of every line of a day list
 * (ReadChannelData, ReadAllChannelsData, GetTodayData). It replaces the 52-byte object
 * layout that 32-bit modules read by position, keeping its field order; the host fills this
 * plain 64-bit view for each programme and a module reads it by field name. It is owned by the
 * host: a module reads it and never writes, keeps or frees it or its texts; it stays valid
 * until its list is given back (DisposeData) or, for the lent today list, until the host
 * rebuilds that list. Texts are never NULL: an empty text is "".
 * ---------------------------------------------------------------------------------------- */
typedef struct VdProgramme {
  double FTime;          /* start time (time part only) */
  int32_t FBegin;        /* start as a minute of the programme day */
  int32_t reserved0;     /* zero */
  const char* FTimeText; /* the shown time */
  int32_t FEnd;          /* end minute of the programme day, 0 when none */
  int32_t FChannel;      /* channel index, 1 .. count - 1 */
  const char* FTitle;
  const char* FNotes;
  int32_t FFavorite;    /* stored favourite level: -1 none, 0..2 */
  int32_t FFavorLevel;  /* favourite level in effect: -1 none, 0..2 */
  int32_t FDay;         /* day index 0..6 for week reads, -1 otherwise */
  int32_t reserved1;    /* zero */
} VdProgramme;

VD_STATIC_ASSERT(offsetof(VdProgramme, FTime) == 0, "VdProgramme layout");
VD_STATIC_ASSERT(offsetof(VdProgramme, FBegin) == 8, "VdProgramme layout");
VD_STATIC_ASSERT(offsetof(VdProgramme, FTimeText) == 16, "VdProgramme layout");
VD_STATIC_ASSERT(offsetof(VdProgramme, FEnd) == 24, "VdProgramme layout");
VD_STATIC_ASSERT(offsetof(VdProgramme, FChannel) == 28, "VdProgramme layout");
VD_STATIC_ASSERT(offsetof(VdProgramme, FTitle) == 32, "VdProgramme layout");
VD_STATIC_ASSERT(offsetof(VdProgramme, FNotes) == 40, "VdProgramme layout");
VD_STATIC_ASSERT(offsetof(VdProgramme, FFavorite) == 48, "VdProgramme layout");
VD_STATIC_ASSERT(offsetof(VdProgramme, FFavorLevel) == 52, "VdProgramme layout");
VD_STATIC_ASSERT(offsetof(VdProgramme, FDay) == 56, "VdProgramme layout");
VD_STATIC_ASSERT(sizeof(VdProgramme) == 64, "VdProgramme layout");

/* One entry of the channel list as GetChannelType lends it; owned by the host and valid
 * until the channel list is read again (UpdateChannels, a change of data package). Entry 0
 * (all channels) has empty texts. Texts are never NULL. */
typedef struct VdChannel {
  const char* FFileName;    /* listing data file in a week folder */
  const char* FLogo;        /* logo: a bitmap file, or an image library and picture name */
  const void* FPicture;     /* the host's loaded logo: opaque, NULL when none */
  int32_t FTimeShift;       /* minutes added to every time of the channel */
  VdBool FIgnore;           /* left out of the all-channels view */
  uint8_t reserved[3];
  const char* FSynonyms;    /* other names, separated by ";" */
  const char* FDescription;
} VdChannel;

VD_STATIC_ASSERT(offsetof(VdChannel, FTimeShift) == 24, "VdChannel layout");
VD_STATIC_ASSERT(offsetof(VdChannel, FIgnore) == 28, "VdChannel layout");
VD_STATIC_ASSERT(offsetof(VdChannel, FSynonyms) == 32, "VdChannel layout");
VD_STATIC_ASSERT(sizeof(VdChannel) == 48, "VdChannel layout");

/* Opaque host objects: a module may only pass them back or compare them. */
typedef void* VdApplication;
typedef void* VdMenuItem;
/* The native id of the host's main window (0 where the platform has none). */
typedef uintptr_t VdWindowHandle;

/* ------------------------------------------------------------------------------------------
 * The host record
 *
 * OnInit receives a pointer to it as its HostModule argument; it stays valid while the
 * module is loaded. A module finds every host function by name through get_proc (NULL when
 * the host has no function of that name) and casts the result to VdFn_<Name>.
 *
 * Errors: a host function never raises. When one fails (an index it cannot serve, a failing
 * file write, ...) it returns its neutral result (0, false, empty, NULL) and records the
 * failure as the pending error of the running entry point. take_error hands out the pending
 * error (its message into `message`, which may be NULL), clears it and returns VD_TRUE, or
 * returns VD_FALSE when none is pending. The host clears the pending error before it calls
 * an entry point, and when the entry point returns it treats an error still pending exactly
 * like a failure result of the entry point: a module that does not handle a host error ends
 * up reported as failed, one that takes the error has handled it.
 * ---------------------------------------------------------------------------------------- */
typedef struct VdHost {
  uint32_t api_version; /* the host's VD_API_VERSION */
  uint32_t reserved;    /* zero */
  void* context;        /* the host's own; modules never touch it */
  VdProc(VD_CALL* get_proc)(const struct VdHost* host, const char* name);
  VdBool(VD_CALL* take_error)(const struct VdHost* host, VdShortString* message);
} VdHost;

VD_STATIC_ASSERT(offsetof(VdHost, context) == 8, "VdHost layout");
VD_STATIC_ASSERT(offsetof(VdHost, get_proc) == 16, "VdHost layout");
VD_STATIC_ASSERT(offsetof(VdHost, take_error) == 24, "VdHost layout");
VD_STATIC_ASSERT(sizeof(VdHost) == 32, "VdHost layout");

/* ------------------------------------------------------------------------------------------
 * The host's 49 functions
 *
 * Named and ordered as the host offers them. "Idle" notes: the conversion services act on
 * the conversion window and, while none exists, do nothing and give false, 0 or an empty
 * text; ConvertIsChannel, ConvertIsChannel2, ConvertDeleteTags, ConvertReplaceTag,
 * ConvertStdDeleteTags and ConvertKOI2WIN work at any time.
 * ---------------------------------------------------------------------------------------- */

/* Host and plug-in identity. PluginIndex arguments index the host's list of loaded tool
 * plug-ins. */
typedef uint16_t(VD_CALL* VdFn_GetVersion)(void); /* 0x0201: major in the high byte */
typedef VdApplication(VD_CALL* VdFn_GetApplication)(void);
typedef VdWindowHandle(VD_CALL* VdFn_GetApplicationHandle)(void);
typedef VdMenuItem(VD_CALL* VdFn_GetPluginMenuItem)(int32_t Index); /* NULL: no menu item */
typedef void(VD_CALL* VdFn_GetPluginDLLName)(VdShortString* Result, int32_t Index);
typedef void(VD_CALL* VdFn_ShowAboutPlugin)(int32_t Index);

/* Channels. */
typedef int32_t(VD_CALL* VdFn_GetChannelIndex)(const VdShortString* Name); /* -1: none */
typedef int32_t(VD_CALL* VdFn_GetCurrentChannelIndex)(void);
typedef int32_t(VD_CALL* VdFn_GetChannelsCount)(void); /* entry 0 included */
typedef void(VD_CALL* VdFn_GetChannelName)(VdShortString* Result, int32_t Index);
typedef const VdChannel*(VD_CALL* VdFn_GetChannelType)(int32_t Index); /* NULL outside */
typedef void(VD_CALL* VdFn_UpdateChannels)(void);

/* Data folder and shown week. */
typedef void(VD_CALL* VdFn_GetCurrentDataDir)(VdShortString* Result);
typedef int32_t(VD_CALL* VdFn_GetCurrentDayOfWeek)(void);
typedef void(VD_CALL* VdFn_GetWeekDate)(VdShortString* Result, int32_t Day, int32_t Kind);
typedef double(VD_CALL* VdFn_GetWeekDay)(int32_t Day);
typedef void(VD_CALL* VdFn_GetWeekDayMonthYear)(int32_t Day, uint16_t* DayOfMonth, uint16_t* Month,
                                                 uint16_t* Year);

/* Programme data. A day list: line texts are start minutes as five zero-padded digits, line
 * objects are const VdProgramme*. ReadChannelData and ReadAllChannelsData store a new day
 * list in *List; it belongs to the caller until DisposeData(List), which frees it and every
 * programme made for it (whatever the caller did to its lines) and sets *List to NULL. The
 * host keeps a registry of the lists it lent: a list it did not lend this way (the today
 * list, a list already given back, any other pointer) is left untouched, and *List is set
 * to NULL all the same; a NULL List does nothing. The today list is lent for reading only:
 * its changing operations fail, and it is never disposed. */
typedef VdStrings*(VD_CALL* VdFn_GetTodayData)(void);
typedef void(VD_CALL* VdFn_ReadChannelData)(int32_t Channel, double Date, VdStrings** List);
typedef void(VD_CALL* VdFn_ReadAllChannelsData)(double Date, VdStrings** List);
typedef void(VD_CALL* VdFn_DisposeData)(VdStrings** List);
typedef void(VD_CALL* VdFn_UpdateDataList)(VdBool Reset);

/* User interface. MsgBox takes and returns the message-box codes below. OpenDlg and SaveDlg
 * set *FileName to the dialog's file name (the chosen one, or the given one after a
 * cancel); that text belongs to the host and stays valid until that dialog runs again. */
typedef void(VD_CALL* VdFn_ShowMsg)(const char* Text);
typedef int32_t(VD_CALL* VdFn_MsgBox)(const char* Text, const char* Caption, int32_t Flags);
typedef void(VD_CALL* VdFn_InitProgress)(int32_t Min, int32_t Max, int32_t Options,
                                         const VdShortString* Caption);
typedef void(VD_CALL* VdFn_DoneProgress)(void);
typedef void(VD_CALL* VdFn_ViewProgress)(int32_t Position, const VdShortString* Text);
typedef void(VD_CALL* VdFn_ProcessMessages)(void);
typedef VdBool(VD_CALL* VdFn_OpenDlg)(const char* Filter, const char* InitialDir, const char** FileName);
typedef VdBool(VD_CALL* VdFn_SaveDlg)(const char* Filter, const char* InitialDir, const char** FileName);
typedef int32_t(VD_CALL* VdFn_GetCurrentRemindTime)(void);

#define VD_PROGRESS_SMOOTH 1    /* InitProgress Options bit 0 */
#define VD_PROGRESS_AUTOCLOSE 2 /* InitProgress Options bit 1 */

#define VD_MB_OK 0x00
#define VD_MB_OKCANCEL 0x01
#define VD_MB_ABORTRETRYIGNORE 0x02
#define VD_MB_YESNOCANCEL 0x03
#define VD_MB_YESNO 0x04
#define VD_MB_RETRYCANCEL 0x05
#define VD_MB_ICONERROR 0x10
#define VD_MB_ICONQUESTION 0x20
#define VD_MB_ICONWARNING 0x30
#define VD_MB_ICONINFORMATION 0x40
#define VD_MB_DEFBUTTON2 0x100
#define VD_MB_DEFBUTTON3 0x200
#define VD_IDOK 1
#define VD_IDCANCEL 2
#define VD_IDABORT 3
#define VD_IDRETRY 4
#define VD_IDIGNORE 5
#define VD_IDYES 6
#define VD_IDNO 7

/* Conversion services. */
typedef void(VD_CALL* VdFn_ConvertMessage)(int32_t Kind, const VdShortString* Text);
typedef void(VD_CALL* VdFn_ConvertStatus)(const VdShortString* Text);
typedef void(VD_CALL* VdFn_ConvertLineParse)(VdShortString* Result, const VdShortString* Line);
typedef VdBool(VD_CALL* VdFn_ConvertIsChannel)(int32_t Channel, int32_t LineIndex, VdStrings* Data);
typedef VdBool(VD_CALL* VdFn_ConvertIsChannel2)(int32_t Channel, int32_t LineIndex, VdStrings* Data);
typedef void(VD_CALL* VdFn_ConvertWriteData)(int32_t Channel, VdStrings* Data);
typedef VdBool(VD_CALL* VdFn_ConvertStdWriteData)(int32_t Channel, int32_t StartLine, VdStrings* Data);
typedef VdBool(VD_CALL* VdFn_ConvertStdWriteData2)(int32_t Channel, int32_t StartLine, VdStrings* Data);
typedef VdBool(VD_CALL* VdFn_ConvertStdWriteData3)(int32_t Channel, int32_t StartLine, VdStrings* Data);
typedef VdBool(VD_CALL* VdFn_ConvertStdWriteData4)(int32_t Channel, int32_t StartLine, VdStrings* Data);
typedef VdBool(VD_CALL* VdFn_ConvertStdWriteData5)(int32_t Channel, int32_t StartLine, VdStrings* Data);
typedef void(VD_CALL* VdFn_ConvertDeleteTags)(VdStrings* Data);
typedef void(VD_CALL* VdFn_ConvertReplaceTag)(VdStrings* Data, const VdShortString* Tag,
                                              const VdShortString* Replacement);
typedef void(VD_CALL* VdFn_ConvertStdDeleteTags)(VdStrings* Data);
typedef void(VD_CALL* VdFn_ConvertWeekDay)(int32_t Day);
typedef VdBool(VD_CALL* VdFn_ConvertGetHTML)(const char* URL, VdStrings* Data);
typedef void(VD_CALL* VdFn_ConvertSuccessSteps)(int32_t Steps);
typedef void(VD_CALL* VdFn_ConvertKOI2WIN)(VdStrings* Data);

/* Kinds of ConvertMessage. */
#define VD_MSG_SUCCESS 0
#define VD_MSG_ERROR 1
#define VD_MSG_WARNING 2
#define VD_MSG_HINT 3
#define VD_MSG_PLAIN 4

/* Every host function, in the host's order: X(Name) for each. */
#define VD_HOST_FUNCTIONS(X) \
  X(GetVersion)              \
  X(GetApplication)          \
  X(GetApplicationHandle)    \
  X(GetPluginMenuItem)       \
  X(GetPluginDLLName)        \
  X(ShowAboutPlugin)         \
  X(GetChannelIndex)         \
  X(GetCurrentChannelIndex)  \
  X(GetChannelsCount)        \
  X(GetChannelName)          \
  X(GetChannelType)          \
  X(UpdateChannels)          \
  X(GetCurrentDataDir)       \
  X(GetCurrentDayOfWeek)     \
  X(GetWeekDate)             \
  X(GetWeekDay)              \
  X(GetWeekDayMonthYear)     \
  X(GetTodayData)            \
  X(ReadChannelData)         \
  X(ReadAllChannelsData)     \
  X(DisposeData)             \
  X(UpdateDataList)          \
  X(ShowMsg)                 \
  X(MsgBox)                  \
  X(InitProgress)            \
  X(DoneProgress)            \
  X(ViewProgress)            \
  X(ProcessMessages)         \
  X(OpenDlg)                 \
  X(SaveDlg)                 \
  X(GetCurrentRemindTime)    \
  X(ConvertMessage)          \
  X(ConvertStatus)           \
  X(ConvertLineParse)        \
  X(ConvertIsChannel)        \
  X(ConvertIsChannel2)       \
  X(ConvertWriteData)        \
  X(ConvertStdWriteData)     \
  X(ConvertStdWriteData2)    \
  X(ConvertStdWriteData3)    \
  X(ConvertStdWriteData4)    \
  X(ConvertStdWriteData5)    \
  X(ConvertDeleteTags)       \
  X(ConvertReplaceTag)       \
  X(ConvertStdDeleteTags)    \
  X(ConvertWeekDay)          \
  X(ConvertGetHTML)          \
  X(ConvertSuccessSteps)     \
  X(ConvertKOI2WIN)

#define VD_HOST_FUNCTION_COUNT 49

/* The names to hand to get_proc. */
#define VD_NAME_GetVersion "GetVersion"
#define VD_NAME_GetApplication "GetApplication"
#define VD_NAME_GetApplicationHandle "GetApplicationHandle"
#define VD_NAME_GetPluginMenuItem "GetPluginMenuItem"
#define VD_NAME_GetPluginDLLName "GetPluginDLLName"
#define VD_NAME_ShowAboutPlugin "ShowAboutPlugin"
#define VD_NAME_GetChannelIndex "GetChannelIndex"
#define VD_NAME_GetCurrentChannelIndex "GetCurrentChannelIndex"
#define VD_NAME_GetChannelsCount "GetChannelsCount"
#define VD_NAME_GetChannelName "GetChannelName"
#define VD_NAME_GetChannelType "GetChannelType"
#define VD_NAME_UpdateChannels "UpdateChannels"
#define VD_NAME_GetCurrentDataDir "GetCurrentDataDir"
#define VD_NAME_GetCurrentDayOfWeek "GetCurrentDayOfWeek"
#define VD_NAME_GetWeekDate "GetWeekDate"
#define VD_NAME_GetWeekDay "GetWeekDay"
#define VD_NAME_GetWeekDayMonthYear "GetWeekDayMonthYear"
#define VD_NAME_GetTodayData "GetTodayData"
#define VD_NAME_ReadChannelData "ReadChannelData"
#define VD_NAME_ReadAllChannelsData "ReadAllChannelsData"
#define VD_NAME_DisposeData "DisposeData"
#define VD_NAME_UpdateDataList "UpdateDataList"
#define VD_NAME_ShowMsg "ShowMsg"
#define VD_NAME_MsgBox "MsgBox"
#define VD_NAME_InitProgress "InitProgress"
#define VD_NAME_DoneProgress "DoneProgress"
#define VD_NAME_ViewProgress "ViewProgress"
#define VD_NAME_ProcessMessages "ProcessMessages"
#define VD_NAME_OpenDlg "OpenDlg"
#define VD_NAME_SaveDlg "SaveDlg"
#define VD_NAME_GetCurrentRemindTime "GetCurrentRemindTime"
#define VD_NAME_ConvertMessage "ConvertMessage"
#define VD_NAME_ConvertStatus "ConvertStatus"
#define VD_NAME_ConvertLineParse "ConvertLineParse"
#define VD_NAME_ConvertIsChannel "ConvertIsChannel"
#define VD_NAME_ConvertIsChannel2 "ConvertIsChannel2"
#define VD_NAME_ConvertWriteData "ConvertWriteData"
#define VD_NAME_ConvertStdWriteData "ConvertStdWriteData"
#define VD_NAME_ConvertStdWriteData2 "ConvertStdWriteData2"
#define VD_NAME_ConvertStdWriteData3 "ConvertStdWriteData3"
#define VD_NAME_ConvertStdWriteData4 "ConvertStdWriteData4"
#define VD_NAME_ConvertStdWriteData5 "ConvertStdWriteData5"
#define VD_NAME_ConvertDeleteTags "ConvertDeleteTags"
#define VD_NAME_ConvertReplaceTag "ConvertReplaceTag"
#define VD_NAME_ConvertStdDeleteTags "ConvertStdDeleteTags"
#define VD_NAME_ConvertWeekDay "ConvertWeekDay"
#define VD_NAME_ConvertGetHTML "ConvertGetHTML"
#define VD_NAME_ConvertSuccessSteps "ConvertSuccessSteps"
#define VD_NAME_ConvertKOI2WIN "ConvertKOI2WIN"

/* ------------------------------------------------------------------------------------------
 * Module entry points
 *
 * The host finds each by name (VD_NAME_*). Entry points that have no value of their own
 * return VdResult: VD_FAILED (or a host error left pending, see VdHost) means that an error
 * ended the entry point. Those with a value give their neutral value on an error (NULL
 * text, false, 0, empty name); no entry point ever lets an exception out.
 * ---------------------------------------------------------------------------------------- */

/* Common to converters and tool plug-ins. OnInit: required; called once per load, after
 * OnGetPluginName, with the module's index in the host's list of loaded modules of its kind
 * and the host record. OnGetPluginName: optional; the text stays valid while the module is
 * loaded (the host copies it at once); NULL counts as empty. */
typedef VdResult(VD_CALL* VdFn_OnInit)(int32_t PluginIndex, const VdHost* HostModule);
typedef const char*(VD_CALL* VdFn_OnGetPluginName)(void);
/* Optional for both kinds: called once just before the module is unloaded. */
typedef VdResult(VD_CALL* VdFn_OnFree)(void);

/* Tool plug-ins (.vdp): OnInit required; OnGetPluginName (without it: no menu items),
 * OnGetAboutPlugin, OnRun, OnStartUp and OnFree optional. A tool plug-in's menu picture is
 * its bitmap "MainBmp" (see the bitmap table). */
typedef const char*(VD_CALL* VdFn_OnGetAboutPlugin)(void);
typedef VdResult(VD_CALL* VdFn_OnRun)(void);
typedef VdResult(VD_CALL* VdFn_OnStartUp)(void);

/* Listing converters (.vdc): OnInit required; OnConvertGetInfo required to be listed; the
 * others optional. */
typedef VdResult(VD_CALL* VdFn_OnConvertBreak)(void);
typedef VdResult(VD_CALL* VdFn_OnConvertGetData)(VdStrings* Data, int32_t Mode, int32_t Days);
typedef VdBool(VD_CALL* VdFn_OnConvertEnableMode)(int32_t Mode);

/* The converter information record: packed, 881 bytes, owned by the host, filled by the
 * converter. Before the call the host sets the six length bytes to 0 and nothing else; a
 * converter writes only the fields it wants (VD_SHORT_SET). */
#pragma pack(push, 1)
typedef struct TConvertInfo {
  VdShortString50 Name;
  VdShortString Description;
  VdShortString10 Version;
  VdShortString50 Author;
  VdShortString InfoFile;
  VdShortString IniFile;
} TConvertInfo;
#pragma pack(pop)

VD_STATIC_ASSERT(offsetof(TConvertInfo, Name) == 0, "TConvertInfo layout");
VD_STATIC_ASSERT(offsetof(TConvertInfo, Description) == 51, "TConvertInfo layout");
VD_STATIC_ASSERT(offsetof(TConvertInfo, Version) == 307, "TConvertInfo layout");
VD_STATIC_ASSERT(offsetof(TConvertInfo, Author) == 318, "TConvertInfo layout");
VD_STATIC_ASSERT(offsetof(TConvertInfo, InfoFile) == 369, "TConvertInfo layout");
VD_STATIC_ASSERT(offsetof(TConvertInfo, IniFile) == 625, "TConvertInfo layout");
VD_STATIC_ASSERT(sizeof(TConvertInfo) == 881, "TConvertInfo layout");

typedef VdResult(VD_CALL* VdFn_OnConvertGetInfo)(TConvertInfo* Info);

/* Source modes (Mode of OnConvertGetData and OnConvertEnableMode) and the days mask. */
#define VD_MODE_NONE 0
#define VD_MODE_INTERNET 1
#define VD_MODE_LOCAL_FILE 2
#define VD_MODE_CLIPBOARD 3
#define VD_DAYS_WEEK 0x7F       /* bits 0..6: Monday..Sunday */
#define VD_DAYS_PLAIN_TEXT 0x80 /* the local file is plain text, not a web page */

/* Image libraries (.vdl): for each kind of picture offered, a count and a name function.
 * A library offers a kind when it exports that kind's count function. IDs run from 1 to the
 * count; any other ID gives the empty name. Each name is the name of a bitmap in the same
 * module's bitmap table. */
typedef int32_t(VD_CALL* VdFn_GetCountImages)(void);
typedef void(VD_CALL* VdFn_GetImage)(VdShortString* Result, int32_t ID);

/* ------------------------------------------------------------------------------------------
 * The bitmap table
 *
 * A module that holds bitmaps (a tool plug-in's "MainBmp", an image library's pictures)
 * exports one table of whole .bmp files, ended by an entry whose name is NULL. Names are
 * looked up ignoring ASCII letter case. The bytes stay valid while the module is loaded.
 * vidorra_embed_bitmaps writes this table and its export.
 * ---------------------------------------------------------------------------------------- */
typedef struct VdBitmapEntry {
  const char* name;
  const unsigned char* bytes;
  size_t size;
} VdBitmapEntry;

typedef const VdBitmapEntry*(VD_CALL* VdFn_VdGetBitmapTable)(void);

/* Names of every module export. */
#define VD_NAME_VdModuleApiVersion "VdModuleApiVersion"
#define VD_NAME_VdGetBitmapTable "VdGetBitmapTable"
#define VD_NAME_OnInit "OnInit"
#define VD_NAME_OnGetPluginName "OnGetPluginName"
#define VD_NAME_OnFree "OnFree"
#define VD_NAME_OnGetAboutPlugin "OnGetAboutPlugin"
#define VD_NAME_OnRun "OnRun"
#define VD_NAME_OnStartUp "OnStartUp"
#define VD_NAME_OnConvertBreak "OnConvertBreak"
#define VD_NAME_OnConvertGetData "OnConvertGetData"
#define VD_NAME_OnConvertEnableMode "OnConvertEnableMode"
#define VD_NAME_OnConvertGetInfo "OnConvertGetInfo"
#define VD_NAME_GetCountChannelImages "GetCountChannelImages"
#define VD_NAME_GetChannelImage "GetChannelImage"
#define VD_NAME_GetCountCategImages "GetCountCategImages"
#define VD_NAME_GetCategImage "GetCategImage"
#define VD_NAME_GetCountMacrosImages "GetCountMacrosImages"
#define VD_NAME_GetMacrosImage "GetMacrosImage"

/* The bitmap a tool plug-in's menu items show. */
#define VD_BITMAP_MAIN "MainBmp"

/* Inside a module build (vidorra_add_module defines VD_BUILDING_MODULE) every entry point is
 * declared here, so a definition whose signature strays from the contract does not compile.
 * A module defines only the entry points it offers. */
#ifdef VD_BUILDING_MODULE
VD_EXPORT uint32_t VD_CALL VdModuleApiVersion(void);
VD_EXPORT const VdBitmapEntry* VD_CALL VdGetBitmapTable(void);
VD_EXPORT VdResult VD_CALL OnInit(int32_t PluginIndex, const VdHost* HostModule);
VD_EXPORT const char* VD_CALL OnGetPluginName(void);
VD_EXPORT VdResult VD_CALL OnFree(void);
VD_EXPORT const char* VD_CALL OnGetAboutPlugin(void);
VD_EXPORT VdResult VD_CALL OnRun(void);
VD_EXPORT VdResult VD_CALL OnStartUp(void);
VD_EXPORT VdResult VD_CALL OnConvertBreak(void);
VD_EXPORT VdResult VD_CALL OnConvertGetData(VdStrings* Data, int32_t Mode, int32_t Days);
VD_EXPORT VdBool VD_CALL OnConvertEnableMode(int32_t Mode);
VD_EXPORT VdResult VD_CALL OnConvertGetInfo(TConvertInfo* Info);
VD_EXPORT int32_t VD_CALL GetCountChannelImages(void);
VD_EXPORT void VD_CALL GetChannelImage(VdShortString* Result, int32_t ID);
VD_EXPORT int32_t VD_CALL GetCountCategImages(void);
VD_EXPORT void VD_CALL GetCategImage(VdShortString* Result, int32_t ID);
VD_EXPORT int32_t VD_CALL GetCountMacrosImages(void);
VD_EXPORT void VD_CALL GetMacrosImage(VdShortString* Result, int32_t ID);
#endif

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif
