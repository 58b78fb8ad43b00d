# Writes the C source of a module's bitmap table: each whole .bmp file as a byte array and one
# exported lookup table ending with a NULL name (see VdGetBitmapTable in sdk/vidorra_sdk.h).
#   cmake -DOUT=<file.c> -DLIST=<listing> -P EmbedBitmaps.cmake
# The listing holds one "NAME|path" line per bitmap: the name up to the first "|" in the
# program's code page (Windows-1251), the path as the file system spells it, a relative path
# being relative to the listing's own folder. vidorra_embed_bitmaps writes it from NAMES and
# FILES; Glyphbind writes it as resrc.lst.
cmake_minimum_required(VERSION 3.25)
if(NOT OUT OR NOT LIST)
  message(FATAL_ERROR "EmbedBitmaps.cmake needs -DOUT=<file.c> and -DLIST=<listing>")
endif()

get_filename_component(base "${LIST}" ABSOLUTE)
get_filename_component(base "${base}" DIRECTORY)
# Read whole and cut by hand: file(STRINGS) drops bytes beyond ASCII, and a CMake list would
# take ";" and "[" in names and paths for its own syntax.
file(READ "${LIST}" text)
set(body "/* Generated from the module's bitmap files; do not edit. */\n#include <stddef.h>\n\n#include \"vidorra_sdk.h\"\n\n")
set(table "")
set(byte "0x[0-9a-f][0-9a-f],")
string(REPEAT "${byte}" 16 row)
# The upper-cased names so far, each between line breaks: the host finds a bitmap by its name
# ignoring letter case, so a second bitmap of the same name could never be found.
set(seen "\n")
set(i 0)
while(NOT text STREQUAL "")
  string(FIND "${text}" "\n" eol)
  if(eol LESS 0)
    set(line "${text}")
    set(text "")
  else()
    string(SUBSTRING "${text}" 0 ${eol} line)
    math(EXPR next "${eol} + 1")
    string(SUBSTRING "${text}" ${next} -1 text)
  endif()
  string(REGEX REPLACE "\r$" "" line "${line}")
  if(line STREQUAL "")
    continue()
  endif()
  string(FIND "${line}" "|" bar)
  if(bar LESS 1)
    message(FATAL_ERROR "EmbedBitmaps.cmake: malformed line '${line}' in ${LIST}")
  endif()
  string(SUBSTRING "${line}" 0 ${bar} name)
  math(EXPR p "${bar} + 1")
  string(SUBSTRING "${line}" ${p} -1 path)
  if(NOT IS_ABSOLUTE "${path}")
    set(path "${base}/${path}")
  endif()
  string(TOUPPER "${name}" key)
  string(FIND "${seen}" "\n${key}\n" again)
  if(NOT again LESS 0)
    message(FATAL_ERROR "EmbedBitmaps.cmake: the bitmap name '${name}' is given twice in ${LIST} (names ignore case)")
  endif()
  string(APPEND seen "${key}\n")
  if(NOT EXISTS "${path}" OR IS_DIRECTORY "${path}")
    message(FATAL_ERROR "EmbedBitmaps.cmake: bitmap file '${path}' (${name}) does not exist")
  endif()
  file(READ "${path}" hex HEX)
  string(LENGTH "${hex}" hl)
  math(EXPR size "${hl} / 2")
  # Catches a wrong file early; the program itself treats an unreadable bitmap as missing.
  if(size LESS 2 OR NOT hex MATCHES "^424d")
    message(FATAL_ERROR "EmbedBitmaps.cmake: '${path}' (${name}) is not a .bmp file")
  endif()
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," hex "${hex}")
  string(REGEX REPLACE "(${row})" "\\1\n  " hex "${hex}")
  # A plain name is written as it is, any other byte by byte, so neither quotes nor letters
  # beyond ASCII reach the compiler as text.
  if(name MATCHES "^[A-Za-z0-9_. -]+$")
    set(literal "${name}")
    set(label "${name}")
  else()
    string(HEX "${name}" literal)
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" literal "${literal}")
    set(label "bitmap ${i}")
  endif()
  string(APPEND body "/* ${label} */\nstatic const unsigned char vd_bitmap_${i}[${size}] = {\n  ${hex}\n};\n")
  string(APPEND table "  {\"${literal}\", vd_bitmap_${i}, ${size}},\n")
  math(EXPR i "${i} + 1")
endwhile()
string(APPEND body "\nstatic const VdBitmapEntry vd_bitmap_table[] = {\n${table}  {NULL, NULL, 0},\n};\n\n")
string(APPEND body "VD_EXPORT const VdBitmapEntry* VD_CALL VdGetBitmapTable(void) { return vd_bitmap_table; }\n")

# Written only when the text changes, so an unchanged module is not rebuilt.
file(WRITE "${OUT}.tmp" "${body}")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
