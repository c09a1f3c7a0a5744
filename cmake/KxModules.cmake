# Helpers that turn the source tree into targets. Sources are found by glob so
# that a new file needs no edit here; CONFIGURE_DEPENDS re-runs the glob on build.

# kx_whole(OUT MODULE): how to link module MODULE: whole when it is an archive.
function(kx_whole out module)
  get_target_property(type kx_${module} TYPE)
  if(type STREQUAL "STATIC_LIBRARY")
    set(${out} $<LINK_LIBRARY:WHOLE_ARCHIVE,kx_${module}> PARENT_SCOPE)
  else()
    set(${out} kx_${module} PARENT_SCOPE)
  endif()
endfunction()

# kx_module(NAME [DIR folder] [DEPENDS modules...] [LIBS external targets...]):
# library kx_NAME from every .cpp under DIR (default: the folder NAME/), less
# the folders that other modules are built from. DEPENDS names exactly the
# modules whose headers the library's code includes: the module graph is the
# include graph, and tools/layers/check_layers.py (a test) keeps it so. A
# folder with no sources yet gives an interface library, so dependants link
# alike. Modules are linked whole: a class's source file registers its class
# record from a static object that nothing else references, and the linker
# must not drop it.
function(kx_module name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "DIR" "DEPENDS;LIBS")
  if(NOT arg_DIR)
    set(arg_DIR ${name})
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${arg_DIR}/*.cpp)
  list(REMOVE_ITEM sources ${PROJECT_SOURCE_DIR}/${arg_DIR}/main.cpp)
  kx_leave_out_modules(sources ${PROJECT_SOURCE_DIR} ${arg_DIR})
  set(deps)
  foreach(dep ${arg_DEPENDS})
    kx_whole(linked ${dep})
    list(APPEND deps ${linked})
  endforeach()
  list(APPEND deps ${arg_LIBS})
  if(sources)
    add_library(kx_${name} STATIC ${sources})
    target_include_directories(kx_${name} PUBLIC ${PROJECT_SOURCE_DIR})
    if(KX_PRECOMPILED_HEADERS)
      target_precompile_headers(kx_${name} REUSE_FROM kx_library_headers)
    endif()
    target_link_libraries(kx_${name} PUBLIC ${deps})
    kx_unity(kx_${name})
  else()
    add_library(kx_${name} INTERFACE)
    target_include_directories(kx_${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(kx_${name} INTERFACE ${deps})
  endif()
  set_property(GLOBAL PROPERTY KX_MODULE_DIR_${name} ${arg_DIR})
endfunction()

# With KX_UNITY_BUILD (root CMakeLists.txt) a library's sources compile in
# batches of KX_UNITY_BATCH_SIZE files, each batch one translation unit: the
# headers are read and the precompiled header loaded once a batch instead of
# once a file. The test executables build the same way. Names at file scope
# in a target's .cpp files are therefore kept distinct.
set(KX_UNITY_BATCH_SIZE 8 CACHE STRING "Sources per unity batch")
include(${CMAKE_CURRENT_LIST_DIR}/KxUnityAlone.cmake)
list(TRANSFORM KX_UNITY_ALONE PREPEND ${PROJECT_SOURCE_DIR}/)
set_source_files_properties(${KX_UNITY_ALONE} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)

# kx_unity(TARGET): TARGET builds in unity batches when KX_UNITY_BUILD is on.
# The sources of KX_UNITY_ALONE (cmake/KxUnityAlone.cmake) compile alone.
function(kx_unity target)
  if(KX_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${KX_UNITY_BATCH_SIZE})
  endif()
endfunction()

# kx_leave_out_modules(LIST ROOT DIR): drops from LIST the files under
# ROOT/OTHER/ for every module folder OTHER inside DIR.
function(kx_leave_out_modules list root dir)
  get_property(owned GLOBAL PROPERTY KX_MODULE_DIRS)
  set(kept)
  foreach(file ${${list}})
    set(keep TRUE)
    foreach(other ${owned})
      string(FIND "${other}/" "${dir}/" inside)
      string(FIND "${file}" "${root}/${other}/" under)
      if(inside EQUAL 0 AND NOT other STREQUAL dir AND under EQUAL 0)
        set(keep FALSE)
      endif()
    endforeach()
    if(keep)
      list(APPEND kept ${file})
    endif()
  endforeach()
  set(${list} ${kept} PARENT_SCOPE)
endfunction()

# kx_module_dirs(folders...): folders inside another module's folder that are
# modules of their own; declared before the modules, so that every glob
# leaves them out.
function(kx_module_dirs)
  set_property(GLOBAL APPEND PROPERTY KX_MODULE_DIRS ${ARGN})
endfunction()

# kx_program(MODULE): the program kx, once app/main.cpp exists: the entry
# over the module that assembles the program. (A module folder's own
# main.cpp is an entry, never part of its module.)
function(kx_program module)
  if(EXISTS ${PROJECT_SOURCE_DIR}/app/main.cpp)
    add_executable(kx ${PROJECT_SOURCE_DIR}/app/main.cpp)
    kx_whole(linked ${module})
    target_link_libraries(kx PRIVATE ${linked})
  endif()
endfunction()

# kx_module_tests(NAME): one GoogleTest executable NAME_tests from every .cpp
# under tests/DIR/ (DIR the module's folder, less the folders of other
# modules), linked with kx_NAME, which brings the modules below it.
function(kx_module_tests name)
  get_property(dir GLOBAL PROPERTY KX_MODULE_DIR_${name})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${dir}/*.cpp)
  kx_leave_out_modules(sources ${PROJECT_SOURCE_DIR}/tests ${dir})
  if(NOT sources)
    return()
  endif()
  kx_test_executable(${name}_tests ${name} ${sources})
endfunction()

# kx_test_executable(TARGET MODULE sources...): the GoogleTest executable
# TARGET over kx_MODULE, run in the data folder KX_DATA_DIR by CTest in shards
# (about one per six test sources, at most eight) so that a few processes
# share out the cores: a sanitised process costs a noticeable start and leak
# check, which one CTest entry per test would pay hundreds of times. A failing
# shard prints GoogleTest's output, which names the test;
# `TARGET --gtest_filter=...` runs single tests. KX_TEST_ENVIRONMENT adds
# variables to every shard's environment.
function(kx_test_executable target module)
  set(sources ${ARGN})
  add_executable(${target} ${sources})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  kx_whole(linked ${module})
  target_link_libraries(${target} PRIVATE ${linked} GTest::gtest GTest::gtest_main)
  target_compile_options(${target} PRIVATE -O0)
  target_precompile_headers(${target} REUSE_FROM kx_test_headers)
  kx_optimise_heavy_tests(${sources})
  kx_unity(${target})
  list(LENGTH sources count)
  math(EXPR shards "(${count} + 5) / 6")
  if(shards GREATER 8)
    set(shards 8)
  endif()
  if(DEFINED KX_TEST_SHARDS_${target})
    set(shards ${KX_TEST_SHARDS_${target}})
  endif()
  math(EXPR last "${shards} - 1")
  # Every sound system a test starts plays on SDL's dummy audio driver. Death
  # tests start their child afresh instead of forking the test process: a
  # fork copies the allocator's locks as the process's other threads (sound,
  # jobs, loader) held them, and the child's exit-time leak check then waits
  # on them for ever.
  foreach(shard RANGE ${last})
    add_test(NAME ${target}.${shard} COMMAND ${target} WORKING_DIRECTORY ${KX_DATA_DIR})
    set_tests_properties(${target}.${shard} PROPERTIES ENVIRONMENT
      "KX_TEST_TMP=${CMAKE_BINARY_DIR}/test-tmp;SDL_AUDIODRIVER=dummy;GTEST_DEATH_TEST_STYLE=threadsafe;GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${shard}")
    if(KX_TEST_ENVIRONMENT)
      set_property(TEST ${target}.${shard} APPEND PROPERTY ENVIRONMENT ${KX_TEST_ENVIRONMENT})
    endif()
  endforeach()
endfunction()

# kx_test_group(TARGET GROUP FILTER SHARDS [COST cost] [PROCESSORS n]
# [ALONE filter...]): the tests of TARGET that match the GoogleTest FILTER run
# as entries of their own, TARGET.GROUP.N, and leave the plain shards
# TARGET.N; call it once a target, after the executable is made. The
# whole-program runs take minutes where the rest of their executable takes
# seconds: a high COST starts them first, so the short entries fill the cores
# at the end of the run. Each ALONE filter (the longest runs) is an entry of
# its own, started before the rest; the rest run in SHARDS entries, shared
# out in GoogleTest's order. A test an ALONE filter no longer names runs in
# those shards, so none is left out.
function(kx_test_group target group filter shards)
  cmake_parse_arguments(PARSE_ARGV 4 arg "" "COST;PROCESSORS" "ALONE")
  get_property(registered DIRECTORY PROPERTY TESTS)
  foreach(test ${registered})
    if(test MATCHES "^${target}\\.[0-9]+$")
      set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT "GTEST_FILTER=-${filter}")
    endif()
  endforeach()
  set(rest ${filter})
  if(arg_ALONE)
    list(JOIN arg_ALONE ":" alone)
    set(rest "${filter}-${alone}")
  endif()
  set(entry 0)
  math(EXPR last "${shards} - 1")
  foreach(shard RANGE ${last})
    kx_test_group_entry(${target}.${group}.${entry} ${target} "${rest}" ${shards} ${shard})
    math(EXPR entry "${entry} + 1")
  endforeach()
  foreach(alone ${arg_ALONE})
    kx_test_group_entry(${target}.${group}.${entry} ${target} "${alone}" 1 0)
    if(arg_COST)
      math(EXPR first "${arg_COST} * 2")
      set_tests_properties(${target}.${group}.${entry} PROPERTIES COST ${first})
    endif()
    math(EXPR entry "${entry} + 1")
  endforeach()
endfunction()

# kx_source_options(DIR OPTIONS ... FILES ...): compile options of some of
# the sources in DIR; they skip the precompiled headers, which are built
# without them.
function(kx_source_options dir)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "OPTIONS;FILES")
  list(TRANSFORM arg_FILES PREPEND ${PROJECT_SOURCE_DIR}/${dir}/)
  set_source_files_properties(${arg_FILES} PROPERTIES COMPILE_OPTIONS "${arg_OPTIONS}" SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# kx_test_group_entry(NAME TARGET FILTER SHARDS SHARD): one entry of a group,
# with the COST and PROCESSORS of the kx_test_group call that makes it.
function(kx_test_group_entry name target filter shards shard)
  add_test(NAME ${name} COMMAND ${target} WORKING_DIRECTORY ${KX_DATA_DIR})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT
    "KX_TEST_TMP=${CMAKE_BINARY_DIR}/test-tmp;SDL_AUDIODRIVER=dummy;GTEST_DEATH_TEST_STYLE=threadsafe;GTEST_FILTER=${filter};GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${shard}")
  if(KX_TEST_ENVIRONMENT)
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT ${KX_TEST_ENVIRONMENT})
  endif()
  if(arg_COST)
    set_tests_properties(${name} PROPERTIES COST ${arg_COST})
  endif()
  if(arg_PROCESSORS)
    set_tests_properties(${name} PROPERTIES PROCESSORS ${arg_PROCESSORS})
  endif()
endfunction()

# kx_test_processors(TEST N): the entry TEST takes N processors, and the
# software rasteriser it draws on starts as many threads. Unpinned, llvmpipe
# starts one thread a core, so on a many-core machine every drawing entry
# running side by side starts that many, and their hand-offs and waits cost
# a screen run about a tenth more CPU and wall time.
function(kx_test_processors test count)
  set_tests_properties(${test} PROPERTIES PROCESSORS ${count})
  set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT "LP_NUM_THREADS=${count}")
endfunction()

# The standard headers the sources include most: nine tenths of what a
# library source compiles are these, so they are compiled once.
set(KX_STANDARD_HEADERS <algorithm> <array> <atomic> <bit> <cfloat> <chrono> <cmath> <condition_variable>
    <cstddef> <cstdint> <cstdio> <cstdlib> <cstring> <deque> <functional> <initializer_list> <limits> <map>
    <memory> <mutex> <new> <set> <string> <string_view> <thread> <tuple> <type_traits> <utility> <vector>)

# kx_library_headers(): the precompiled header the libraries share (with
# KX_PRECOMPILED_HEADERS): the standard headers above.
function(kx_library_headers)
  file(WRITE ${CMAKE_BINARY_DIR}/kx_library_headers.cpp "")
  add_library(kx_library_headers OBJECT ${CMAKE_BINARY_DIR}/kx_library_headers.cpp)
  target_precompile_headers(kx_library_headers PRIVATE ${KX_STANDARD_HEADERS})
endfunction()

# The test sources whose own loops (brute-force references, long random
# runs) outweigh the code under test: they keep the build's optimisation,
# and so compile without the test header, which is made without it.
set(KX_HEAVY_TEST_SOURCES
  tests/geometry/pair/KxRandomPairsReferenceTest.cpp
  tests/geometry/tree/cDynamicBVHCollisionTest.cpp)

# kx_optimise_heavy_tests(sources...): marks those of the sources above.
function(kx_optimise_heavy_tests)
  foreach(heavy ${KX_HEAVY_TEST_SOURCES})
    if("${PROJECT_SOURCE_DIR}/${heavy}" IN_LIST ARGN)
      set_source_files_properties(${PROJECT_SOURCE_DIR}/${heavy} PROPERTIES
        COMPILE_OPTIONS -O1 SKIP_PRECOMPILE_HEADERS ON)
    endif()
  endforeach()
endfunction()

# kx_test_headers(): the precompiled header the test executables share:
# GoogleTest and the standard headers. Test code is compiled without
# optimisation, under the same sanitizers: it is the larger half of the
# test build's compile time, and its own loops are short beside the code
# under test, which keeps the build's optimisation level.
function(kx_test_headers)
  file(WRITE ${CMAKE_BINARY_DIR}/kx_test_headers.cpp "")
  add_library(kx_test_headers OBJECT ${CMAKE_BINARY_DIR}/kx_test_headers.cpp)
  target_link_libraries(kx_test_headers PRIVATE GTest::gtest)
  target_compile_options(kx_test_headers PRIVATE -O0)
  target_precompile_headers(kx_test_headers PRIVATE <gtest/gtest.h> ${KX_STANDARD_HEADERS})
endfunction()

# kx_benchmarks(): one Google Benchmark executable kx_bench from every .cpp under bench/.
function(kx_benchmarks)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/bench/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(kx_bench ${sources})
  kx_whole(linked program)
  target_link_libraries(kx_bench PRIVATE ${linked} benchmark::benchmark_main)
endfunction()
