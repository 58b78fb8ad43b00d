# vidorra_add_module(<target> SUFFIX <.vdc|.vdp|.vdl> OUTPUT_DIR <dir> [OUTPUT_NAME <name>] SOURCES ...)
# A plug-in module: an ELF shared object with the module suffix, hidden visibility and no
# undefined symbols, linking neither Qt nor the host.
function(vidorra_add_module target)
  cmake_parse_arguments(M "" "SUFFIX;OUTPUT_DIR;OUTPUT_NAME" "SOURCES" ${ARGN})
  add_library(${target} MODULE ${M_SOURCES})
  target_link_libraries(${target} PRIVATE CommonConfig vidsdk)
  if(NOT M_OUTPUT_NAME)
    set(M_OUTPUT_NAME ${target})
  endif()
  set_target_properties(${target} PROPERTIES
    PREFIX ""
    SUFFIX ${M_SUFFIX}
    OUTPUT_NAME ${M_OUTPUT_NAME}
    LIBRARY_OUTPUT_DIRECTORY ${M_OUTPUT_DIR}
    C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
  target_link_options(${target} PRIVATE -Wl,--no-undefined)
endfunction()

# vidorra_embed_bitmaps(<target> NAMES n1 n2 ... FILES f1 f2 ...)
# Embeds whole .bmp files into a module as one exported table {NAME, bytes, size}.
function(vidorra_embed_bitmaps target)
  cmake_parse_arguments(E "" "" "NAMES;FILES" ${ARGN})
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_bitmaps.c)
  set(args)
  list(LENGTH E_NAMES n)
  math(EXPR last "${n} - 1")
  foreach(i RANGE ${last})
    list(GET E_NAMES ${i} nm)
    list(GET E_FILES ${i} f)
    get_filename_component(f ${f} ABSOLUTE)
    list(APPEND args "${nm}=${f}")
  endforeach()
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DOUT=${out} "-DENTRIES=${args}" -P ${PROJECT_SOURCE_DIR}/cmake/EmbedBitmaps.cmake
    DEPENDS ${E_FILES} ${PROJECT_SOURCE_DIR}/cmake/EmbedBitmaps.cmake
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
endfunction()

# vidorra_add_test_dir(<name> LIBS ... [GUI])
# One test program per folder of tests/: every *.cpp in the folder, GoogleTest, discovered by CTest.
function(vidorra_add_test_dir name)
  cmake_parse_arguments(T "GUI" "" "LIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE CommonConfig ${T_LIBS} vidtestsupport GTest::gtest GTest::gmock)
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
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 120
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "${env}" TIMEOUT 300)
endfunction()
