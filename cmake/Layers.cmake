# Each layer publishes its own folder and nothing else: a target that links
# only the run-time part cannot even include a forms header. Includes are
# still written from the root ("vcl/rtl/SysUtils.h"), so the folder is
# staged under the build tree at the path it has in the sources.
# A backend keeps its native headers to itself: qw_publish_headers(t f PRIVATE).
function(qw_publish_headers target folder)
  set(scope PUBLIC)
  if(ARGC GREATER 2)
    set(scope ${ARGV2})
  endif()
  set(stage ${PROJECT_BINARY_DIR}/include/${target})
  get_filename_component(parent ${stage}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(NOT EXISTS ${stage}/${folder})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${stage}/${folder} SYMBOLIC)
  endif()
  target_include_directories(${target} ${scope} ${stage})
endfunction()
