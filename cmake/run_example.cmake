# Runs the example: a fresh copy of the files of the examples folder (not its sub-folders, which
# hold the worked jobs of the user's guide) under the build directory, with the program started in
# it and no terminal attached.
#   cmake -DPROGRAM=<talviren> -DSOURCE=<examples folder> -DRUN_DIR=<run folder> -P run_example.cmake
file(REMOVE_RECURSE "${RUN_DIR}")
file(GLOB example_files LIST_DIRECTORIES false "${SOURCE}/*")
file(COPY ${example_files} DESTINATION "${RUN_DIR}")
execute_process(COMMAND "${PROGRAM}" WORKING_DIRECTORY "${RUN_DIR}" INPUT_FILE /dev/null
                RESULT_VARIABLE status)
message("talviren ended with exit status ${status}.")
message("The example's report and output files are in ${RUN_DIR}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "The example run did not reach its normal end.")
endif()
