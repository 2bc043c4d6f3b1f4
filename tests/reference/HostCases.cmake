# The exact reference's answers, written beforehand by a tool built for the
# machine that builds (tests/reference/host/), for a build that checks
# CalcQuarterWave against them (tests/win32/QuarterWaveReferenceTest.cpp):
# the differential suite's inputs, QW_REFERENCE_CASES per separator, and the
# calculation fuzzer's corpus. Sets QW_REFERENCE_CASE_FILE; the target
# reference_cases writes it.
set(QW_REFERENCE_CASES 100000 CACHE STRING "Generated inputs per separator the build is checked on")
include(ExternalProject)
set(reference_host ${CMAKE_CURRENT_BINARY_DIR}/reference-host)
set(case_writer ${reference_host}/WriteQuarterWaveCases)
ExternalProject_Add(reference_host
  SOURCE_DIR ${PROJECT_SOURCE_DIR}/tests/reference/host
  BINARY_DIR ${reference_host}
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release
  INSTALL_COMMAND ""
  BUILD_ALWAYS TRUE
  BUILD_BYPRODUCTS ${case_writer})
set(QW_REFERENCE_CASE_FILE ${CMAKE_CURRENT_BINARY_DIR}/QuarterWaveCases.txt)
set(fuzz_corpus ${PROJECT_SOURCE_DIR}/tests/fuzz/corpus/calc)
file(GLOB fuzz_inputs CONFIGURE_DEPENDS ${fuzz_corpus}/*)
add_custom_command(OUTPUT ${QW_REFERENCE_CASE_FILE}
  COMMAND ${case_writer} ${QW_REFERENCE_CASES} ${fuzz_corpus} ${QW_REFERENCE_CASE_FILE}
  DEPENDS reference_host ${case_writer} ${fuzz_inputs}
  COMMENT "Answers of the exact reference, from the machine's own build of it" VERBATIM)
add_custom_target(reference_cases DEPENDS ${QW_REFERENCE_CASE_FILE})
