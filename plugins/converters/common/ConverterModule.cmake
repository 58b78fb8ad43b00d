# vidorra_add_converter(<Name> SOURCES ...)
# A listing converter <Name>.vdc in the default data package, linked with the shared
# converter routines and given the shared entry points (the module defines conv::ThisConverter), with its description files/<Name>.rtf (always the current one) and
# its settings file files/<Name>.cfg for the user to edit (put there once, never
# overwritten). The program target depends on all of it.
function(vidorra_add_converter name)
  cmake_parse_arguments(C "" "" "SOURCES" ${ARGN})
  if(NOT C_SOURCES)
    message(FATAL_ERROR "vidorra_add_converter(${name}): no SOURCES")
  endif()
  vidorra_add_module(${name} SUFFIX .vdc OUTPUT_DIR ${VIDORRA_DATA_DEFAULT}
    SOURCES ${C_SOURCES} ${PROJECT_SOURCE_DIR}/plugins/converters/common/ConverterExports.cpp)
  target_link_libraries(${name} PRIVATE vidconvcommon)

  string(TOLOWER ${name} lower)
  set(src ${CMAKE_CURRENT_SOURCE_DIR}/files)
  set(rtf ${VIDORRA_DATA_DEFAULT}/${name}.rtf)
  add_custom_command(OUTPUT ${rtf}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VIDORRA_DATA_DEFAULT}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${src}/${name}.rtf ${rtf}
    DEPENDS ${src}/${name}.rtf
    COMMENT "Copying the ${name} description"
    VERBATIM)
  add_custom_target(${lower}_files ALL
    COMMAND ${CMAKE_COMMAND} -DSRC=${src}/${name}.cfg -DDST=${VIDORRA_DATA_DEFAULT}/${name}.cfg
            -P ${PROJECT_SOURCE_DIR}/plugins/converters/common/CopyIfMissing.cmake
    DEPENDS ${rtf}
    VERBATIM)
  add_dependencies(program ${name} ${lower}_files)
endfunction()
