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
function(zorva_add_test_suite name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "DIRS;LIBS" ${ARGN})
  zorva_collect_sources(srcs DIRS ${ARG_DIRS})
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock)
  # A suite of a few files gains nothing from its own precompiled header.
  list(FILTER srcs INCLUDE REGEX "\\.cpp$")
  list(LENGTH srcs source_count)
  if(source_count GREATER 2 AND ("app" IN_LIST ARG_LIBS OR "zorva_test_support" IN_LIST ARG_LIBS))
    zorva_use_pch(${name} TESTS)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ZORVA_BIN_DIR=${CMAKE_BINARY_DIR}/bin")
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
  cmake_parse_arguments(ARG "" "TIMEOUT" "DIRS;LIBS" ${ARGN})
  if(NOT ARG_DIRS)
    set(ARG_DIRS ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  zorva_add_test_suite(${name} DIRS ${ARG_DIRS} LIBS zorva_test_support zorva_test_main ${ARG_LIBS}
    TIMEOUT ${ARG_TIMEOUT})
endfunction()
