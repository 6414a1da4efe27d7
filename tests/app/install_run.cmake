# Installs the build into a scratch prefix and runs the installed program from a folder
# with no game data in it, with no VEXO_DATA_DIR: it must find its installed data.
#   cmake -DBUILD=build/dir -DPREFIX=scratch/prefix -DELSEWHERE=scratch/folder -P this

# No desktop for the program: on one, `vexo play` would open a window and wait for a
# person.
unset(ENV{DISPLAY})
unset(ENV{WAYLAND_DISPLAY})

file(REMOVE_RECURSE "${PREFIX}" "${ELSEWHERE}")
file(MAKE_DIRECTORY "${ELSEWHERE}")

execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD}" --prefix "${PREFIX}"
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cmake --install failed (${rc}):\n${out}\n${err}")
endif()
foreach(installed bin/vexo share/vexo/scenes/build.json share/vexo/scenes/GamePlay.json
                  share/vexo/config/settings.json)
    if(NOT EXISTS "${PREFIX}/${installed}")
        message(FATAL_ERROR "the installation has no ${installed}")
    endif()
endforeach()

# Runs the installed program in ELSEWHERE; `expected` must be in its output.
function(installed_vexo expected)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=VEXO_DATA_DIR
                            "${PREFIX}/bin/vexo" ${ARGN}
                    WORKING_DIRECTORY "${ELSEWHERE}"
                    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "vexo ${ARGN} exited with ${rc}:\n${err}\n${out}")
    endif()
    if(NOT "${out}" MATCHES "${expected}")
        message(FATAL_ERROR "vexo ${ARGN} did not print \"${expected}\":\n${out}")
    endif()
endfunction()

installed_vexo("^vexo [0-9]" --version)
installed_vexo("" run --scene GamePlay --frames 60)
installed_vexo("scene\\(s\\) of ${PREFIX}/share/vexo/scenes are valid" check-scenes)
installed_vexo("\nAutopilot\n" play --seconds 5 --fast --save :memory:)
file(REMOVE_RECURSE "${PREFIX}" "${ELSEWHERE}")
message(STATUS "the installed vexo plays from ${ELSEWHERE}")
