# One place for the language standard, warnings and Qt strictness that every target shares.
add_library(CommonConfig INTERFACE)
target_compile_features(CommonConfig INTERFACE cxx_std_20)
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

target_compile_options(CommonConfig INTERFACE -Wall -Wextra -Wpedantic)
# g++ 12 at -O3 reports std::string concatenations as overlapping copies (a known false
# -Wrestrict); it would make Release builds fail under -Werror.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(CommonConfig INTERFACE -Wno-restrict)
endif()
if(VIDORRA_WERROR)
  target_compile_options(CommonConfig INTERFACE -Werror)
endif()
target_compile_definitions(CommonConfig INTERFACE
  QT_NO_CAST_FROM_ASCII
  QT_NO_CAST_TO_ASCII
  QT_NO_CAST_FROM_BYTEARRAY
  QT_NO_URL_CAST_FROM_STRING
  QT_USE_QSTRINGBUILDER
  QT_NO_FOREACH
  QT_NO_KEYWORDS
  QT_STRICT_ITERATORS
  QT_DISABLE_DEPRECATED_UP_TO=0x060400
)

# Test programs set VIDORRA_TEST_CODE (vidorra_add_test_dir). What they test is the libraries,
# built as the program is; their own code needs no -O2 and only line tables for debugging,
# which compiles in about three quarters of the time.
set(_test_code "$<BOOL:$<TARGET_PROPERTY:VIDORRA_TEST_CODE>>")
if(NOT VIDORRA_SANITIZE)
  target_compile_options(CommonConfig INTERFACE
    "$<$<AND:$<CONFIG:RelWithDebInfo>,${_test_code}>:-O1;-g1>")
endif()

if(VIDORRA_SANITIZE)
  set(_san -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_compile_options(CommonConfig INTERFACE ${_san})
  target_link_options(CommonConfig INTERFACE ${_san})
  # The sanitizer build exists to run the tests: -O1 is what the sanitizers are meant for and
  # compiles in about half the time of -O2, and line tables are all a report needs. The tests'
  # own code is compiled unoptimised, in half the time again; it is still fully instrumented.
  target_compile_options(CommonConfig INTERFACE
    "$<$<CONFIG:RelWithDebInfo>:$<IF:${_test_code},-O0,-O1>;-g1>")
  # Plug-in modules are linked with --no-undefined; the sanitizer runtime is provided by the host.
  set(VIDORRA_SANITIZE_FLAGS ${_san} CACHE INTERNAL "")
endif()

# lld links the many test programs and modules in a fraction of the time of the default linker.
if(VIDORRA_LLD)
  include(CheckLinkerFlag)
  check_linker_flag(CXX -fuse-ld=lld VIDORRA_HAVE_LLD)
  if(VIDORRA_HAVE_LLD)
    target_link_options(CommonConfig INTERFACE -fuse-ld=lld)
  endif()
endif()
