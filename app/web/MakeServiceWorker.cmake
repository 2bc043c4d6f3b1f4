# cmake -DSITE=dir -DTEMPLATE=sw.js.in -DPROJECT_VERSION=x.y.z -DFILES="a|b" -P MakeServiceWorker.cmake
# Writes SITE/sw.js to keep FILES, under a cache named by the version and
# by their contents, so that a new build replaces an old one's cache.
string(REPLACE "|" ";" FILES "${FILES}")
set(hashes "")
set(list "\"./\"")
foreach(file IN LISTS FILES)
  file(SHA256 "${SITE}/${file}" hash)
  string(APPEND hashes "${hash}")
  string(APPEND list ", \"${file}\"")
endforeach()
string(SHA256 QW_WEB_FILES_HASH "${hashes}")
string(SUBSTRING "${QW_WEB_FILES_HASH}" 0 16 QW_WEB_FILES_HASH)
set(QW_WEB_FILES_LIST "${list}")
configure_file("${TEMPLATE}" "${SITE}/sw.js" @ONLY)
