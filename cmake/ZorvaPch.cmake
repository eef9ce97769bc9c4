# Precompiled headers: the heavy, stable system headers that most sources
# include. Project headers stay out, so editing one of them never rebuilds
# the world.
#
# Off by default. A clang .pch records the absolute paths of its inputs, so
# it differs in every clone: the compiler cache then misses the header and
# every object built against it in a fresh clone (CI's case), and an object
# reused from another clone would name headers that do not exist there. With
# unity batches the headers saved are worth about an eighth of a cold build;
# the cache hits of a warm build are worth far more.
option(ZORVA_PCH "Precompiled headers for the heavy system headers (breaks cache hits across clones)" OFF)
set(ZORVA_PCH_STD
  <algorithm> <array> <chrono> <cstdint> <deque> <exception> <functional> <map> <memory>
  <optional> <stdexcept> <string> <type_traits> <unordered_map> <utility> <variant> <vector>)
set(ZORVA_PCH_QT_CORE
  <QByteArray> <QCoreApplication> <QDateTime> <QDir> <QFile> <QHash> <QJsonArray> <QJsonDocument>
  <QJsonObject> <QList> <QObject> <QString> <QStringList> <QTimer> <QUrl> <QVariant>
  <qcoro/qcorotask.h> <nlohmann/json.hpp> <spdlog/spdlog.h>)
set(ZORVA_PCH_QT_WIDGETS
  <QApplication> <QHBoxLayout> <QLabel> <QMouseEvent> <QPainter> <QPainterPath> <QVBoxLayout> <QWidget>)

# zorva_use_pch(target [TESTS]): the headers above, plus GoogleTest for tests.
function(zorva_use_pch target)
  if(NOT ZORVA_PCH)
    return()
  endif()
  cmake_parse_arguments(ARG "TESTS" "" "" ${ARGN})
  set(headers ${ZORVA_PCH_STD} ${ZORVA_PCH_QT_CORE} ${ZORVA_PCH_QT_WIDGETS})
  if(ARG_TESTS)
    list(APPEND headers <gtest/gtest.h> <gmock/gmock.h>)
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

# The compiler cache may reuse objects built against a precompiled header
# only when the header carries no time stamp.
if(ZORVA_PCH AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  add_compile_options("SHELL:-Xclang -fno-pch-timestamp")
endif()
