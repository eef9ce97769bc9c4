# Configures and builds the Windows tree (tests/windows) with the mingw-w64
# toolchain; fails the test when either step fails.
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${BINARY_DIR} -G Ninja
    -DCMAKE_BUILD_TYPE=${BUILD_TYPE} -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN}
    -DCMAKE_C_COMPILER_LAUNCHER=${LAUNCHER} -DCMAKE_CXX_COMPILER_LAUNCHER=${LAUNCHER}
  COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BINARY_DIR} --parallel ${JOBS}
  COMMAND_ERROR_IS_FATAL ANY)
foreach(program trelis.dll fake_leaf_service.exe bridge_abi_tests.exe bridge_session_tests.exe
    windows_platform_tests.exe)
  if(NOT EXISTS ${BINARY_DIR}/bin/${program})
    message(FATAL_ERROR "${program} was not built")
  endif()
endforeach()
