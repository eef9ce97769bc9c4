# Precompiled headers: the heavy, stable system headers that most sources
# include. Project headers stay out, so editing one of them never rebuilds
# the world.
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
  cmake_parse_arguments(ARG "TESTS" "" "" ${ARGN})
  set(headers ${ZORVA_PCH_STD} ${ZORVA_PCH_QT_CORE} ${ZORVA_PCH_QT_WIDGETS})
  if(ARG_TESTS)
    list(APPEND headers <gtest/gtest.h> <gmock/gmock.h>)
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

# The compiler cache may reuse objects built against a precompiled header
# only when the header carries no time stamp.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  add_compile_options("SHELL:-Xclang -fno-pch-timestamp")
endif()
