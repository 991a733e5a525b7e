# Build conventions shared by every module.
#
#   kv_module(NAME <lib> [SUBDIRS <dirs...>] DEPS <targets...>)
#       A static library of every .cpp in the calling folder (not recursive) and in each named
#       subfolder (a layer grouped by concern stays one library). Headers are included from the
#       repository root: #include "engine/core/App.h", "framework/kernel/Facade.h".
#   kv_test_folder(<top>)   (called for every folder under tests/)
#       One GoogleTest executable <top>_tests from every .cpp below tests/<top>/, linked with
#       the libraries that any tests/<top>/**/deps.cmake appends: list(APPEND KV_TEST_DEPS ...);
#       such a file may also append compile definitions (KV_TEST_DEFINITIONS) and targets to build
#       first (KV_TEST_BUILD_DEPS), for tests that run a program of the build.
#   Subfolders of tools/ and bench/ with a CMakeLists.txt are added on their own (at any
#   depth; such a CMakeLists.txt must not add its own subfolders).
#   kv_bench(NAME <exe> SOURCES <files> DEPS <targets>)
#   kv_fuzz_target(NAME <name> SOURCE <file> DEPS <targets> CORPUS <dir>)
#       A libFuzzer binary when KV_FUZZ is on; always a test that replays the corpus
#       through the same entry point.
#   kv_fuzz_leave_out_coroutines()   (called once, after every target exists)
#       With KV_FUZZ, builds the sources that hold a coroutine body without the coverage
#       instrumentation that every other source gets.

set(KV_ROOT ${CMAKE_CURRENT_LIST_DIR}/..)
get_filename_component(KV_ROOT ${KV_ROOT} ABSOLUTE)

function(kv_add_layer dir)
  if(NOT EXISTS ${KV_ROOT}/${dir})
    return()
  endif()
  if(EXISTS ${KV_ROOT}/${dir}/CMakeLists.txt)
    add_subdirectory(${dir})
    return()
  endif()
  file(GLOB children RELATIVE ${KV_ROOT}/${dir} ${KV_ROOT}/${dir}/*)
  list(SORT children)
  # engine modules have an order of their own (core first); the rest follows
  set(ordered)
  foreach(first core crypto io serial)
    if(first IN_LIST children)
      list(APPEND ordered ${first})
      list(REMOVE_ITEM children ${first})
    endif()
  endforeach()
  list(APPEND ordered ${children})
  foreach(child ${ordered})
    if(EXISTS ${KV_ROOT}/${dir}/${child}/CMakeLists.txt)
      add_subdirectory(${dir}/${child})
    endif()
  endforeach()
endfunction()

# Adds every folder below the calling one that holds a CMakeLists.txt, at any depth (tools/, bench/).
function(kv_add_subfolders)
  file(GLOB_RECURSE lists RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  list(SORT lists)
  foreach(f ${lists})
    get_filename_component(d ${f} DIRECTORY)
    add_subdirectory(${d})
  endforeach()
endfunction()

function(kv_module)
  cmake_parse_arguments(M "" "NAME" "DEPS;EXTRA_SOURCES;SUBDIRS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(sub ${M_SUBDIRS})
    file(GLOB sub_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.cpp)
    list(APPEND srcs ${sub_srcs})
  endforeach()
  add_library(${M_NAME} STATIC ${srcs} ${M_EXTRA_SOURCES})
  target_include_directories(${M_NAME} PUBLIC ${KV_ROOT})
  target_link_libraries(${M_NAME} PUBLIC ${M_DEPS})
endfunction()

function(kv_add_test_folders)
  # The main of every test program, compiled once for all of them; the checkout's paths reach the
  # tests through it alone (tests/TestPaths.h), so the other objects do not depend on where the
  # checkout lies.
  add_library(kv_test_main OBJECT ${KV_ROOT}/tests/TestMain.cpp)
  target_include_directories(kv_test_main PRIVATE ${KV_ROOT}/tests)
  target_link_libraries(kv_test_main PRIVATE GTest::gtest)
  target_compile_definitions(kv_test_main PRIVATE KV_TEST_FIXTURES_DIR="${KV_ROOT}/tests/fixtures"
                                                  KV_TEST_RESOURCES_DIR="${KV_ROOT}/resources")
  file(GLOB tops RELATIVE ${KV_ROOT}/tests ${KV_ROOT}/tests/*)
  list(SORT tops)
  foreach(top ${tops})
    if(IS_DIRECTORY ${KV_ROOT}/tests/${top} AND NOT top STREQUAL "fixtures")
      kv_test_folder(${top})
    endif()
  endforeach()
endfunction()

function(kv_test_folder top)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${KV_ROOT}/tests/${top}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  # Every deps.cmake below tests/<top>/ adds its libraries: list(APPEND KV_TEST_DEPS ...),
  # so each module keeps its own file and nobody edits a shared one.
  set(KV_TEST_DEPS)
  set(KV_TEST_EXTRA_SOURCES)
  set(KV_TEST_DEFINITIONS)
  set(KV_TEST_BUILD_DEPS)
  file(GLOB_RECURSE dep_files ${KV_ROOT}/tests/${top}/deps.cmake)
  list(SORT dep_files)
  foreach(f ${dep_files})
    include(${f})
  endforeach()
  set(exe ${top}_tests)
  add_executable(${exe} ${srcs} ${KV_TEST_EXTRA_SOURCES})
  target_include_directories(${exe} PRIVATE ${KV_ROOT} ${KV_ROOT}/tests)
  target_link_libraries(${exe} PRIVATE kv_test_main ${KV_TEST_DEPS} GTest::gtest GTest::gmock)
  # The test frameworks, the common standard headers and tests/TestPaths.h, parsed once per program
  # rather than once per object (tests/Precompiled.h).
  target_precompile_headers(${exe} PRIVATE ${KV_ROOT}/tests/Precompiled.h)
  if(KV_TEST_DEFINITIONS)
    target_compile_definitions(${exe} PRIVATE ${KV_TEST_DEFINITIONS})
  endif()
  if(KV_TEST_BUILD_DEPS)
    add_dependencies(${exe} ${KV_TEST_BUILD_DEPS})
  endif()
  gtest_discover_tests(${exe} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1;UBSAN_OPTIONS=print_stacktrace=1")
endfunction()

function(kv_bench)
  cmake_parse_arguments(B "" "NAME" "SOURCES;DEPS" ${ARGN})
  add_executable(${B_NAME} ${B_SOURCES})
  target_include_directories(${B_NAME} PRIVATE ${KV_ROOT})
  target_link_libraries(${B_NAME} PRIVATE ${B_DEPS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

function(kv_fuzz_target)
  cmake_parse_arguments(F "" "NAME;SOURCE;CORPUS" "DEPS" ${ARGN})
  if(KV_FUZZ)
    add_executable(fuzz_${F_NAME} ${F_SOURCE})
    target_include_directories(fuzz_${F_NAME} PRIVATE ${KV_ROOT})
    target_compile_options(fuzz_${F_NAME} PRIVATE -fsanitize=fuzzer)
    target_link_options(fuzz_${F_NAME} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(fuzz_${F_NAME} PRIVATE ${F_DEPS})
  endif()
  if(KV_TESTS)
    # The replaying main, compiled once for every corpus.
    if(NOT TARGET kv_fuzz_replay_main)
      add_library(kv_fuzz_replay_main OBJECT ${KV_ROOT}/fuzz/ReplayMain.cpp)
    endif()
    add_executable(fuzz_replay_${F_NAME} ${F_SOURCE})
    target_include_directories(fuzz_replay_${F_NAME} PRIVATE ${KV_ROOT})
    target_link_libraries(fuzz_replay_${F_NAME} PRIVATE kv_fuzz_replay_main ${F_DEPS})
    add_test(NAME fuzz_replay.${F_NAME} COMMAND fuzz_replay_${F_NAME} ${F_CORPUS})
  endif()
endfunction()

# clang 14 cannot compile a coroutine body with the fuzzers' coverage instrumentation and the
# undefined-behaviour sanitizer together ("Cannot represent a difference across sections"), so in
# the fuzz build every source that holds one goes without the instrumentation. Found by content, so
# a new coroutine needs no list kept up to date.
function(kv_fuzz_leave_out_coroutines)
  if(NOT KV_FUZZ)
    return()
  endif()
  set(dirs ${CMAKE_SOURCE_DIR})
  set(targets)
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    get_property(dir_targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    list(APPEND dirs ${subdirs})
    list(APPEND targets ${dir_targets})
  endwhile()
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    foreach(source ${sources})
      if(NOT IS_ABSOLUTE ${source})
        set(source ${source_dir}/${source})
      endif()
      if(NOT source MATCHES "\\.(cpp|cc)$" OR NOT EXISTS ${source})
        continue()  # generated sources hold no coroutines
      endif()
      file(STRINGS ${source} hits REGEX "co_(await|return|yield)")
      if(hits)
        set_source_files_properties(${source} TARGET_DIRECTORY ${target}
                                    PROPERTIES COMPILE_OPTIONS -fno-sanitize=fuzzer-no-link)
      endif()
    endforeach()
  endforeach()
endfunction()
