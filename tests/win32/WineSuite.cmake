# qw_add_wine_suite(<Name> SOURCES <files...> [LIBS <libs...>] [DEFINES <...>]
#                   [RU_LOCALE] [SERIAL] [FORM_MAIN] [MANIFEST] [PROGRAM_RESOURCES]
#                   [TIMEOUT <seconds>] [TEST_PREFIX <prefix>] [PROPERTIES <name value...>])
# A suite of the system's windows, run under Wine like every test of a
# Windows build; each test case becomes its own CTest entry.
# RU_LOCALE runs the suite under LC_ALL=C and a second time, its cases named
# "ru_RU:" and the case, under LC_ALL=ru_RU.UTF-8: Wine takes the user's
# locale from it. The environment holds one variable only (see qw_add_suite),
# so PROPERTIES gives no ENVIRONMENT beside RU_LOCALE.
# SERIAL: alone, for the keys and the focus of the one display.
# FORM_MAIN: the application up before any test (FormSuiteMain.cpp), with the
# in-process helpers of Win32Testing.h.
# MANIFEST: the program's manifest linked in; PROGRAM_RESOURCES: all of the
# program's resources, its manifest among them, as in the program.
# TIMEOUT is per case; without it ctest's own holds.
set(qw_wine_dir ${CMAKE_CURRENT_LIST_DIR})
function(qw_add_wine_suite name)
  cmake_parse_arguments(ARG "RU_LOCALE;SERIAL;FORM_MAIN;MANIFEST;PROGRAM_RESOURCES" "TIMEOUT;TEST_PREFIX"
    "SOURCES;LIBS;DEFINES;PROPERTIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} qw_diagnostics)
  target_compile_definitions(${name} PRIVATE ${ARG_DEFINES})
  if(ARG_FORM_MAIN)
    target_sources(${name} PRIVATE ${qw_wine_dir}/FormSuiteMain.cpp)
    target_link_libraries(${name} PRIVATE qw_win32_testing GTest::gtest)
  else()
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  # A source's properties hold in the folder that sets them: set here, they
  # hold wherever the suite is listed.
  if(ARG_PROGRAM_RESOURCES)
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/app/win32/Program.rc)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/app)
    set_property(SOURCE ${PROJECT_SOURCE_DIR}/app/win32/Program.rc PROPERTY OBJECT_DEPENDS
      ${PROJECT_SOURCE_DIR}/app/Unit1.dfm ${PROJECT_SOURCE_DIR}/app/MainIcon.ico)
    set(ARG_MANIFEST TRUE)
  endif()
  if(ARG_MANIFEST)
    target_sources(${name} PRIVATE ${qw_wine_dir}/ProgramManifest.rc)
    target_include_directories(${name} PRIVATE ${PROJECT_BINARY_DIR}/app)
    set_property(SOURCE ${qw_wine_dir}/ProgramManifest.rc PROPERTY OBJECT_DEPENDS
      ${PROJECT_BINARY_DIR}/app/win32/program.manifest)
  endif()
  set(properties ${ARG_PROPERTIES})
  if(ARG_SERIAL)
    list(APPEND properties RUN_SERIAL TRUE)
  endif()
  if(ARG_TIMEOUT)
    list(APPEND properties TIMEOUT ${ARG_TIMEOUT})
  endif()
  if(ARG_RU_LOCALE)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_PREFIX "${ARG_TEST_PREFIX}"
      PROPERTIES ENVIRONMENT "LC_ALL=C" ${properties})
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_PREFIX "${ARG_TEST_PREFIX}ru_RU:"
      PROPERTIES ENVIRONMENT "LC_ALL=ru_RU.UTF-8" ${properties})
  elseif(properties)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_PREFIX "${ARG_TEST_PREFIX}" PROPERTIES ${properties})
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_PREFIX "${ARG_TEST_PREFIX}")
  endif()
endfunction()
