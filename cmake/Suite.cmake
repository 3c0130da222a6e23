# Build helpers shared by every folder of the suite.

set(SUITE_WARNINGS -Wall -Wextra)
if(SUITE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "SUITE_FUZZ needs clang: configure with CC=clang CXX=clang++")
  endif()
  # Every library of the suite is instrumented for coverage and sanitized, so
  # the fuzzer sees the parsers' edges, not only the harness's; the targets
  # themselves link libFuzzer (suite_fuzz_target).
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  add_custom_target(suite_fuzz)
elseif(SUITE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# suite_library(<name> [QT <components>] SOURCES ... LIBS ...)
function(suite_library name)
  cmake_parse_arguments(A "SHARED" "" "SOURCES;LIBS" ${ARGN})
  if(A_SHARED)
    add_library(${name} SHARED ${A_SOURCES})
  else()
    add_library(${name} STATIC ${A_SOURCES})
  endif()
  target_compile_options(${name} PRIVATE ${SUITE_WARNINGS})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_LIBS})
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
endfunction()

# suite_program(<name> SOURCES ... LIBS ...): one of the suite's executables.
# Each program is also started once under the offscreen platform by ctest and
# must quit cleanly on its own (SUITE_QUIT_AFTER_MS).
function(suite_program name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_compile_options(${name} PRIVATE ${SUITE_WARNINGS})
  target_link_libraries(${name} PRIVATE ${A_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  if(SUITE_TESTS)
    add_test(NAME start_${name} COMMAND ${name})
    set_tests_properties(start_${name} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;SUITE_QUIT_AFTER_MS=300;SUITE_PROGRAM_DIR=${CMAKE_BINARY_DIR}/smoke/${name};SUITE_CONFIG_DIR=${CMAKE_BINARY_DIR}/smoke/${name}/config"
      TIMEOUT 60)
  endif()
endfunction()

# suite_test(<name> SOURCES ... LIBS ...): a GoogleTest executable, run by ctest.
# It links suite_testing, whose main() creates a QApplication on the offscreen
# platform and records message boxes instead of showing them.
function(suite_test name)
  cmake_parse_arguments(A "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT SUITE_TESTS)
    return()
  endif()
  add_executable(${name} ${A_SOURCES})
  target_compile_options(${name} PRIVATE ${SUITE_WARNINGS})
  target_link_libraries(${name} PRIVATE suite_testing ${A_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;SUITE_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR};SUITE_CONFIG_DIR=${CMAKE_BINARY_DIR}/testconfig/${name}"
    TIMEOUT ${A_TIMEOUT})
endfunction()

# suite_fuzz_target(<name> SOURCES ... LIBS ... CORPUS <dir>)
# The sources define LLVMFuzzerTestOneInput. With SUITE_FUZZ (clang) this
# builds a libFuzzer binary into fuzz/, part of the target suite_fuzz, and
# fuzz/<name>.corpus names its checked-in corpus for scripts/fuzz.sh; with the
# tests it builds a replay binary that feeds every file of that corpus to the
# target under ctest, so a crash found once stays fixed.
function(suite_fuzz_target name)
  cmake_parse_arguments(A "" "CORPUS" "SOURCES;LIBS" ${ARGN})
  if(SUITE_TESTS)
    add_executable(${name}_replay ${A_SOURCES} ${PROJECT_SOURCE_DIR}/tests/fuzz_replay_main.cpp)
    target_compile_options(${name}_replay PRIVATE ${SUITE_WARNINGS})
    target_link_libraries(${name}_replay PRIVATE ${A_LIBS})
    set_target_properties(${name}_replay PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    add_test(NAME ${name}_replay COMMAND ${name}_replay ${A_CORPUS})
    set_tests_properties(${name}_replay PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
  endif()
  if(SUITE_FUZZ)
    add_executable(${name} ${A_SOURCES})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${name} PRIVATE ${A_LIBS})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    add_dependencies(suite_fuzz ${name})
    file(WRITE ${CMAKE_BINARY_DIR}/fuzz/${name}.corpus "${A_CORPUS}\n")
  endif()
endfunction()

# suite_benchmark(<name> SOURCES ... LIBS ...): a Google Benchmark executable,
# built into bench/ and never run by ctest.
function(suite_benchmark name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT SUITE_BENCH)
    return()
  endif()
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE benchmark::benchmark ${A_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()
