# Helpers shared by every subsystem's CMakeLists: libraries, tests, benchmarks.
#
#   bramble_library(<name> SOURCES ... [DEPS ...] [PKG ...])
#       static library <name>; include root is the repository root, so code
#       includes "runtime/jint.h", "platform/paths.h" and so on.
#       PKG names pkg-config modules (imported as PkgConfig::<module>).
#   bramble_test(<name> LABEL <label> SOURCES ... [DEPS ...] [ENV ...]
#                [TIMEOUT <s>] [SHARDS <n>] [PROGRAM <program>])
#       GoogleTest program registered with CTest under <label>. TIMEOUT is
#       a hang guard (300 s unless given, three times as long in sanitizer
#       and collector-stress builds); programs with longer guards are
#       started first. SHARDS n registers the program n times as <name>.<i>,
#       each running every n-th of its tests (GoogleTest's own sharding) in
#       a work folder of its own, so a long program's tests run side by side.
#       PROGRAM puts the test's sources into the executable <program>,
#       shared with other tests of the same folder (one link for them all;
#       their sources must not clash); ctest still runs each test as before,
#       in a process of its own running only its own sources' tests, and
#       <name> in the build folder is a script that runs it by hand.
#   bramble_bench(<name> SOURCES ... [DEPS ...])
#       Google Benchmark program (never run by ctest).
#   bramble_label_test(<label> <target>...)
#       counts programs under a test label for its tests-<label> target
#       (bramble_test does it itself; tests added by hand call it).
#   bramble_label_targets()
#       makes the tests-<label> targets and `tests` (all of them), once
#       every test is known.

set(BRAMBLE_WARNINGS -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)

# Line tables only: a stack trace still names files and lines, and the
# objects, the links and the compiler cache are several times smaller.
option(BRAMBLE_DEBUG_LINES "Debug information as line tables only (-g1)" OFF)
if(BRAMBLE_DEBUG_LINES)
  add_compile_options(-g1)
endif()

# AddressSanitizer and UndefinedBehaviorSanitizer; undefined behaviour stops
# the program at its first report. The fuzzers (BRAMBLE_FUZZ, below) are
# built with the same sanitizers, so one build folder serves the sanitizer
# suite and the fuzzers alike (`make asan`, then `make fuzz` compiles only
# the fuzzers' own sources).
option(BRAMBLE_FUZZ "Build the libFuzzer targets too (needs clang)" OFF)
if(BRAMBLE_SANITIZE OR BRAMBLE_FUZZ)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(BRAMBLE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "BRAMBLE_FUZZ needs clang (CXX=clang++)")
  endif()
  # The tree carries the edge counters libFuzzer steers by. Its comparison
  # and indirect-call tracing (the rest of -fsanitize=fuzzer-no-link) made
  # the whole sanitizer suite, which runs on the same objects, take twice
  # as long; a fuzzer's own source still has all of it (-fsanitize=fuzzer),
  # and BRAMBLE_FUZZ_TRACE_CMP puts it back in the tree for long runs.
  option(BRAMBLE_FUZZ_TRACE_CMP "Trace comparisons through the whole tree for the fuzzers" OFF)
  if(BRAMBLE_FUZZ_TRACE_CMP)
    add_compile_options(-fsanitize=fuzzer-no-link)
  else()
    add_compile_options(-fsanitize-coverage=inline-8bit-counters,pc-table)
  endif()
endif()
if(BRAMBLE_TSAN)
  if(BRAMBLE_SANITIZE OR BRAMBLE_FUZZ)
    message(FATAL_ERROR "BRAMBLE_TSAN cannot be combined with BRAMBLE_SANITIZE or BRAMBLE_FUZZ")
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

function(bramble_pkg module)
  if(NOT TARGET PkgConfig::${module})
    pkg_check_modules(${module} REQUIRED IMPORTED_TARGET GLOBAL ${module})
  endif()
endfunction()

function(bramble_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS;PKG" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${BRAMBLE_WARNINGS})
  foreach(p IN LISTS A_PKG)
    bramble_pkg(${p})
    target_link_libraries(${name} PUBLIC PkgConfig::${p})
  endforeach()
  target_link_libraries(${name} PUBLIC ${A_DEPS} Threads::Threads)
endfunction()

# Environment every test runs with: headless SDL, no real sound, message
# boxes answered, a private window registry.
set(BRAMBLE_TEST_ENV
  SDL_VIDEODRIVER=offscreen
  SDL_AUDIODRIVER=dummy
  BRAMBLE_HEADLESS=1
  BRAMBLE_MSGBOX_ANSWER=1
  SOUNDPUMP_SINK=fakesink
  ASAN_OPTIONS=detect_leaks=0:abort_on_error=0
  UBSAN_OPTIONS=print_stacktrace=1)

# A test program's own sources are glue around the libraries (which keep
# their optimisation): -O1 compiles them in about two thirds of -O2's time.
set(BRAMBLE_TEST_OPTIONS ${BRAMBLE_WARNINGS})
if(CMAKE_BUILD_TYPE MATCHES "^(RelWithDebInfo|Release)$")
  list(APPEND BRAMBLE_TEST_OPTIONS -O1)
endif()

# The start-up code every test program links (cmake/test_env.cpp). It can
# also carry GoogleTest's headers precompiled, for every test program to
# reuse. With test sources compiled in batches a batch parses those headers
# once anyway: under GCC reading the 100 MB precompiled header costs a batch
# more than the parse it saves, so it is off there; clang reads its own
# lazily, and it pays (the sanitizer build). A precompiled header serves
# only compiles whose options and tested macros match its own: every test
# is then compiled with _REENTRANT, as those on the system's media
# libraries are anyway, and with clang (whose header records it) with
# -pthread itself.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  set(_pch_default ON)
else()
  set(_pch_default OFF)
endif()
option(BRAMBLE_TEST_PCH "Precompile GoogleTest's headers once for every test program" ${_pch_default})
set(BRAMBLE_TEST_USES_PCH OFF)
set(BRAMBLE_TEST_PCH_OPTIONS "")
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  set(BRAMBLE_TEST_PCH_OPTIONS -pthread)
  # For the compiler cache: clang is handed the header and its precompiled
  # form behind -Xclang, where ccache does not make paths relative, so they
  # are named relative to the build folder (where Ninja runs every compile;
  # this is the tree's one precompiled header); and the precompiled header
  # records no time stamps of its inputs (ccache will not reuse one that
  # does once they are written anew, and then misses every test object
  # that uses it). Another build folder or clone then finds them all. A
  # precompiled header served that way still names the header by the path
  # of the folder that first built it, which may since have been removed:
  # it carries the text of every file it read, so a compile that uses it
  # never needs that folder.
  set(_pch CMakeFiles/bramble_test_env.dir/cmake_pch.hxx)
  set(CMAKE_CXX_COMPILE_OPTIONS_USE_PCH -Xclang -include-pch -Xclang ${_pch}.pch -Xclang -include -Xclang ${_pch})
  set(CMAKE_CXX_COMPILE_OPTIONS_CREATE_PCH -Xclang -emit-pch -Xclang -fno-pch-timestamp -Xclang -fmodules-embed-all-files
      -Xclang -include -Xclang ${_pch} -x c++-header)
endif()
if(BRAMBLE_TESTS)
  add_library(bramble_test_env OBJECT ${CMAKE_CURRENT_LIST_DIR}/test_env.cpp)
  if(BRAMBLE_TEST_PCH AND CMAKE_CXX_COMPILER_ID MATCHES "^(GNU|Clang)$")
    set(BRAMBLE_TEST_USES_PCH ON)
    target_compile_options(bramble_test_env PRIVATE ${BRAMBLE_TEST_OPTIONS} ${BRAMBLE_TEST_PCH_OPTIONS})
    target_compile_definitions(bramble_test_env PRIVATE _REENTRANT)
    target_link_libraries(bramble_test_env PRIVATE GTest::gtest GTest::gmock)
    target_precompile_headers(bramble_test_env PRIVATE <gtest/gtest.h> <gmock/gmock.h>)
  endif()
endif()

# A test program's sources are compiled in batches (a unity build): a batch
# parses GoogleTest's headers and the tree's once for all its files, which
# is most of a test source's compile. A batch is still a translation unit
# of several files, so file-local names must not repeat within a program (a
# file's own helpers live in a namespace named after the file); a source
# marked SKIP_UNITY_BUILD_INCLUSION is compiled alone. Larger batches parse
# less but leave fewer jobs to run side by side and recompile more on a
# change. GCC warns of a class deriving from one of an unnamed namespace in
# any file but the main one, which in a batch is every test fixture: that
# warning is off there.
#
# The batch files are written here rather than by CMake's UNITY_BUILD,
# whose batches include each source by its absolute path: the compiler
# cache, which makes the paths of a compile's options relative to the tree
# (CCACHE_BASEDIR), cannot do so inside a source, and so served a batch
# only to a clone in the same folder. Ours include a test source by its
# path under the tree's top (on the include path) and a generated one by
# its path from the batch's folder, so every clone hashes the same text.
option(BRAMBLE_TEST_UNITY "Compile test programs' sources in batches" ON)
set(BRAMBLE_TEST_UNITY_BATCH 8 CACHE STRING "Sources per batch of a test program")

function(bramble_test_unity target)
  if(BRAMBLE_TEST_UNITY)
    set_property(GLOBAL APPEND PROPERTY BRAMBLE_TEST_BATCHED ${target})
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
  endif()
endfunction()

# Once every source of the batched test programs is known: each program's
# C++ sources, in order, replaced by batch files of BRAMBLE_TEST_UNITY_BATCH
# includes (written only when their text changes, so a new configure
# recompiles nothing).
function(bramble_test_batches)
  get_property(targets GLOBAL PROPERTY BRAMBLE_TEST_BATCHED)
  set(folder ${CMAKE_BINARY_DIR}/test_batches)
  foreach(target IN LISTS targets)
    get_target_property(sources ${target} SOURCES)
    get_target_property(dir ${target} SOURCE_DIR)
    set(kept "")
    set(included "")
    set(batches "")
    set(text "")
    set(count 0)
    foreach(src IN LISTS sources)
      if(src MATCHES "^\\$<" OR NOT src MATCHES "\\.(cpp|cc|cxx)$")
        list(APPEND kept ${src})
        continue()
      endif()
      get_filename_component(abs ${src} ABSOLUTE BASE_DIR ${dir})
      get_source_file_property(skip ${abs} TARGET_DIRECTORY ${target} SKIP_UNITY_BUILD_INCLUSION)
      if(skip)
        list(APPEND kept ${src})
        continue()
      endif()
      if(abs IN_LIST included)
        continue()
      endif()
      list(APPEND included ${abs})
      file(RELATIVE_PATH from_top ${PROJECT_SOURCE_DIR} ${abs})
      string(FIND "${abs}" "${CMAKE_BINARY_DIR}/" in_build)
      if(from_top MATCHES "^\\.\\./" OR in_build EQUAL 0)
        file(RELATIVE_PATH path ${folder} ${abs})
      else()
        set(path ${from_top})
      endif()
      string(APPEND text "#include \"${path}\"\n")
      math(EXPR count "${count} + 1")
      if(count EQUAL BRAMBLE_TEST_UNITY_BATCH)
        list(LENGTH batches index)
        set(batch ${folder}/${target}_${index}.cpp)
        file(CONFIGURE OUTPUT ${batch} CONTENT "${text}" @ONLY)
        list(APPEND batches ${batch})
        set(text "")
        set(count 0)
      endif()
    endforeach()
    if(count GREATER 0)
      list(LENGTH batches index)
      set(batch ${folder}/${target}_${index}.cpp)
      file(CONFIGURE OUTPUT ${batch} CONTENT "${text}" @ONLY)
      list(APPEND batches ${batch})
    endif()
    set_property(TARGET ${target} PROPERTY SOURCES ${batches} ${kept})
  endforeach()
endfunction()

# Compile settings every test program's own sources share.
function(bramble_test_compile target)
  target_compile_options(${target} PRIVATE ${BRAMBLE_TEST_OPTIONS})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  if(BRAMBLE_TEST_USES_PCH)
    target_compile_options(${target} PRIVATE ${BRAMBLE_TEST_PCH_OPTIONS})
    target_compile_definitions(${target} PRIVATE _REENTRANT)
    target_precompile_headers(${target} REUSE_FROM bramble_test_env)
  endif()
endfunction()

# A collector-stress build compiles only the runtime differently: a test
# whose program holds no runtime, and starts no program that does, would
# run there exactly as in the plain build, so that build neither builds nor
# runs it. `out` is TRUE when one of `targets` (libraries, programs) links
# the runtime, directly or through others.
function(bramble_holds_runtime out)
  set(queue ${ARGN})
  set(seen "")
  while(queue)
    list(POP_FRONT queue t)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" t "${t}")
    if(t STREQUAL "" OR t IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${t})
    if(t STREQUAL "bramble_runtime")
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
    if(NOT TARGET ${t})
      continue()  # a system library
    endif()
    get_target_property(imported ${t} IMPORTED)
    if(imported)
      continue()
    endif()
    get_target_property(type ${t} TYPE)
    set(links "")
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(links ${t} LINK_LIBRARIES)
    endif()
    get_target_property(interface ${t} INTERFACE_LINK_LIBRARIES)
    foreach(l IN LISTS links interface)
      if(l AND NOT l MATCHES "-NOTFOUND$")
        list(APPEND queue ${l})
      endif()
    endforeach()
  endwhile()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

# TRUE in `out` when a test of these programs (and of the programs its
# environment names, $<TARGET_FILE:...>) belongs in this build: always,
# but in the collector-stress build only where the runtime is held.
function(bramble_test_belongs out)
  cmake_parse_arguments(A "" "" "TARGETS;ENV" ${ARGN})
  if(NOT BRAMBLE_GC_STRESS)
    set(${out} TRUE PARENT_SCOPE)
    return()
  endif()
  string(REGEX MATCHALL "\\$<TARGET_FILE(_DIR)?:[^>]+>" named "${A_ENV}")
  set(started "")
  foreach(n IN LISTS named)
    string(REGEX REPLACE "^\\$<TARGET_FILE(_DIR)?:([^>]+)>$" "\\2" n "${n}")
    if(NOT TARGET ${n})
      # A program defined further on: taken as one that holds the runtime.
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
    list(APPEND started ${n})
  endforeach()
  bramble_holds_runtime(holds ${A_TARGETS} ${started})
  set(${out} ${holds} PARENT_SCOPE)
endfunction()

function(bramble_test name)
  cmake_parse_arguments(A "" "LABEL;TIMEOUT;SHARDS;PROGRAM" "SOURCES;DEPS;ENV" ${ARGN})
  if(NOT A_LABEL)
    message(FATAL_ERROR "bramble_test(${name}) needs a LABEL")
  endif()
  set(workdir ${CMAKE_CURRENT_BINARY_DIR}/${name}.work)
  set(env "${BRAMBLE_TEST_ENV};BRAMBLE_DEVICE_ROOT=${workdir}/device;BRAMBLE_WINDOW_DIR=${workdir}/windows;BRAMBLE_SOURCE_DIR=${PROJECT_SOURCE_DIR};${A_ENV}")
  # The same environment is the program's default when run by hand, read
  # from <program>.env by the one test_env object (a variable set first
  # wins there: the test's own come first, as they win under ctest).
  set(defaults ${A_ENV} ${BRAMBLE_TEST_ENV} BRAMBLE_DEVICE_ROOT=${workdir}/device
    BRAMBLE_WINDOW_DIR=${workdir}/windows BRAMBLE_SOURCE_DIR=${PROJECT_SOURCE_DIR})
  string(REPLACE ";" "\n" defaults "${workdir};${defaults}")
  if(A_PROGRAM)
    # A program of a shared executable: its sources and libraries join it;
    # ctest runs the executable with BRAMBLE_TEST_PROGRAM naming this
    # program, and a script by the program's name runs it by hand.
    set(exe ${A_PROGRAM})
    bramble_test_group(${A_PROGRAM} ${name} SOURCES ${A_SOURCES} DEPS ${A_DEPS})
    set(env "${env};BRAMBLE_TEST_PROGRAM=${name}")
    file(GENERATE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${name}.env CONTENT "${defaults}\n")
    file(GENERATE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${name}
      CONTENT "#!/bin/sh\n# ${name}: the tests of its sources in $<TARGET_FILE_NAME:${A_PROGRAM}>.\nBRAMBLE_TEST_PROGRAM=${name} BRAMBLE_TEST_DEFAULTS=\"${CMAKE_CURRENT_BINARY_DIR}/${name}.env\" exec \"$<TARGET_FILE:${A_PROGRAM}>\" \"$@\"\n"
      FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  else()
    set(exe ${name})
    add_executable(${name} ${A_SOURCES} $<TARGET_OBJECTS:bramble_test_env>)
    file(GENERATE OUTPUT $<TARGET_FILE:${name}>.env CONTENT "${defaults}\n")
    bramble_test_compile(${name})
    list(LENGTH A_SOURCES count)
    if(count GREATER 1)
      bramble_test_unity(${name})
    endif()
    target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  endif()
  # Made but neither labelled nor run where it would run as elsewhere (the
  # collector-stress build): the `tests` target leaves it out.
  bramble_test_belongs(belongs TARGETS ${A_DEPS} ENV "${A_ENV}")
  if(NOT belongs)
    return()
  endif()
  file(MAKE_DIRECTORY ${workdir})
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  if(BRAMBLE_SANITIZE OR BRAMBLE_TSAN OR BRAMBLE_GC_STRESS)
    math(EXPR A_TIMEOUT "${A_TIMEOUT} * 3")
  endif()
  if(A_SHARDS)
    math(EXPR last "${A_SHARDS} - 1")
    foreach(i RANGE ${last})
      set(shardwork ${workdir}/shard-${i})
      file(MAKE_DIRECTORY ${shardwork})
      add_test(NAME ${name}.${i} COMMAND ${exe} WORKING_DIRECTORY ${shardwork})
      set(shardenv "${BRAMBLE_TEST_ENV};BRAMBLE_DEVICE_ROOT=${shardwork}/device;BRAMBLE_WINDOW_DIR=${shardwork}/windows;BRAMBLE_SOURCE_DIR=${PROJECT_SOURCE_DIR};${A_ENV};GTEST_TOTAL_SHARDS=${A_SHARDS};GTEST_SHARD_INDEX=${i}")
      if(A_PROGRAM)
        set(shardenv "${shardenv};BRAMBLE_TEST_PROGRAM=${name}")
      endif()
      set_tests_properties(${name}.${i} PROPERTIES
        LABELS ${A_LABEL}
        TIMEOUT ${A_TIMEOUT}
        COST ${A_TIMEOUT}
        ENVIRONMENT "${shardenv}")
    endforeach()
  else()
    add_test(NAME ${name} COMMAND ${exe} WORKING_DIRECTORY ${workdir})
    set_tests_properties(${name} PROPERTIES
      LABELS ${A_LABEL}
      TIMEOUT ${A_TIMEOUT}
      COST ${A_TIMEOUT}
      ENVIRONMENT "${env}")
  endif()
  bramble_label_test(${A_LABEL} ${exe})
endfunction()

# One executable for several test programs of a folder (bramble_test ...
# PROGRAM <program>): made by the first, joined by the others; its main()
# (cmake/test_group_main.cpp) runs the tests of one program's sources.
function(bramble_test_group program name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT TARGET ${program})
    add_executable(${program} $<TARGET_OBJECTS:bramble_test_env>)
    bramble_test_compile(${program})
    bramble_test_unity(${program})
    target_link_libraries(${program} PRIVATE GTest::gtest GTest::gmock Threads::Threads)
    set_property(TARGET ${program} PROPERTY BRAMBLE_GROUP_DIR ${CMAKE_CURRENT_BINARY_DIR})
    set_property(GLOBAL APPEND PROPERTY BRAMBLE_TEST_GROUPS ${program})
  endif()
  get_property(dir TARGET ${program} PROPERTY BRAMBLE_GROUP_DIR)
  if(NOT dir STREQUAL CMAKE_CURRENT_BINARY_DIR)
    # Programs find their helpers and data beside themselves.
    message(FATAL_ERROR "bramble_test(${name}): program ${program} belongs to another folder")
  endif()
  set(relative "")
  foreach(src IN LISTS A_SOURCES)
    get_filename_component(abs ${src} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    target_sources(${program} PRIVATE ${abs})
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${abs})
    string(APPEND relative "${rel}\\n")
  endforeach()
  target_link_libraries(${program} PRIVATE ${A_DEPS})
  if("bramble_runtime_testmain" IN_LIST A_DEPS)
    set_property(TARGET ${program} PROPERTY BRAMBLE_GROUP_RUNTIME 1)
  endif()
  set_property(TARGET ${program} APPEND_STRING PROPERTY BRAMBLE_GROUP_TABLE "    {\"${name}\", \"${relative}\"},\n")
endfunction()

# The table of programs and main() of each shared executable, once all its
# programs are known.
function(bramble_test_group_mains)
  get_property(programs GLOBAL PROPERTY BRAMBLE_TEST_GROUPS)
  foreach(program IN LISTS programs)
    get_property(table TARGET ${program} PROPERTY BRAMBLE_GROUP_TABLE)
    get_property(runtime TARGET ${program} PROPERTY BRAMBLE_GROUP_RUNTIME)
    if(NOT runtime)
      set(runtime 0)
    endif()
    set(main ${CMAKE_BINARY_DIR}/test_groups/${program}_main.cpp)
    file(CONFIGURE OUTPUT ${main} CONTENT "// The test programs that share ${program}, each with its sources.
#define BRAMBLE_GROUP_RUNTIME ${runtime}
struct BrambleTestProgram {
    const char* name;
    const char* sources;
};
static const BrambleTestProgram kBrambleTestPrograms[] = {
${table}};
#include \"cmake/test_group_main.cpp\"
" @ONLY)
    target_sources(${program} PRIVATE ${main})
  endforeach()
endfunction()

function(bramble_label_test label)
  set_property(GLOBAL APPEND PROPERTY BRAMBLE_TEST_LABELS ${label})
  set_property(GLOBAL APPEND PROPERTY BRAMBLE_TESTS_${label} ${ARGN})
endfunction()

function(bramble_label_targets)
  bramble_test_group_mains()
  bramble_test_batches()
  get_property(labels GLOBAL PROPERTY BRAMBLE_TEST_LABELS)
  if(NOT labels)
    return()
  endif()
  list(REMOVE_DUPLICATES labels)
  # `tests`: every label's programs, what ctest runs and nothing more (no
  # benchmark, no fuzz seeder).
  add_custom_target(tests)
  foreach(label IN LISTS labels)
    get_property(programs GLOBAL PROPERTY BRAMBLE_TESTS_${label})
    add_custom_target(tests-${label})
    add_dependencies(tests-${label} ${programs})
    add_dependencies(tests tests-${label})
  endforeach()
endfunction()

function(bramble_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${A_DEPS} benchmark::benchmark Threads::Threads)
endfunction()

# libFuzzer targets (clang only, -DBRAMBLE_FUZZ=ON): every object of the
# build, the test programs' too, is compiled with the sanitizers above and
# libFuzzer's coverage instrumentation, so the sanitizer suite and the
# fuzzers share one compile of the tree; each fuzzer is registered with
# CTest under the label "fuzz" (built by the target `fuzzers`, not by
# `tests`) and runs for BRAMBLE_FUZZ_SECONDS.
#   bramble_fuzzer(<name> SOURCES ... [DEPS ...] [ARGS ...] [SEEDER <program>])
# A SEEDER program, given a folder, writes the starting corpus into it.
set(BRAMBLE_FUZZ_SECONDS 10 CACHE STRING "How long each fuzzer runs under ctest")
# A fuzzer runs with leak detection on and stops at its first report of
# undefined behaviour (the ordinary tests' environment turns leaks off).
set(BRAMBLE_FUZZ_SANITIZER_ENV
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1)
if(BRAMBLE_FUZZ AND NOT TARGET fuzzers)
  add_custom_target(fuzzers)
endif()

function(bramble_fuzzer name)
  cmake_parse_arguments(A "" "SEEDER" "SOURCES;DEPS;ARGS" ${ARGN})
  if(NOT BRAMBLE_FUZZ)
    return()
  endif()
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${A_DEPS} Threads::Threads)
  add_dependencies(fuzzers ${name})
  set(workdir ${CMAKE_CURRENT_BINARY_DIR}/${name}.work)
  file(MAKE_DIRECTORY ${workdir})
  set(run $<TARGET_FILE:${name}> -max_total_time=${BRAMBLE_FUZZ_SECONDS} -seed=1 -rss_limit_mb=2048 ${A_ARGS})
  if(A_SEEDER)
    add_dependencies(fuzzers ${A_SEEDER})
    set(corpus ${workdir}/corpus)
    add_test(NAME ${name}
      COMMAND sh -c "mkdir -p '${corpus}' && '$<TARGET_FILE:${A_SEEDER}>' '${corpus}' && exec \"$@\"" sh ${run} ${corpus}
      WORKING_DIRECTORY ${workdir})
  else()
    add_test(NAME ${name} COMMAND ${run} WORKING_DIRECTORY ${workdir})
  endif()
  math(EXPR _timeout "${BRAMBLE_FUZZ_SECONDS} * 6 + 60")
  set(_env ${BRAMBLE_TEST_ENV})
  list(FILTER _env EXCLUDE REGEX "^(ASAN|UBSAN)_OPTIONS=")
  set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT ${_timeout}
    ENVIRONMENT "${_env};BRAMBLE_DEVICE_ROOT=${workdir}/device;BRAMBLE_WINDOW_DIR=${workdir}/windows;BRAMBLE_SOURCE_DIR=${PROJECT_SOURCE_DIR};${BRAMBLE_FUZZ_SANITIZER_ENV}")
endfunction()
