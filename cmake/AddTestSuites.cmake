# Read by CTest before it runs anything: registers one CTest test per GoogleTest suite of a test
# program, running that suite's tests in one process.
#
# A test per process paid the start of the program (the sanitizer runtime, Qt and its fonts)
# once for every test, which cost more than running the tests themselves; a process per suite
# keeps the reports and the parallelism by suite. A failing suite's output names the tests
# that failed; one test alone is run as `<program> --gtest_filter=Suite.Test`.
#
# Expects EXE (the test program), PROGRAM (its short name), WORKDIR, ENV (a list of
# VAR=value), TIMEOUT and CMAKE (the cmake program), set by the file that includes this one.

if(NOT EXISTS "${EXE}")
  add_test("${PROGRAM}_NOT_BUILT" "${PROGRAM}_NOT_BUILT")
  return()
endif()

# Listing needs no display, but a GUI test program makes its application object first.
set(_saved_platform "$ENV{QT_QPA_PLATFORM}")
set(ENV{QT_QPA_PLATFORM} offscreen)
execute_process(COMMAND "${EXE}" --gtest_list_tests
  WORKING_DIRECTORY "${WORKDIR}"
  OUTPUT_VARIABLE _listing
  ERROR_VARIABLE _errors
  RESULT_VARIABLE _result
  TIMEOUT 120)
set(ENV{QT_QPA_PLATFORM} "${_saved_platform}")

if(NOT _result EQUAL 0)
  # A program that cannot even list its tests is one failing test, with its own words.
  string(REPLACE ";" "," _why "${_result}: ${_errors}")
  add_test("${PROGRAM}_CANNOT_LIST" "${CMAKE}" -E echo "${EXE} --gtest_list_tests failed (${_why})")
  set_tests_properties("${PROGRAM}_CANNOT_LIST" PROPERTIES WILL_FAIL ON)
  return()
endif()

# Only a suite whose every test was skipped, and none failed, counts as skipped: GoogleTest then
# ends its report with the list of skipped tests (a failure would be listed after it). CTest
# takes a matched skip over the exit code, so the pattern must not match anything else.
set(_all_skipped "\\[  PASSED  \\] 0 tests\\.\n\\[  SKIPPED \\] [0-9]+ tests?, listed below:\n(\\[  SKIPPED \\] [^\n]*\n)*$")

string(REPLACE "\n" ";" _lines "${_listing}")
foreach(_line IN LISTS _lines)
  # Suite lines start in the first column: "Suite." or "Prefix/Suite/0.  # TypeParam = ...".
  if(_line MATCHES "^([^ #][^ ]*)\\.")
    set(_suite "${CMAKE_MATCH_1}")
    set(_name "${PROGRAM}/${_suite}")
    add_test("${_name}" "${EXE}" "--gtest_filter=${_suite}.*")
    set_tests_properties("${_name}" PROPERTIES
      WORKING_DIRECTORY "${WORKDIR}"
      ENVIRONMENT "${ENV}"
      TIMEOUT "${TIMEOUT}"
      SKIP_REGULAR_EXPRESSION "${_all_skipped}")
  endif()
endforeach()
