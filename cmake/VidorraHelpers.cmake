# vidorra_add_module(<target> SUFFIX <.vdc|.vdp|.vdl> OUTPUT_DIR <dir> [OUTPUT_NAME <name>]
#                    [NO_API_VERSION] SOURCES ...)
# A plug-in module: an ELF shared object named <name><suffix> in <dir>, built with hidden
# visibility and no undefined symbols, linking neither Qt nor the host. It exports only the
# module entry points (sdk/vidorra_module.map), and the API version export is compiled in
# unless NO_API_VERSION is given (only for modules that must declare another version).
function(vidorra_add_module target)
  cmake_parse_arguments(M "NO_API_VERSION" "SUFFIX;OUTPUT_DIR;OUTPUT_NAME" "SOURCES" ${ARGN})
  if(NOT M_SUFFIX MATCHES "^\\.(vdc|vdp|vdl)$")
    message(FATAL_ERROR "vidorra_add_module(${target}): SUFFIX must be .vdc, .vdp or .vdl, not '${M_SUFFIX}'")
  endif()
  if(NOT M_OUTPUT_DIR)
    message(FATAL_ERROR "vidorra_add_module(${target}): OUTPUT_DIR is required")
  endif()
  if(NOT M_SOURCES)
    message(FATAL_ERROR "vidorra_add_module(${target}): no SOURCES")
  endif()
  if(M_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "vidorra_add_module(${target}): unknown arguments ${M_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT M_OUTPUT_NAME)
    set(M_OUTPUT_NAME ${target})
  endif()

  set(sdk_dir ${PROJECT_SOURCE_DIR}/sdk)
  add_library(${target} MODULE ${M_SOURCES})
  if(NOT M_NO_API_VERSION)
    target_sources(${target} PRIVATE ${sdk_dir}/vidorra_module_version.c)
  endif()
  target_link_libraries(${target} PRIVATE CommonConfig vidsdk)
  target_compile_definitions(${target} PRIVATE VD_BUILDING_MODULE)
  set_target_properties(${target} PROPERTIES
    PREFIX ""
    SUFFIX ${M_SUFFIX}
    OUTPUT_NAME ${M_OUTPUT_NAME}
    LIBRARY_OUTPUT_DIRECTORY ${M_OUTPUT_DIR}
    C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    LINK_DEPENDS ${sdk_dir}/vidorra_module.map
    AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
  target_link_options(${target} PRIVATE "LINKER:--version-script=${sdk_dir}/vidorra_module.map")
  # Every symbol must be resolved inside the module or by the libraries it names. Clang
  # leaves the sanitizer runtime to the executable that loads the module, so under
  # VIDORRA_SANITIZE that one case is linked without the check.
  if(NOT (VIDORRA_SANITIZE AND CMAKE_CXX_COMPILER_ID MATCHES "Clang"))
    target_link_options(${target} PRIVATE "LINKER:--no-undefined")
  endif()
endfunction()

# vidorra_write_if_changed(<file> <text>)
# Writes the text at configure time, leaving the file untouched when it holds that text
# already, so nothing that depends on it is rebuilt for nothing.
function(vidorra_write_if_changed file text)
  file(WRITE ${file}.tmp "${text}")
  file(COPY_FILE ${file}.tmp ${file} ONLY_IF_DIFFERENT)
  file(REMOVE ${file}.tmp)
endfunction()

# vidorra_embed_bitmaps(<target> NAMES n1 n2 ... FILES f1 f2 ...)
# vidorra_embed_bitmaps(<target> LISTING <file> DEPENDS f1 f2 ...)
# Embeds whole .bmp files into a module as its one exported bitmap table {NAME, bytes, size}
# (VdGetBitmapTable), built by cmake/EmbedBitmaps.cmake from a listing of "NAME|path" lines.
# The first form writes that listing from NAMES and FILES; the second takes one that a build
# step writes (Glyphbind's resrc.lst), DEPENDS naming the bitmap files it lists. The host
# matches names ignoring case, so two names that differ only in case are refused; a module
# has one table, so the function is called once per module.
function(vidorra_embed_bitmaps target)
  cmake_parse_arguments(E "" "LISTING" "NAMES;FILES;DEPENDS" ${ARGN})
  get_target_property(done ${target} VIDORRA_BITMAP_TABLE)
  if(done)
    message(FATAL_ERROR "vidorra_embed_bitmaps(${target}): a module has only one bitmap table")
  endif()
  set_target_properties(${target} PROPERTIES VIDORRA_BITMAP_TABLE ON)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_bitmaps.c)

  if(E_LISTING)
    if(E_NAMES OR E_FILES)
      message(FATAL_ERROR "vidorra_embed_bitmaps(${target}): give either LISTING or NAMES and FILES")
    endif()
    set(listfile ${E_LISTING})
    set(files ${E_DEPENDS})
  else()
    list(LENGTH E_NAMES n)
    list(LENGTH E_FILES nf)
    if(n EQUAL 0 OR NOT n EQUAL nf)
      message(FATAL_ERROR "vidorra_embed_bitmaps(${target}): give as many NAMES as FILES (${n} names, ${nf} files)")
    endif()
    set(listfile ${CMAKE_CURRENT_BINARY_DIR}/${target}_bitmaps.list)
    set(entries "")
    set(files "")
    math(EXPR last "${n} - 1")
    foreach(i RANGE ${last})
      list(GET E_NAMES ${i} nm)
      list(GET E_FILES ${i} f)
      if(NOT nm MATCHES "^[A-Za-z0-9_.-]+$")
        message(FATAL_ERROR "vidorra_embed_bitmaps(${target}): bitmap name '${nm}' may hold only letters, digits, '_', '.' and '-'")
      endif()
      get_filename_component(f "${f}" ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
      if(f MATCHES "[|\n]")
        message(FATAL_ERROR "vidorra_embed_bitmaps(${target}): unusable file path '${f}'")
      endif()
      list(APPEND files "${f}")
      string(APPEND entries "${nm}|${f}\n")
    endforeach()
    vidorra_write_if_changed(${listfile} "${entries}")
  endif()

  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DOUT=${out} -DLIST=${listfile} -P ${PROJECT_SOURCE_DIR}/cmake/EmbedBitmaps.cmake
    DEPENDS ${files} ${listfile} ${PROJECT_SOURCE_DIR}/cmake/EmbedBitmaps.cmake
    COMMENT "Embedding the bitmaps of ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
endfunction()

# vidorra_glyphbind_library(<target> NAME <name> OUTPUT_DIR <dir>
#                           [CHANNELS <folder>] [CATEGORIES <folder>] [MACROS <folder>])
# An image library <dir>/<name>.vdl made the way a developer makes one by hand: Glyphbind,
# run at build time over the bitmap folders, writes <name>.c and its bitmap listing, and the
# module is built from the one and embeds the other. A bitmap added to or removed from a
# folder, or a changed Glyphbind, writes the sources again.
function(vidorra_glyphbind_library target)
  cmake_parse_arguments(G "" "NAME;OUTPUT_DIR;CHANNELS;CATEGORIES;MACROS" "" ${ARGN})
  if(NOT G_NAME OR NOT G_OUTPUT_DIR)
    message(FATAL_ERROR "vidorra_glyphbind_library(${target}): NAME and OUTPUT_DIR are required")
  endif()
  if(G_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "vidorra_glyphbind_library(${target}): unknown arguments ${G_UNPARSED_ARGUMENTS}")
  endif()
  set(work ${CMAKE_CURRENT_BINARY_DIR}/${target}_sources)
  file(MAKE_DIRECTORY ${work})
  # Glyphbind takes its folders separated by ":", so they are handed over relative to the
  # folder it writes into, where no ":" of an absolute path can get in the way.
  set(folders "")
  set(bitmaps "")
  foreach(kind CHANNELS CATEGORIES MACROS)
    set(rel "")
    if(G_${kind})
      get_filename_component(folder "${G_${kind}}" ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
      file(RELATIVE_PATH rel ${work} ${folder})
      if(rel MATCHES ":" OR rel STREQUAL "")
        message(FATAL_ERROR "vidorra_glyphbind_library(${target}): cannot hand '${folder}' to Glyphbind")
      endif()
      file(GLOB entries CONFIGURE_DEPENDS ${folder}/*)
      foreach(entry IN LISTS entries)
        if(entry MATCHES "\\.[bB][mM][pP]$" AND NOT IS_DIRECTORY ${entry})
          list(APPEND bitmaps ${entry})
        endif()
      endforeach()
    endif()
    if(kind STREQUAL "CHANNELS")
      set(folders "${rel}")
    else()
      string(APPEND folders ":${rel}")
    endif()
  endforeach()

  # A removed bitmap leaves no file to be newer than the sources; the list of the folders'
  # bitmaps, rewritten only when it changes, is.
  set(bitmap_set ${work}/bitmaps.txt)
  list(JOIN bitmaps "\n" text)
  vidorra_write_if_changed(${bitmap_set} "${folders}\n${text}\n")

  set(source ${work}/${G_NAME}.c)
  set(listing ${work}/resrc.lst)
  add_custom_command(OUTPUT ${source} ${listing}
    COMMAND ${CMAKE_COMMAND} -DGLYPHBIND=$<TARGET_FILE:Glyphbind> -DLIBNAME=${G_NAME} -DFOLDERS=${folders}
            -P ${PROJECT_SOURCE_DIR}/cmake/RunGlyphbind.cmake
    WORKING_DIRECTORY ${work}
    DEPENDS Glyphbind ${bitmaps} ${bitmap_set} ${PROJECT_SOURCE_DIR}/cmake/RunGlyphbind.cmake
    COMMENT "Writing the sources of ${G_NAME}.vdl with Glyphbind"
    VERBATIM)
  vidorra_add_module(${target} SUFFIX .vdl OUTPUT_DIR ${G_OUTPUT_DIR} OUTPUT_NAME ${G_NAME} SOURCES ${source})
  vidorra_embed_bitmaps(${target} LISTING ${listing} DEPENDS ${bitmaps})
endfunction()

# vidorra_precompile_headers(<target> [GTEST])
# Compiles the headers that most of the target's sources include (cmake/Precompiled.h: the
# standard library, and Qt as far as the target links it) once for the target instead of once
# per source; GTEST adds GoogleTest. For libraries and programs with several Qt sources; a
# target of one or two sources gains nothing. VIDORRA_PRECOMPILE switches it everywhere (off
# by default with g++ 12, see CMakeLists.txt; off also finds a source that forgot an include).
function(vidorra_precompile_headers target)
  cmake_parse_arguments(P "GTEST" "" "" ${ARGN})
  if(NOT VIDORRA_PRECOMPILE)
    return()
  endif()
  set(headers ${PROJECT_SOURCE_DIR}/cmake/Precompiled.h)
  if(P_GTEST)
    list(APPEND headers <gtest/gtest.h>)
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

# vidorra_build_cheaply(<target>)
# Test programs are compiled with less optimisation and only line tables for debugging
# (cmake/CommonConfig.cmake), and precompile their common headers and GoogleTest.
function(vidorra_build_cheaply target)
  set_target_properties(${target} PROPERTIES VIDORRA_TEST_CODE ON)
  vidorra_precompile_headers(${target} GTEST)
endfunction()

# vidorra_compile_together(<target> [batch size])
# The target's sources compiled a few at a time as one unit (a unity build): the Qt, standard
# and GoogleTest headers, which cost more than most of our files themselves, are parsed once
# per batch instead of once per file. A name local to one file (an unnamed namespace, a
# static) must therefore not repeat another file's in the same target.
function(vidorra_compile_together target)
  set(batch 8)
  if(ARGC GREATER 1)
    set(batch ${ARGV1})
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${batch})
  # A class of one file using a type of that file's unnamed namespace is fine on its own; in a
  # batch g++ takes the earlier files for headers and warns about it.
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endfunction()

# vidorra_add_test_dir(<name> LIBS ... [GUI])
# One test program per folder of tests/: every *.cpp in the folder, GoogleTest; CTest runs it
# a suite at a time.
function(vidorra_add_test_dir name)
  cmake_parse_arguments(T "GUI" "" "LIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE CommonConfig ${T_LIBS} vidtestsupport GTest::gtest GTest::gmock)
  vidorra_build_cheaply(${name})
  vidorra_compile_together(${name} 6)
  if(T_GUI)
    target_link_libraries(${name} PRIVATE vidtestsupport_gui)
  else()
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  target_compile_definitions(${name} PRIVATE
    VIDORRA_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    VIDORRA_BINARY_DIR="${PROJECT_BINARY_DIR}"
    VIDORRA_PROGRAM_DIR="${VIDORRA_PROGRAM_DIR}")
  set(env "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8")
  if(T_GUI)
    # Qt keeps some allocations for the life of the process (fonts, platform plug-in);
    # leak checking stays on for every test that does not start Qt's GUI.
    list(APPEND env "ASAN_OPTIONS=detect_leaks=0")
  endif()
  # One CTest test per GoogleTest suite, found when CTest starts (cmake/AddTestSuites.cmake).
  # Its time-out is the last bound of a hang, far above a suite's run on a loaded machine; a
  # wait inside a test gives up before it (kHangLimit, tests/support/HangGuard.h).
  set(timeout 600)
  if(VIDORRA_SANITIZE)
    set(timeout 900)
  endif()
  string(REGEX REPLACE "_tests$" "" short ${name})
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake)
  file(GENERATE OUTPUT ${include_file} CONTENT
"set(EXE [==[$<TARGET_FILE:${name}>]==])
set(PROGRAM [==[${short}]==])
set(WORKDIR [==[${CMAKE_CURRENT_BINARY_DIR}]==])
set(ENV [==[${env}]==])
set(TIMEOUT ${timeout})
set(CMAKE [==[${CMAKE_COMMAND}]==])
include([==[${PROJECT_SOURCE_DIR}/cmake/AddTestSuites.cmake]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

# vidorra_add_subdirectories([EXCEPT name ...])
# Adds every sub-folder of the current folder that has a CMakeLists.txt, in name order, so a
# new module or test folder needs no edit here.
function(vidorra_add_subdirectories)
  cmake_parse_arguments(S "" "" "EXCEPT" ${ARGN})
  file(GLOB subdirs LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(d ${subdirs})
    get_filename_component(name ${d} NAME)
    if(IS_DIRECTORY ${d} AND EXISTS ${d}/CMakeLists.txt AND NOT name IN_LIST S_EXCEPT)
      add_subdirectory(${d})
    endif()
  endforeach()
endfunction()
