# Fails when the run-time part or the forms part includes a toolkit's or the
# system's window headers itself: Windows comes in through one door,
# vcl/rtl/WindowsApi.h, and only the backends see a toolkit.
#   cmake -DROOT=<the source tree> -P ToolkitFreeIncludes.cmake
set(door vcl/rtl/WindowsApi.h)
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${ROOT}" "${ROOT}/vcl/rtl/*" "${ROOT}/vcl/forms/*")
list(LENGTH files count)
# A mistyped root would pass without looking at anything.
if(count EQUAL 0)
  message(FATAL_ERROR "no files under ${ROOT}/vcl/rtl or ${ROOT}/vcl/forms")
endif()
set(found "")
foreach(file IN LISTS files)
  if(file STREQUAL door)
    continue()
  endif()
  file(STRINGS "${ROOT}/${file}" includes
       REGEX "^[ \t]*#[ \t]*include[ \t]*<(windows|winuser|wingdi|commctrl|oleacc|ole2|objbase|X11/|xcb/|wayland-|Q[A-Za-z]+[>/])")
  foreach(line IN LISTS includes)
    string(STRIP "${line}" line)
    list(APPEND found "${file}: ${line}")
  endforeach()
endforeach()
if(found)
  list(JOIN found "\n  " found)
  message(FATAL_ERROR "window headers outside ${door}:\n  ${found}")
endif()
message(STATUS "${count} files under vcl/rtl and vcl/forms; window headers only through ${door}")
