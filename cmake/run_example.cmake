# Runs the example: a fresh copy of the files of the examples folder (not its sub-folders, which
# hold the worked jobs of the user's guide) under the build directory, with the program started in
# it and no terminal attached. What the program writes on the screen (its progress texts, a line
# each) goes to the file SCREEN; its last line, `normal end` or the stop, is shown.
#   cmake -DPROGRAM=<talviren> -DSOURCE=<examples folder> -DRUN_DIR=<run folder> -DSCREEN=<file>
#         -P run_example.cmake
file(REMOVE_RECURSE "${RUN_DIR}")
file(GLOB example_files LIST_DIRECTORIES false "${SOURCE}/*")
file(COPY ${example_files} DESTINATION "${RUN_DIR}")
execute_process(COMMAND "${PROGRAM}" WORKING_DIRECTORY "${RUN_DIR}" INPUT_FILE /dev/null
                OUTPUT_VARIABLE screen ERROR_VARIABLE screen RESULT_VARIABLE status)
file(WRITE "${SCREEN}" "${screen}")
string(STRIP "${screen}" screen)
string(REGEX REPLACE ".*\n" "" last_line "${screen}")
message("talviren ended with exit status ${status}: ${last_line}")
message("The example's report and output files are in ${RUN_DIR}")
message("What it wrote on the screen is in ${SCREEN}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "The example run did not reach its normal end.")
endif()
