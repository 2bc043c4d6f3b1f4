# Fails when the platform layer writes the program's name itself: it takes
# the name from the running file, so that the name lives in CMake alone.
#   cmake -DNAME=<program name> -DFOLDER=<the layer's folder> -P NoProgramName.cmake
# Letter case is ignored: "QuarterWave" in a class name is the name too.
file(GLOB_RECURSE files LIST_DIRECTORIES false "${FOLDER}/*")
list(LENGTH files count)
# An empty or mistyped folder would pass without looking at anything.
if(count EQUAL 0)
  message(FATAL_ERROR "no files under ${FOLDER}")
endif()
string(TOLOWER "${NAME}" name)
set(found "")
foreach(file IN LISTS files)
  file(READ "${file}" text)
  string(TOLOWER "${text}" text)
  string(FIND "${text}" "${name}" at)
  if(NOT at EQUAL -1)
    list(APPEND found "${file}")
  endif()
endforeach()
if(found)
  list(JOIN found "\n  " found)
  message(FATAL_ERROR "the program's name \"${NAME}\" is written in:\n  ${found}")
endif()
message(STATUS "${count} files under ${FOLDER}; none writes \"${NAME}\"")
