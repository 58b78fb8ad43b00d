# Runs Glyphbind as a build step in the current folder (vidorra_glyphbind_library):
#   cmake -DGLYPHBIND=<program> -DLIBNAME=<name> -DFOLDERS=<ch:cat:mac> -P RunGlyphbind.cmake
# Glyphbind ends with 0 whatever happened and says what went wrong only on its console, so
# its console is read here: quiet when all went well, the build stopped when nothing usable
# was written. The old sources go first, so a failed write cannot leave them to be built.
cmake_minimum_required(VERSION 3.25)
if(NOT GLYPHBIND OR NOT LIBNAME)
  message(FATAL_ERROR "RunGlyphbind.cmake needs -DGLYPHBIND=<program> -DLIBNAME=<name> -DFOLDERS=<folders>")
endif()
file(REMOVE "${LIBNAME}.c" resrc.lst)
execute_process(COMMAND "${GLYPHBIND}" "${LIBNAME}" "${FOLDERS}"
  OUTPUT_VARIABLE console ERROR_VARIABLE console RESULT_VARIABLE code)
if(NOT code EQUAL 0 OR console MATCHES "Error Write!" OR NOT EXISTS "${LIBNAME}.c" OR NOT EXISTS resrc.lst)
  message(FATAL_ERROR "Glyphbind did not write the sources of ${LIBNAME} (exit code ${code}):\n${console}")
endif()
if(console MATCHES "ERROR:")
  message(WARNING "Glyphbind found no bitmaps in a folder of ${LIBNAME}:\n${console}")
endif()
