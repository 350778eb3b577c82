# Fails when the board models' library refers to anything of the engine, SDL or the other
# libraries the engine stands on: every object of the library is read, also those no test pulls
# in. Run as: cmake -DNM=nm -DLIBRARY=libbrisel_board_models.a -P ModelsStandAlone.cmake
execute_process(COMMAND ${NM} -C --undefined-only ${LIBRARY} OUTPUT_VARIABLE undefined
                RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${NM} could not read ${LIBRARY}")
endif()
string(REGEX MATCHALL "[^\n]*(eng::|SDL_|IMG_|Mix_|sqlite3_|curl_)[^\n]*" found "${undefined}")
if(found)
  list(JOIN found "\n" lines)
  message(FATAL_ERROR "The board models refer to the engine or its libraries:\n${lines}")
endif()
message(STATUS "The board models refer to nothing of the engine or its libraries")
