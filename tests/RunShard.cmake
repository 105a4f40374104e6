# Runs one share of a Qt Test program, so that CTest can run a long program's cases side by
# side. The program lists its cases itself (every test function, every row of a data table);
# they are dealt out in turn to SHARDS shares and this runs share SHARD (0-based), each case as
# "function:row" on one command line. A case added later lands in some share without any change
# here, and running the program without arguments still runs everything.
#
#   cmake -DPROGRAM=<test program> -DSHARD=<k> -DSHARDS=<n> -P RunShard.cmake
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND "${PROGRAM}" -datatags OUTPUT_VARIABLE listing RESULT_VARIABLE listed)
if(NOT listed EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} -datatags failed: ${listed}")
endif()

# One line per case: "<class> <function>" or "<class> <function> <row tag>".
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(cases)
set(index 0)
foreach(line IN LISTS lines)
  if(NOT line MATCHES "^[A-Za-z_][A-Za-z0-9_]* ([A-Za-z_][A-Za-z0-9_]*)( (.*))?$")
    continue()
  endif()
  math(EXPR share "${index} % ${SHARDS}")
  math(EXPR index "${index} + 1")
  if(NOT share EQUAL SHARD)
    continue()
  endif()
  if(CMAKE_MATCH_2)
    list(APPEND cases "${CMAKE_MATCH_1}:${CMAKE_MATCH_3}")
  else()
    list(APPEND cases "${CMAKE_MATCH_1}")
  endif()
endforeach()

if(NOT cases)
  message(FATAL_ERROR "share ${SHARD} of ${SHARDS} of ${PROGRAM} has no case (${index} cases listed)")
endif()

execute_process(COMMAND "${PROGRAM}" ${cases} RESULT_VARIABLE failed)
if(NOT failed EQUAL 0)
  message(FATAL_ERROR "${PROGRAM}, share ${SHARD} of ${SHARDS}: ${failed} failed")
endif()
