# Collects the sources of a folder tree, keeping only the files of this
# platform: foo_win.cpp builds on Windows, foo_posix.cpp everywhere else.
function(zorva_collect_sources out_var)
  cmake_parse_arguments(ARG "" "" "DIRS;EXCLUDE" ${ARGN})
  set(result)
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
      ${dir}/*.cpp ${dir}/*.h ${dir}/*.hpp ${dir}/*.qrc)
    list(APPEND result ${found})
  endforeach()
  foreach(pattern IN LISTS ARG_EXCLUDE)
    list(FILTER result EXCLUDE REGEX "${pattern}")
  endforeach()
  if(WIN32)
    list(FILTER result EXCLUDE REGEX "_posix\\.cpp$")
  else()
    list(FILTER result EXCLUDE REGEX "_win\\.cpp$")
  endif()
  set(${out_var} ${result} PARENT_SCOPE)
endfunction()

# One GoogleTest program per folder of tests; every source below the folder
# belongs to it. Tests run headless and talk only to 127.0.0.1.
#
# SHARDS n runs the suite as n ctest tests, each a GoogleTest shard of its own,
# so that a long suite does not keep the whole run waiting on one core. COST
# (seconds of a run on a quiet machine) lets ctest start the long ones first
# in a fresh build folder, which has no timings of an earlier run. NO_TESTS
# builds the program only; zorva_add_folder_tests then adds its ctest tests.
function(zorva_add_test_suite name)
  cmake_parse_arguments(ARG "NO_TESTS" "TIMEOUT;SHARDS;COST" "DIRS;LIBS" ${ARGN})
  zorva_collect_sources(srcs DIRS ${ARG_DIRS})
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock)
  zorva_unity(${name})
  # Suites of the application share one precompiled header.
  if("app" IN_LIST ARG_LIBS OR "zorva_test_support" IN_LIST ARG_LIBS)
    zorva_use_pch(${name} zorva_test_pch)
  endif()
  if(NOT ARG_NO_TESTS)
    _zorva_add_ctests(${name} ${name} TIMEOUT "${ARG_TIMEOUT}" SHARDS "${ARG_SHARDS}" COST "${ARG_COST}")
  endif()
endfunction()

# The ctest tests `name` (or name_0 ... with SHARDS) that run `program`; ENV
# adds to each test's environment.
function(_zorva_add_ctests name program)
  cmake_parse_arguments(ARG "" "TIMEOUT;SHARDS;COST" "ENV" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  if(NOT ARG_SHARDS)
    set(ARG_SHARDS 1)
  endif()
  math(EXPR last "${ARG_SHARDS} - 1")
  foreach(index RANGE ${last})
    set(test ${name})
    set(env "QT_QPA_PLATFORM=offscreen;ZORVA_BIN_DIR=${CMAKE_BINARY_DIR}/bin;XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/xdg-config")
    list(APPEND env ${ARG_ENV})
    if(ARG_SHARDS GREATER 1)
      set(test ${name}_${index})
      list(APPEND env "GTEST_TOTAL_SHARDS=${ARG_SHARDS}" "GTEST_SHARD_INDEX=${index}")
    endif()
    add_test(NAME ${test} COMMAND ${program})
    set_tests_properties(${test} PROPERTIES TIMEOUT ${ARG_TIMEOUT} ENVIRONMENT "${env}")
    if(ARG_COST)
      math(EXPR cost "${ARG_COST} / ${ARG_SHARDS}")
      set_tests_properties(${test} PROPERTIES COST ${cost})
    endif()
  endforeach()
endfunction()

# The tests of one folder of a program built of several folders, as ctest
# tests of their own: each runs only the tests written in that folder
# (tests/support/test_main.cpp reads ZORVA_TEST_FOLDER), in a process of its
# own, as a program of the folder alone would.
#   zorva_add_folder_tests(program NAME name FOLDER dir [SHARDS n] [COST s] [TIMEOUT s])
function(zorva_add_folder_tests program)
  cmake_parse_arguments(ARG "" "NAME;FOLDER;TIMEOUT;SHARDS;COST" "" ${ARGN})
  file(RELATIVE_PATH folder "${ZORVA_REPO_ROOT}" "${ARG_FOLDER}")
  _zorva_add_ctests(${ARG_NAME} ${program} TIMEOUT "${ARG_TIMEOUT}" SHARDS "${ARG_SHARDS}" COST "${ARG_COST}"
    ENV "ZORVA_TEST_FOLDER=${folder}/")
endfunction()

# Adds every folder below `dir` that holds a CMakeLists.txt, outermost first,
# without descending into a folder once one is added.
function(zorva_add_child_dirs dir)
  if(NOT EXISTS ${dir})
    return()
  endif()
  file(GLOB children LIST_DIRECTORIES true ${dir}/*)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${child})
      if(EXISTS ${child}/CMakeLists.txt)
        add_subdirectory(${child})
      else()
        zorva_add_child_dirs(${child})
      endif()
    endif()
  endforeach()
endfunction()

# An app test suite: GoogleTest with a QApplication, linked to the app and the
# test support (fake backend fixture, runTask).
function(zorva_add_app_test_suite name)
  cmake_parse_arguments(ARG "NO_TESTS" "TIMEOUT;SHARDS;COST" "DIRS;LIBS" ${ARGN})
  if(NOT ARG_DIRS)
    set(ARG_DIRS ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  set(no_tests)
  if(ARG_NO_TESTS)
    set(no_tests NO_TESTS)
  endif()
  zorva_add_test_suite(${name} ${no_tests} DIRS ${ARG_DIRS} LIBS zorva_test_support zorva_test_main ${ARG_LIBS}
    TIMEOUT "${ARG_TIMEOUT}" SHARDS "${ARG_SHARDS}" COST "${ARG_COST}")
endfunction()

# Unity build of a target: its .cpp files are compiled in batches of up to
# ZORVA_UNITY_BATCH files (BATCH n: n files). A batch takes several folders:
# most of its compile time is the headers and inline code all its files
# share, and most folders hold only one to three files. The batch files
# include the sources by paths relative to the source root, not by absolute
# paths as CMake's own unity build does, so that the compiler cache still hits
# in a clone at another place. Files listed in EXCLUDE (and any with their own
# compile options) compile alone.
option(ZORVA_UNITY "Compile sources in batches" ON)
# The repository's root, also for a project of its own below it (the Windows
# tree), whose CMAKE_SOURCE_DIR is its own folder.
get_filename_component(ZORVA_REPO_ROOT "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
# 32 rather than 16: the application's layers then compile in a fifth less
# CPU time (each batch parses the project headers its files share once).
set(ZORVA_UNITY_BATCH 32 CACHE STRING "Sources per unity batch")
# The application's layers in the sanitizer build, which every CI machine
# builds from scratch: batches of 64 compile its feature layer in a quarter
# less CPU time than batches of 32 (the templates the files share are
# instantiated and compiled once per batch). The optimised build keeps 32,
# so the code the benchmarks measure and its build on many cores stay as
# they are.
if(ZORVA_SANITIZE)
  set(_zorva_app_batch 64)
else()
  set(_zorva_app_batch ${ZORVA_UNITY_BATCH})
endif()
set(ZORVA_APP_UNITY_BATCH ${_zorva_app_batch} CACHE STRING "Sources per unity batch of the application's layers")
# Files whose own name `json` (nlohmann's type, or the strict JSON readers'
# namespace) would meet the other one in the files before or after them
# compile alone, and so do files whose file-local names a neighbour defines too.
# The bridge's build stamp (revision and commit time) changes with every
# commit: alone, it keeps its batch a cache hit in the next commit's build.
set(ZORVA_UNITY_EXCLUDE
  "/bridge/leaf-service-client/build_version\\.cpp$"
  "/app/feature/user/data/user_dtos\\.cpp$"
  "/app/feature/device/data/list_devices_dto\\.cpp$"
  "/app/core/preferences/preferences_store\\.cpp$"
  "/tests/app/feature/account/user/user_records_test\\.cpp$"
  "/tests/app/feature/account/device/device_records_test\\.cpp$"
  "/tests/app/feature/membership/stripe_test\\.cpp$"
  "/tests/peers/fake_backend/routes/sign_up_routes\\.cpp$")
# Writes the batch held in `content` (zorva_unity's variables).
macro(_zorva_unity_write)
  list(APPEND batches "${out_dir}/${target}_${index}.cpp")
  file(CONFIGURE OUTPUT "${out_dir}/${target}_${index}.cpp" CONTENT "${content}")
  math(EXPR index "${index} + 1")
  set(count 0)
  set(content "")
endmacro()
function(zorva_unity target)
  if(NOT ZORVA_UNITY)
    return()
  endif()
  cmake_parse_arguments(ARG "" "BATCH" "EXCLUDE" ${ARGN})
  set(batch_size ${ZORVA_UNITY_BATCH})
  if(ARG_BATCH)
    set(batch_size ${ARG_BATCH})
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(target_dir ${target} SOURCE_DIR)
  set(files)
  foreach(src IN LISTS sources)
    if(NOT src MATCHES "\\.cpp$")
      continue()
    endif()
    if(NOT IS_ABSOLUTE "${src}")
      set(src "${target_dir}/${src}")
    endif()
    cmake_path(NORMAL_PATH src)
    if(NOT src MATCHES "^${ZORVA_REPO_ROOT}/")
      continue()  # generated files compile alone
    endif()
    set(skip FALSE)
    foreach(pattern IN LISTS ARG_EXCLUDE ZORVA_UNITY_EXCLUDE)
      if(src MATCHES "${pattern}")
        set(skip TRUE)
      endif()
    endforeach()
    get_source_file_property(own_options "${src}" COMPILE_OPTIONS)
    get_source_file_property(own_definitions "${src}" COMPILE_DEFINITIONS)
    if(skip OR own_options OR own_definitions)
      continue()
    endif()
    file(RELATIVE_PATH rel "${ZORVA_REPO_ROOT}" "${src}")
    list(APPEND files "${rel}")
    set_source_files_properties("${src}" TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
  endforeach()
  # Whole folders, in path order, fill a batch while they fit: a file added to
  # a folder changes its own batch, and the next ones only when that overflows.
  list(SORT files)
  set(out_dir "${CMAKE_CURRENT_BINARY_DIR}/unity_${target}")
  set(batches)
  set(index 0)
  set(count 0)
  set(content "")
  set(folder_files)
  list(APPEND files "<end>")
  foreach(rel IN LISTS files)
    get_filename_component(folder "${rel}" DIRECTORY)
    if(rel STREQUAL "<end>")
      set(folder "<end>")
    endif()
    if(folder_files AND NOT folder STREQUAL current_folder)
      list(LENGTH folder_files size)
      math(EXPR total "${count} + ${size}")
      if(count GREATER 0 AND total GREATER batch_size)
        _zorva_unity_write()
      endif()
      foreach(held IN LISTS folder_files)
        string(APPEND content "#include \"${held}\"\n")
        math(EXPR count "${count} + 1")
        if(count EQUAL batch_size)
          _zorva_unity_write()
        endif()
      endforeach()
      set(folder_files)
    endif()
    set(current_folder "${folder}")
    list(APPEND folder_files "${rel}")
  endforeach()
  if(count GREATER 0)
    _zorva_unity_write()
  endif()
  target_sources(${target} PRIVATE ${batches})
  set_source_files_properties(${batches} PROPERTIES SKIP_AUTOGEN ON)
  target_include_directories(${target} PRIVATE "${ZORVA_REPO_ROOT}")
endfunction()

# Compiles Windows-only files with mingw-w64 as a check that they build, all
# of them as one batch: each file alone would parse the Win32 headers again.
# The batch names its files relative to the repository's root, so that the
# compiler cache hits in a clone at another place. `name` is the ALL target.
#   zorva_mingw_check(name COMPILER cxx INCLUDE dir SOURCES files... DEPENDS files...)
function(zorva_mingw_check name)
  cmake_parse_arguments(ARG "" "COMPILER;INCLUDE" "SOURCES;DEPENDS" ${ARGN})
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/windows_check)
  set(content "")
  foreach(src IN LISTS ARG_SOURCES)
    file(RELATIVE_PATH rel "${ZORVA_REPO_ROOT}" "${src}")
    string(APPEND content "#include \"${rel}\"\n")
  endforeach()
  file(CONFIGURE OUTPUT ${dir}/${name}.cpp CONTENT "${content}")
  add_custom_command(OUTPUT ${dir}/${name}.o
    COMMAND ${ZORVA_COMPILER_LAUNCHER} ${ARG_COMPILER} -std=c++20 -Wall -Wextra -Werror -DUNICODE -D_UNICODE
      -I${ARG_INCLUDE} -I${ZORVA_REPO_ROOT} -c ${dir}/${name}.cpp -o ${dir}/${name}.o
    DEPENDS ${dir}/${name}.cpp ${ARG_SOURCES} ${ARG_DEPENDS}
    COMMENT "mingw-w64: ${name}" VERBATIM)
  add_custom_target(${name} ALL DEPENDS ${dir}/${name}.o)
endfunction()

# The benchmarks run from the optimised build (./dev bench). The sanitizer
# build, which is the test build, only compiles them, so every test run still
# sees a benchmark that no longer builds, and skips their 20-odd links (each
# reads the whole test libapp.so). Code that never runs there needs neither
# the sanitizers' checks nor debug information, which cost a fourth of its
# compile time. The precompiled header was made with -fsanitize=address, so
# that flag stays and an ignore list covering every source stops the checks;
# it is named relative to the build folder, where Ninja runs the compiler, so
# the compiler cache sees the same command in every clone.
if(ZORVA_SANITIZE)
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/unchecked_sources.txt CONTENT "src:*\n")
endif()
function(zorva_bench_program name)
  if(ZORVA_SANITIZE)
    add_library(${name} OBJECT ${ARGN})
    target_compile_options(${name} PRIVATE -fno-sanitize=undefined -fsanitize-ignorelist=unchecked_sources.txt -g0)
  else()
    add_executable(${name} ${ARGN})
  endif()
endfunction()
