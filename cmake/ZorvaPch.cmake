# Precompiled headers: the heavy, stable system headers that most sources
# include. Project headers stay out, so editing one of them never rebuilds
# the world, and the layer rule sees every project include as before.
#
# Two headers are precompiled, each once: one for the application's code and
# one for the test programs. A target using one gets it as an -include-pch;
# the flags it is built with are those of its users.
#
# The compiler cache still hits in a clone at another place (a fresh CI
# clone): a .pch records the absolute path of its header, and every object
# compiled against it reads that path, so the header is written to a folder
# outside the tree, named after its content; the .pch carries no time stamp,
# and users name it by a path relative to the build folder, where Ninja runs
# the compiler.
option(ZORVA_PRECOMPILED_HEADERS "Precompiled headers for the heavy system headers" ON)
# The sanitizer build compiles the headers' inline code once, into an object
# of each header that its users link, instead of once in every batch: a test
# batch then compiles in about a quarter less time. The optimised build keeps
# that code in its users, where the optimiser can inline it.
option(ZORVA_PCH_CODEGEN "Precompiled headers' inline code compiled once (sanitizer build)" ${ZORVA_SANITIZE})
if(DEFINED ENV{HOME} AND NOT "$ENV{HOME}" STREQUAL "")
  set(_zorva_pch_home "$ENV{HOME}/.cache/zorvavpn-pch")
else()
  set(_zorva_pch_home "${CMAKE_BINARY_DIR}/pch-headers")
endif()
set(ZORVA_PCH_HEADER_DIR "${_zorva_pch_home}" CACHE PATH
  "Folder for the precompiled headers' sources, the same for every clone")

set(ZORVA_PCH_STD
  <algorithm> <array> <chrono> <cmath> <cstdint> <deque> <exception> <functional> <map> <memory>
  <optional> <set> <stdexcept> <string> <type_traits> <unordered_map> <utility> <variant> <vector>)
set(ZORVA_PCH_QT_CORE
  <QByteArray> <QCoreApplication> <QDateTime> <QDebug> <QDir> <QFile> <QHash> <QJsonArray>
  <QFuture> <QJsonDocument> <QJsonObject> <QList> <QLocale> <QObject> <QPointer> <QString> <QStringList>
  <QTimer> <QUrl> <QVariant>
  <qcoro/qcorotask.h> <nlohmann/json.hpp>)
set(ZORVA_PCH_QT_WIDGETS
  <QApplication> <QColor> <QFont> <QHBoxLayout> <QKeyEvent> <QLabel> <QMouseEvent> <QPainter>
  <QPainterPath> <QPixmap> <QVBoxLayout> <QWidget>)
# What the headers above need: their users link the same, so both see the
# same macros (spdlog's and fmt's above all; spdlog itself stays out, as only
# the logger's few files include it and it compiles into them).
set(ZORVA_PCH_APP_LIBS
  Qt6::Core Qt6::Gui Qt6::Widgets QCoro6::Core nlohmann_json::nlohmann_json zorva_spdlog)

set(_zorva_pch_dir ${CMAKE_BINARY_DIR}/pch)

# zorva_add_pch(name HEADERS <h>... LIBS <lib>... [OPTIONS <flag>...] [NO_CODEGEN]):
# precompiles the headers into ${CMAKE_BINARY_DIR}/pch/<name>.pch with the
# usage requirements of LIBS and the extra compile flags OPTIONS, which its
# users must share. NO_CODEGEN: its users compile the inline code themselves.
function(zorva_add_pch name)
  if(NOT ZORVA_PRECOMPILED_HEADERS)
    return()
  endif()
  cmake_parse_arguments(ARG "NO_CODEGEN" "" "HEADERS;LIBS;OPTIONS" ${ARGN})
  set(content "// System headers precompiled for ZorvaVPN (${name}); written by cmake/ZorvaPch.cmake.\n#pragma once\n")
  foreach(header IN LISTS ARG_HEADERS)
    string(APPEND content "#include ${header}\n")
  endforeach()
  string(SHA256 key "${content}")
  string(SUBSTRING "${key}" 0 16 key)
  set(source ${ZORVA_PCH_HEADER_DIR}/${key}/${name}.hxx)
  if(NOT EXISTS ${source})
    file(WRITE ${source} "${content}")
  endif()
  add_library(${name} OBJECT ${source})
  set_source_files_properties(${source} PROPERTIES LANGUAGE CXX)
  target_compile_options(${name} PRIVATE ${ARG_OPTIONS} -x c++-header "SHELL:-Xclang -fno-pch-timestamp"
    -fpch-instantiate-templates)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  set_target_properties(${name} PROPERTIES AUTOMOC OFF AUTORCC OFF AUTOUIC OFF
    POSITION_INDEPENDENT_CODE ON)
  set(pch ${_zorva_pch_dir}/${name}.pch)
  # The compiler cache knows a precompiled header by its extension.
  add_custom_command(OUTPUT ${pch}
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_OBJECTS:${name}> ${pch}
    DEPENDS $<TARGET_OBJECTS:${name}>
    COMMENT "Precompiled header ${name}" VERBATIM)
  add_custom_target(${name}_file DEPENDS ${pch})
  if(ZORVA_PCH_CODEGEN AND NOT ARG_NO_CODEGEN)
    # <name>_code: the header's inline functions and the templates it
    # instantiates, compiled from the .pch itself with the users' flags (-x
    # none lets the driver take the file for what its extension says). Every
    # symbol in it is weak, so a program may link several such objects. It
    # holds every inline function of the headers, used or not, and one of
    # libstdc++'s calls a function the library does not export: its programs
    # drop unused sections, that one with them.
    target_compile_options(${name} PRIVATE -fpch-codegen)
    add_library(${name}_code STATIC ${pch})
    set_source_files_properties(${pch} PROPERTIES LANGUAGE CXX GENERATED TRUE)
    target_compile_options(${name}_code PRIVATE ${ARG_OPTIONS} -x none -Wno-unused-command-line-argument)
    target_link_libraries(${name}_code PRIVATE ${ARG_LIBS})
    target_link_options(${name}_code INTERFACE -Wl,--gc-sections)
    set_target_properties(${name}_code PROPERTIES AUTOMOC OFF AUTORCC OFF AUTOUIC OFF
      POSITION_INDEPENDENT_CODE ON
      CXX_COMPILER_LAUNCHER ${ZORVA_REPO_ROOT}/scripts/pch-object.sh)
  endif()
endfunction()

# zorva_use_pch(target name): every source of the target compiles against
# the precompiled header `name`, except those with options of their own
# (another optimisation level would not match it) or SKIP_PRECOMPILE_HEADERS.
# Call it after zorva_unity, so that the batches get it too.
function(zorva_use_pch target name)
  if(NOT ZORVA_PRECOMPILED_HEADERS OR NOT TARGET ${name})
    return()
  endif()
  set(pch ${_zorva_pch_dir}/${name}.pch)
  if(CMAKE_GENERATOR MATCHES "Ninja")
    file(RELATIVE_PATH pch_arg ${CMAKE_BINARY_DIR} ${pch})
  else()
    set(pch_arg ${pch})
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(target_dir ${target} SOURCE_DIR)
  foreach(src IN LISTS sources)
    if(NOT src MATCHES "\\.cpp$")
      continue()
    endif()
    if(NOT IS_ABSOLUTE "${src}")
      set(src "${target_dir}/${src}")
    endif()
    get_source_file_property(header_only "${src}" TARGET_DIRECTORY ${target} HEADER_FILE_ONLY)
    get_source_file_property(own_options "${src}" TARGET_DIRECTORY ${target} COMPILE_OPTIONS)
    get_source_file_property(skip "${src}" TARGET_DIRECTORY ${target} SKIP_PRECOMPILE_HEADERS)
    if(header_only OR own_options OR skip)
      continue()
    endif()
    set_property(SOURCE "${src}" TARGET_DIRECTORY ${target} APPEND PROPERTY COMPILE_OPTIONS
      -include-pch ${pch_arg})
    set_property(SOURCE "${src}" TARGET_DIRECTORY ${target} APPEND PROPERTY OBJECT_DEPENDS ${pch})
  endforeach()
  add_dependencies(${target} ${name}_file)
  if(TARGET ${name}_code)
    target_link_libraries(${target} PRIVATE ${name}_code)
  endif()
endfunction()
