# Runs one console scenario and compares what it prints with its golden files.
#
#   NAME.sim   the script. Header comments set up the run:
#                # args: OPTIONS      options for `scopeline sim` (@SAVE@ is a fresh save folder)
#                # exit: N            the exit status it must end with (0 by default)
#                # then: OTHER.sim    after it, run OTHER.sim on the same save folder
#   NAME.out   what standard output must be, exactly
#   NAME.err   what standard error must be (empty when the file is missing)
#
# With UPDATE=1 the golden files are written from this run instead (check the diff!).
cmake_minimum_required(VERSION 3.25)

set(save "${WORK_DIR}/${NAME}.save")
file(REMOVE_RECURSE "${save}")
set(script "${SCENARIO_DIR}/${NAME}.sim")
set(runs "")
set(all_out "")
set(all_err "")
set(failed FALSE)

while(script)
  file(STRINGS "${script}" header REGEX "^# (args|exit|then):")
  set(args "")
  set(want_exit 0)
  set(next "")
  foreach(line ${header})
    if(line MATCHES "^# args: (.*)$")
      string(REPLACE "@SAVE@" "${save}" a "${CMAKE_MATCH_1}")
      separate_arguments(args UNIX_COMMAND "${a}")
    elseif(line MATCHES "^# exit: ([0-9]+)$")
      set(want_exit ${CMAKE_MATCH_1})
    elseif(line MATCHES "^# then: (.*)$")
      set(next "${SCENARIO_DIR}/${CMAKE_MATCH_1}")
    endif()
  endforeach()
  execute_process(
    COMMAND ${EMULATOR} "${SCOPELINE}" sim ${args} "${script}"
    WORKING_DIRECTORY "${SCENARIO_DIR}"
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
  # The save folder differs per machine; golden files name it @SAVE@.
  string(REPLACE "${save}" "@SAVE@" out "${out}")
  string(REPLACE "${save}" "@SAVE@" err "${err}")
  get_filename_component(base "${script}" NAME)
  string(APPEND all_out "${out}")
  string(APPEND all_err "${err}")
  if(NOT status STREQUAL "${want_exit}")
    message(SEND_ERROR "${base}: exit status ${status}, wanted ${want_exit}\nstderr:\n${err}")
    set(failed TRUE)
  endif()
  set(script "${next}")
endwhile()

set(out_file "${SCENARIO_DIR}/${NAME}.out")
set(err_file "${SCENARIO_DIR}/${NAME}.err")
if(UPDATE)
  file(WRITE "${out_file}" "${all_out}")
  if(all_err STREQUAL "")
    file(REMOVE "${err_file}")
  else()
    file(WRITE "${err_file}" "${all_err}")
  endif()
  return()
endif()

file(READ "${out_file}" want_out)
set(want_err "")
if(EXISTS "${err_file}")
  file(READ "${err_file}" want_err)
endif()
foreach(stream out err)
  if(NOT all_${stream} STREQUAL want_${stream})
    file(WRITE "${WORK_DIR}/${NAME}.got.${stream}" "${all_${stream}}")
    file(WRITE "${WORK_DIR}/${NAME}.want.${stream}" "${want_${stream}}")
    execute_process(COMMAND diff -u "${WORK_DIR}/${NAME}.want.${stream}" "${WORK_DIR}/${NAME}.got.${stream}"
                    OUTPUT_VARIABLE diff)
    message(SEND_ERROR "${NAME}: standard ${stream} differs from ${NAME}.${stream}:\n${diff}")
    set(failed TRUE)
  endif()
endforeach()
file(REMOVE_RECURSE "${save}")
if(failed)
  message(FATAL_ERROR "${NAME} failed")
endif()
