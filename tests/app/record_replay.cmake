# Records a `vexo play` session as a script and replays it with `vexo run --script`; the
# replay must pass its expectations and write the same debug log as the session did.
#   cmake -DVEXO=path/to/vexo -DSEED=3 -DEND=levels|seconds|interrupt -DDIR=dir -P this
# levels:    the autopilot plays one level (--levels 1)
# seconds:   the session ends after 40 seconds of play (--seconds), wherever it is
# interrupt: the session is stopped by Ctrl-C (SIGINT) after two seconds of the clock

# No desktop for the program: on one, `vexo play` would open a window and wait for a
# person.
unset(ENV{DISPLAY})
unset(ENV{WAYLAND_DISPLAY})

set(script "${DIR}/recorded_${END}_${SEED}.vexo")
set(play_log "${DIR}/recorded_${END}_${SEED}.play.log")
set(replay_log "${DIR}/recorded_${END}_${SEED}.replay.log")
file(REMOVE "${script}" "${play_log}" "${replay_log}")
set(play_args play --autopilot --seed ${SEED} --fast --save :memory: --record "${script}"
              --log "${play_log}")

if(END STREQUAL "levels")
    execute_process(COMMAND ${VEXO} ${play_args} --levels 1
                    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
elseif(END STREQUAL "seconds")
    execute_process(COMMAND ${VEXO} ${play_args} --seconds 40
                    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
elseif(END STREQUAL "interrupt")
    find_program(TIMEOUT timeout REQUIRED)
    execute_process(COMMAND ${TIMEOUT} -s INT 2 ${VEXO} ${play_args}
                    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
    # timeout exits 124 when it had to send the signal; play itself ends normally on it.
    if(rc EQUAL 124)
        set(rc 0)
    endif()
else()
    message(FATAL_ERROR "END must be levels, seconds or interrupt")
endif()
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "vexo play exited with ${rc}\n${err}\n${out}")
endif()
if(NOT out MATCHES "Recorded to ")
    message(FATAL_ERROR "play did not say where it recorded:\n${out}")
endif()

file(READ "${script}" recorded)
foreach(pattern "^# [^\n]*\nseed ${SEED}\n" "\nscene Startup\nads plan play\n" "\npress /"
                "\nframes [0-9]+\n" "\nexpect scene [A-Za-z]+\n")
    if(NOT recorded MATCHES "${pattern}")
        message(FATAL_ERROR "the recording has no \"${pattern}\":\n${recorded}")
    endif()
endforeach()

execute_process(COMMAND ${VEXO} run --script "${script}" --log "${replay_log}"
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the replay of ${script} exited with ${rc}\n${err}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${play_log}" "${replay_log}"
                RESULT_VARIABLE differ)
if(differ)
    message(FATAL_ERROR "the replay wrote another log than the session: compare ${play_log} "
                        "with ${replay_log}")
endif()
string(REGEX MATCHALL "\n" lines "${recorded}")
list(LENGTH lines count)
message(STATUS "${script}: ${count} lines replayed")
