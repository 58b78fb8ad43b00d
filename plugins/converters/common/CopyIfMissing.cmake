# cmake -DSRC=<file> -DDST=<file> -P CopyIfMissing.cmake
# Puts a file the user is meant to edit into the program folder once; later builds leave
# the user's copy alone.
if(NOT EXISTS "${DST}")
  get_filename_component(dir "${DST}" DIRECTORY)
  file(MAKE_DIRECTORY "${dir}")
  file(COPY_FILE "${SRC}" "${DST}")
endif()
