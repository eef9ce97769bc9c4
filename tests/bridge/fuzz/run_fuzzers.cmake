execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${BINARY_DIR} -G Ninja
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=${CLANGXX} -DCMAKE_CXX_COMPILER_LAUNCHER=${LAUNCHER}
  COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BINARY_DIR} --parallel 3 COMMAND_ERROR_IS_FATAL ANY)
# No time given: every input of the corpus once (-max_total_time=0 would mean
# no limit at all).
if(SECONDS GREATER 0)
  set(budget -max_total_time=${SECONDS})
else()
  set(budget -runs=0)
endif()
foreach(pair json_reader_fuzz:json server_message_fuzz:message wire_decoder_fuzz:wire)
  string(REPLACE ":" ";" parts ${pair})
  list(GET parts 0 target)
  list(GET parts 1 seeds)
  # Work on a copy so new inputs never land in the source tree.
  set(work ${BINARY_DIR}/corpus-${seeds})
  file(MAKE_DIRECTORY ${work})
  file(GLOB seed_files ${CORPUS_DIR}/${seeds}/*)
  file(COPY ${seed_files} DESTINATION ${work})
  message(STATUS "running ${target} (${budget})")
  execute_process(COMMAND ${BINARY_DIR}/${target} ${budget} -max_len=4096
      -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 ${work}
    RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${target} found a failure (exit ${rc})")
  endif()
endforeach()
