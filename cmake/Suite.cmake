# Build helpers shared by every folder of the suite.

include(GNUInstallDirs)

set(SUITE_WARNINGS -Wall -Wextra)

# The installed suite keeps its programs side by side in one folder, with the
# USB libraries, their id files and the read-only files each program finds
# beside itself (Lang/, Model/, ...), as in the build's bin/. bin/ holds a
# link to each program; the desktop entries and icons go to share/.
set(SUITE_INSTALL_DIR "lib/fieldtest" CACHE STRING "Folder (below the prefix) the programs are installed into")
file(RELATIVE_PATH SUITE_BIN_TO_INSTALL_DIR "/p/${CMAKE_INSTALL_BINDIR}" "/p/${SUITE_INSTALL_DIR}")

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

# suite_library(<name> [SHARED] [PLAIN] SOURCES ... LIBS ...): PLAIN marks a
# library of plain code (QtCore at most), as suite_check_layers checks it.
function(suite_library name)
  cmake_parse_arguments(A "SHARED;PLAIN" "" "SOURCES;LIBS" ${ARGN})
  if(A_SHARED)
    add_library(${name} SHARED ${A_SOURCES})
  else()
    add_library(${name} STATIC ${A_SOURCES})
  endif()
  target_compile_options(${name} PRIVATE ${SUITE_WARNINGS})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_LIBS})
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  if(A_PLAIN)
    set_target_properties(${name} PROPERTIES SUITE_PLAIN ON)
  endif()
endfunction()

# The layers as the build holds them: below the windows everything is plain
# code, QtCore at most, so that a widget included there cannot build. Plain
# are the libraries marked PLAIN (the QtCore libraries of common/, an export
# without widgets) and every library of a program's rooms below its windows:
# a name ending in _protocol, _link, _records or _analysis (an instrument's
# frames and texts, its exchanges, its records and files, its computations). suite_check_layers(), called once
# every folder is read, fails the configuration when a plain library links a
# library of SUITE_WIDGET_LIBRARIES, directly or through anything it links (a
# ui library of the suite, Qt6::PrintSupport, ...), and names the way it comes.
set(SUITE_PLAIN_NAMES "_(protocol|link|records|analysis)$")
set(SUITE_WIDGET_LIBRARIES Qt6::Gui Qt6::Widgets)

function(_suite_all_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _suite_all_targets(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# The libraries `target` links, whole: its own and, in turn, their link interfaces.
# *way holds the first way found to `needle`, "a -> b -> needle", or is empty.
function(_suite_find_link target needle way)
  set(seen ${target})
  set(todo ${target})
  set(_from_${target} "${target}")
  while(todo)
    list(POP_FRONT todo t)
    set(links "")
    get_target_property(type ${t} TYPE)
    get_target_property(imported ${t} IMPORTED)
    if(NOT imported AND NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(own ${t} LINK_LIBRARIES)
      if(own)
        list(APPEND links ${own})
      endif()
    endif()
    get_target_property(interface ${t} INTERFACE_LINK_LIBRARIES)
    if(interface)
      list(APPEND links ${interface})
    endif()
    foreach(item IN LISTS links)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
      if("${item}" STREQUAL "" OR item MATCHES "^\\$<|^::@" OR NOT TARGET "${item}" OR item IN_LIST seen)
        continue()
      endif()
      get_target_property(aliased ${item} ALIASED_TARGET)
      set(_from_${item} "${_from_${t}} -> ${item}")
      if(item STREQUAL needle OR aliased STREQUAL needle)
        set(${way} "${_from_${item}}" PARENT_SCOPE)
        return()
      endif()
      list(APPEND seen ${item})
      list(APPEND todo ${item})
    endforeach()
  endwhile()
  set(${way} "" PARENT_SCOPE)
endfunction()

function(suite_check_layers)
  _suite_all_targets(${PROJECT_SOURCE_DIR} targets)
  set(faults "")
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    get_target_property(plain ${t} SUITE_PLAIN)
    if(NOT type MATCHES "_LIBRARY$" OR NOT (plain OR t MATCHES "${SUITE_PLAIN_NAMES}"))
      continue()
    endif()
    foreach(widgets IN LISTS SUITE_WIDGET_LIBRARIES)
      _suite_find_link(${t} ${widgets} way)
      if(way)
        string(APPEND faults "\n  ${t} links ${widgets}: ${way}")
        break()
      endif()
    endforeach()
  endforeach()
  if(faults)
    message(FATAL_ERROR "Plain libraries link QtGui or widgets (they may link QtCore and the suite's "
                        "plain libraries only):${faults}")
  endif()
endfunction()

# suite_program(<name> SOURCES ... LIBS ...): one of the suite's executables.
# Each program is also started once under the offscreen platform by ctest and
# must quit cleanly on its own (SUITE_QUIT_AFTER_MS); every COM port it opens
# leads to a path that is not there, never to the machine's own serial ports. It is installed into
# SUITE_INSTALL_DIR, with a link in bin/. Every program links
# suite_platform_ui: its main() sets the application up (the real message
# box among it) and takes part in that start-up check.
function(suite_program name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_compile_options(${name} PRIVATE ${SUITE_WARNINGS})
  target_link_libraries(${name} PRIVATE ${A_LIBS} suite_platform_ui)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  install(TARGETS ${name} RUNTIME DESTINATION ${SUITE_INSTALL_DIR})
  install(CODE "
    set(_link \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${name}\")
    message(STATUS \"Installing: \$ENV{DESTDIR}\${_link}\")
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(CREATE_LINK \"${SUITE_BIN_TO_INSTALL_DIR}/${name}\" \"\$ENV{DESTDIR}\${_link}\" SYMBOLIC)
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\$ENV{DESTDIR}\${_link}\")")
  if(SUITE_TESTS)
    add_test(NAME start_${name} COMMAND ${name})
    set_tests_properties(start_${name} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;SUITE_QUIT_AFTER_MS=300;SUITE_PROGRAM_DIR=${CMAKE_BINARY_DIR}/smoke/${name};SUITE_CONFIG_DIR=${CMAKE_BINARY_DIR}/smoke/${name}/config;SUITE_PORTS=*=${CMAKE_BINARY_DIR}/smoke/${name}/no-port"
      TIMEOUT 60)
  endif()
endfunction()

# suite_program_files(<program> [FILES ...] [DIRECTORIES ...]): read-only
# files and folders a program finds beside itself (relative paths from the
# current source folder). They are copied beside the program after each build
# and installed with it into SUITE_INSTALL_DIR.
function(suite_program_files program)
  cmake_parse_arguments(A "" "" "FILES;DIRECTORIES" ${ARGN})
  foreach(item IN LISTS A_DIRECTORIES A_FILES)
    get_filename_component(from ${item} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    get_filename_component(leaf ${item} NAME)
    if(item IN_LIST A_DIRECTORIES)
      add_custom_command(TARGET ${program} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E copy_directory ${from} $<TARGET_FILE_DIR:${program}>/${leaf} VERBATIM)
      install(DIRECTORY ${from} DESTINATION ${SUITE_INSTALL_DIR} PATTERN ".git*" EXCLUDE)
    else()
      add_custom_command(TARGET ${program} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${from} $<TARGET_FILE_DIR:${program}>/${leaf} VERBATIM)
      install(FILES ${from} DESTINATION ${SUITE_INSTALL_DIR})
    endif()
  endforeach()
endfunction()

# suite_desktop_entry(<program> ICON <icon> NAME_ZH <text> GENERIC <text>
#                     COMMENT <text> COMMENT_ZH <text>): the program's entry in
# the desktop's menu (share/applications/fieldtest-<program>.desktop), which
# starts it from its installed place. The icons are drawn by launcher/artwork.
function(suite_desktop_entry program)
  cmake_parse_arguments(A "" "ICON;NAME_ZH;GENERIC;COMMENT;COMMENT_ZH" "" ${ARGN})
  string(TOLOWER ${program} lower)
  set(SUITE_ENTRY_NAME ${program})
  set(SUITE_ENTRY_NAME_ZH ${A_NAME_ZH})
  set(SUITE_ENTRY_GENERIC ${A_GENERIC})
  set(SUITE_ENTRY_COMMENT ${A_COMMENT})
  set(SUITE_ENTRY_COMMENT_ZH ${A_COMMENT_ZH})
  set(SUITE_ENTRY_ICON ${A_ICON})
  set(template ${CMAKE_BINARY_DIR}/desktop/fieldtest-${lower}.desktop.in)
  set(entry ${CMAKE_BINARY_DIR}/desktop/fieldtest-${lower}.desktop)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/desktop-entry.in ${template} @ONLY)
  # The program's path is known only when installing (cmake --install --prefix).
  install(CODE "
    file(READ \"${template}\" _entry)
    string(REPLACE \"%EXEC%\" \"\${CMAKE_INSTALL_PREFIX}/${SUITE_INSTALL_DIR}/${program}\" _entry \"\${_entry}\")
    file(WRITE \"${entry}\" \"\${_entry}\")
    file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\" TYPE FILE FILES \"${entry}\")")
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
    target_include_directories(${name}_replay PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    set_target_properties(${name}_replay PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    add_test(NAME ${name}_replay COMMAND ${name}_replay ${A_CORPUS})
    set_tests_properties(${name}_replay PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
  endif()
  if(SUITE_FUZZ)
    add_executable(${name} ${A_SOURCES})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${name} PRIVATE ${A_LIBS})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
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
