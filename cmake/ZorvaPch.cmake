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

# zorva_add_pch(name [PRELUDE file] HEADERS <h>... LIBS <lib>...): precompiles
# the headers into ${CMAKE_BINARY_DIR}/pch/<name>.pch with the usage
# requirements of LIBS; the PRELUDE file's text comes before them (copied in,
# so that the header names no path of this clone).
function(zorva_add_pch name)
  if(NOT ZORVA_PRECOMPILED_HEADERS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "PRELUDE" "HEADERS;LIBS" ${ARGN})
  set(content "// System headers precompiled for ZorvaVPN (${name}); written by cmake/ZorvaPch.cmake.\n#pragma once\n")
  if(ARG_PRELUDE)
    file(READ ${ARG_PRELUDE} prelude)
    string(APPEND content "${prelude}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ARG_PRELUDE})
  endif()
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
  target_compile_options(${name} PRIVATE -x c++-header "SHELL:-Xclang -fno-pch-timestamp"
    -fpch-instantiate-templates)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  set_target_properties(${name} PROPERTIES AUTOMOC OFF AUTORCC OFF AUTOUIC OFF
    POSITION_INDEPENDENT_CODE ON)
  # The compiler cache knows a precompiled header by its extension.
  add_custom_command(OUTPUT ${_zorva_pch_dir}/${name}.pch
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_OBJECTS:${name}> ${_zorva_pch_dir}/${name}.pch
    DEPENDS $<TARGET_OBJECTS:${name}>
    COMMENT "Precompiled header ${name}" VERBATIM)
  add_custom_target(${name}_file DEPENDS ${_zorva_pch_dir}/${name}.pch)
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
endfunction()
