# Installs the program as a desktop application (entry, hicolor icons,
# AppStream data) and packs it as a Debian package: `cpack -G DEB`.
# Included from the top level once the program's target exists.
include(GNUInstallDirs)

# Without the window there is no desktop program to install; the page is
# no desktop program (scripts/release.sh zips its files).
if(NOT TARGET quarterwave OR EMSCRIPTEN)
  return()
endif()

# The Windows Installer package's source, for scripts/release-msi.py; the
# Windows build needs none of the tools further down.
if(WIN32)
  # Fixed for good: it is how a newer package finds the older one it
  # replaces, whichever architecture either was built for.
  set(QW_MSI_UPGRADE_CODE F641BFCA-8092-4362-AE31-D8474B86FC09)
  # Every other GUID is derived from it (name-based, SHA-1), so that two
  # builds of one commit give the same package. A component keeps its GUID
  # from version to version, as Windows Installer wants; the product code
  # changes with the version and the package code with every build input.
  set(arch ${CMAKE_SYSTEM_PROCESSOR})
  foreach(component PROGRAM FOLDER SHORTCUT)
    string(UUID QW_MSI_${component}_COMPONENT NAMESPACE ${QW_MSI_UPGRADE_CODE}
           NAME "component ${component} ${arch}" TYPE SHA1 UPPER)
  endforeach()
  string(UUID QW_MSI_PRODUCT_CODE NAMESPACE ${QW_MSI_UPGRADE_CODE}
         NAME "product ${PROJECT_VERSION} ${arch}" TYPE SHA1 UPPER)
  # SOURCE_DATE_EPOCH is the commit's time in a release (scripts/release.sh).
  string(UUID QW_MSI_PACKAGE_CODE NAMESPACE ${QW_MSI_UPGRADE_CODE}
         NAME "package ${PROJECT_VERSION} ${arch} $ENV{SOURCE_DATE_EPOCH}" TYPE SHA1 UPPER)
  # The publisher's home page (README, "Publishing") as the links of the
  # Add/Remove Programs entry; left out when none is given.
  set(QW_MSI_ARP_LINKS "")
  if(QW_HOMEPAGE)
    string(REPLACE "&" "&amp;" url "${QW_HOMEPAGE}")
    foreach(property ARPURLINFOABOUT ARPHELPLINK)
      string(APPEND QW_MSI_ARP_LINKS "    <Property Id=\"${property}\" Value=\"${url}\"/>\n")
    endforeach()
  endif()
  if(arch STREQUAL "x86_64")
    set(QW_MSI_WIN64 yes)
  else()
    set(QW_MSI_WIN64 no)
  endif()
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/program.wxs.in
                 ${CMAKE_CURRENT_BINARY_DIR}/program.wxs @ONLY)
  return()
endif()

# What only a publisher can know, one cache variable each (README,
# "Publishing"). Left empty, the element is left out rather than invented.
set(QW_APP_ID "${QW_PROGRAM_NAME}" CACHE STRING
    "AppStream component id; a publisher may put it under a domain of their own")
set(QW_HOMEPAGE "" CACHE STRING "Home page (https URL) for the AppStream data")
set(QW_SCREENSHOT_URL "" CACHE STRING "Screenshot (https URL of docs/screenshot.png) for the AppStream data")
set(QW_PACKAGE_MAINTAINER "" CACHE STRING "Maintainer of the Debian package: Name <address>")
# The armhf package is built twice: on Debian 12, and on 13, whose 32-bit Qt
# has another binary interface (64-bit time_t). The second names its release
# in the version, "+deb13": above the first one's plain version, so that a
# system upgraded from 12 takes it as an upgrade, and below the next version.
set(QW_PACKAGE_DEBIAN_RELEASE "" CACHE STRING
    "The Debian release (13) a package is rebuilt for, named in its version; empty for the first build")

# A Debian package cannot be built without a Maintainer field: with no
# publisher's address the copyright holder stands there, by name only.
if(QW_PACKAGE_MAINTAINER)
  set(QW_MAINTAINER_FIELD "${QW_PACKAGE_MAINTAINER}")
else()
  set(QW_MAINTAINER_FIELD "the ${QW_PROGRAM_NAME} authors")
endif()

set(QW_METAINFO_URL "")
if(QW_HOMEPAGE)
  set(QW_METAINFO_URL "  <url type=\"homepage\">${QW_HOMEPAGE}</url>\n")
endif()
set(QW_METAINFO_SCREENSHOTS "")
if(QW_SCREENSHOT_URL)
  set(QW_METAINFO_SCREENSHOTS [=[
  <screenshots>
    <screenshot type="default">
      <caption>The window after 145 MHz under a Russian locale</caption>
      <image type="source" width="164" height="114">@QW_SCREENSHOT_URL@</image>
    </screenshot>
  </screenshots>
]=])
  string(CONFIGURE "${QW_METAINFO_SCREENSHOTS}" QW_METAINFO_SCREENSHOTS @ONLY)
endif()

set(QW_PACKAGE_VERSION ${PROJECT_VERSION})
set(QW_CHANGELOG_REBUILD "")
if(QW_PACKAGE_DEBIAN_RELEASE)
  if(NOT QW_PACKAGE_DEBIAN_RELEASE STREQUAL "13")
    message(FATAL_ERROR "QW_PACKAGE_DEBIAN_RELEASE is 13 or empty, not ${QW_PACKAGE_DEBIAN_RELEASE}")
  endif()
  string(APPEND QW_PACKAGE_VERSION "+deb${QW_PACKAGE_DEBIAN_RELEASE}")
endif()

# The release date in the changelog's own form, in English whatever the host's locale.
execute_process(COMMAND env LC_ALL=C date -u -R -d "${QW_RELEASE_DATE} 12:00:00 UTC"
  OUTPUT_VARIABLE QW_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)

install(TARGETS quarterwave RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Installed under the program's name: the window's class and app id are the
# running file's name, and the desktop matches them to this entry.
configure_file(${PROJECT_SOURCE_DIR}/packaging/program.desktop.in
               ${CMAKE_CURRENT_BINARY_DIR}/${QW_PROGRAM_NAME}.desktop @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${QW_PROGRAM_NAME}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${PROJECT_SOURCE_DIR}/packaging/program.metainfo.xml.in
               ${CMAKE_CURRENT_BINARY_DIR}/${QW_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${QW_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The bitmaps come from the SVG sources at build time, so they never drift
# from them; 16 px has its own simpler drawing, as in MainIcon.ico.
find_program(QW_RSVG_CONVERT rsvg-convert REQUIRED)
set(icon_root ${CMAKE_CURRENT_BINARY_DIR}/hicolor)
set(icon_pngs "")
foreach(size 16 24 32 48 128)
  if(size EQUAL 16)
    set(svg ${PROJECT_SOURCE_DIR}/app/MainIconSmall.svg)
  else()
    set(svg ${PROJECT_SOURCE_DIR}/app/MainIcon.svg)
  endif()
  set(png ${icon_root}/${size}x${size}/${QW_PROGRAM_NAME}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${icon_root}/${size}x${size}
    COMMAND ${QW_RSVG_CONVERT} --format=png --width=${size} --height=${size} --output=${png} ${svg}
    DEPENDS ${svg}
    COMMENT "Rendering the ${size} px icon"
    VERBATIM)
  list(APPEND icon_pngs ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/app/MainIcon.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${QW_PROGRAM_NAME}.svg)

# The rebuild's own entry, as Debian writes one for a rebuild: the same
# program, another release's libraries.
if(QW_PACKAGE_DEBIAN_RELEASE)
  set(QW_CHANGELOG_REBUILD "${QW_PROGRAM_NAME} (${QW_PACKAGE_VERSION}) trixie; urgency=medium

  * Built for Debian 13 (trixie), against its Qt with 64-bit time_t.

 -- ${QW_MAINTAINER_FIELD}  ${QW_RELEASE_DATE_RFC2822}

")
endif()
# Debian wants a compressed changelog and manual page and a plain copyright file.
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${CMAKE_CURRENT_BINARY_DIR}/changelog @ONLY)
string(TOUPPER "${QW_PROGRAM_NAME}" QW_PROGRAM_NAME_UPPER)
configure_file(${PROJECT_SOURCE_DIR}/packaging/program.1.in ${CMAKE_CURRENT_BINARY_DIR}/${QW_PROGRAM_NAME}.1 @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/copyright.in ${CMAKE_CURRENT_BINARY_DIR}/copyright @ONLY)
set(changelog_gz ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${changelog_gz}
  COMMAND sh -c "gzip -9nc \"$1\" > \"$2\"" sh ${CMAKE_CURRENT_BINARY_DIR}/changelog ${changelog_gz}
  DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/changelog
  VERBATIM)
set(manpage_gz ${CMAKE_CURRENT_BINARY_DIR}/${QW_PROGRAM_NAME}.1.gz)
add_custom_command(OUTPUT ${manpage_gz}
  COMMAND sh -c "gzip -9nc \"$1\" > \"$2\"" sh ${CMAKE_CURRENT_BINARY_DIR}/${QW_PROGRAM_NAME}.1 ${manpage_gz}
  DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/${QW_PROGRAM_NAME}.1
  VERBATIM)
add_custom_target(quarterwave_desktop_files ALL DEPENDS ${icon_pngs} ${changelog_gz} ${manpage_gz})
install(FILES ${changelog_gz} ${CMAKE_CURRENT_BINARY_DIR}/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${QW_PROGRAM_NAME})
install(FILES ${manpage_gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${QW_PROGRAM_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_VERSION ${QW_PACKAGE_VERSION})
set(CPACK_PACKAGE_VENDOR "${QW_PROGRAM_NAME}")
set(CPACK_PACKAGE_CONTACT "${QW_MAINTAINER_FIELD}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "quarter-wave antenna element length calculator")
set(CPACK_PACKAGE_DESCRIPTION [=[
Type a frequency, pick kilohertz or megahertz and read the length of a
quarter-wave antenna element in metres: L = 300000000 / f / 4.

The length is written with 15 significant digits and the decimal separator
of the regional settings. Data that give no length bring one message. The
program reads no command line, files or settings and stores nothing.]=])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QW_MAINTAINER_FIELD}")
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded by name at run time, so dpkg-shlibdeps cannot see it: the fonts the
# definition's Arial resolves to.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2")
# The window on a Wayland session without XWayland, and Qt's own texts (the
# message box's buttons) in Russian; the program runs without either.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, qt6-translations-l10n")
if(QW_HOMEPAGE)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${QW_HOMEPAGE}")
endif()
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# CPack names the build machine's architecture; a cross build's package is
# the target's. dpkg-shlibdeps needs it too: cpack runs under
# dpkg-architecture -a (scripts/release.sh), so that it reads the target's
# libraries and their shlibs.
if(CMAKE_CROSSCOMPILING)
  execute_process(COMMAND dpkg-architecture -t ${CMAKE_LIBRARY_ARCHITECTURE} -qDEB_HOST_ARCH
    OUTPUT_VARIABLE CPACK_DEBIAN_PACKAGE_ARCHITECTURE OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET
    COMMAND_ERROR_IS_FATAL ANY)
endif()
if(QW_SANITIZE)
  set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/RefuseSanitized.cmake)
endif()
include(CPack)
