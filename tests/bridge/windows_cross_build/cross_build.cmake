# Configures and builds the bridge with the mingw-w64 toolchain; fails the
# test when either step fails.
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${BINARY_DIR} -G Ninja
    -DCMAKE_BUILD_TYPE=Debug -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN} -DASIO_INCLUDE_DIR=${ASIO_DIR}
    -DCMAKE_CXX_COMPILER_LAUNCHER=${LAUNCHER}
  COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BINARY_DIR} --target trelis --parallel 3
  COMMAND_ERROR_IS_FATAL ANY)
if(NOT EXISTS ${BINARY_DIR}/trelis.dll)
  message(FATAL_ERROR "trelis.dll was not built")
endif()
