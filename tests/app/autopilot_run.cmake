# Runs `vexo play` with the autopilot and checks its summary, as a player would read it.
#   cmake -DVEXO=path/to/vexo -DSEED=1 -DCHECK=win|same_seed|resume [-DSAVE=file] -P this
# win:       two levels; the first is won and the next one is played after it; the ad
#            offers met are shown.
# same_seed: the same run twice; the two summaries are the same.
# resume:    one level into a save file, then another run on it: the policy is not asked
#            again and the level opened by the first run is the one played.

# No desktop for the program: on one, `vexo play` would open a window and wait for a
# person.
unset(ENV{DISPLAY})
unset(ENV{WAYLAND_DISPLAY})

function(play levels save out_summary)
    execute_process(
        COMMAND ${VEXO} play --autopilot --seed ${SEED} --levels ${levels} --fast --save ${save}
        OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "vexo play exited with ${rc}\n${err}\n${out}")
    endif()
    # The summary runs from its heading to the ad report.
    string(FIND "${out}" "\nAutopilot\n" from)
    string(FIND "${out}" "\nAds\n" to)
    if(from EQUAL -1 OR to EQUAL -1)
        message(FATAL_ERROR "no run summary in the output:\n${out}")
    endif()
    math(EXPR length "${to} - ${from}")
    string(SUBSTRING "${out}" ${from} ${length} summary)
    set(${out_summary} "${summary}" PARENT_SCOPE)
endfunction()

function(expect summary)
    foreach(pattern ${ARGN})
        if(NOT summary MATCHES "${pattern}")
            message(FATAL_ERROR "the summary does not show \"${pattern}\":\n${summary}")
        endif()
    endforeach()
endfunction()

if(CHECK STREQUAL "win")
    play(2 :memory: summary)
    # The next level comes from the panel's next button or, after home, from the menu;
    # 2X COINS may be watched first.
    expect("${summary}" "levels played   2\n" "\n +1 +1 +0 +won " "\n +2 +2 +0 "
           "won >[ \n]+(watched 2X COINS >[ \n]+)?(Next|Home)"
           # The first level opens with the intro and its skip offer.
           "\n  offer +offered +watched +skipped +paid\n" "\n  intro skip +1 ")
elseif(CHECK STREQUAL "same_seed")
    play(2 :memory: first)
    play(2 :memory: second)
    if(NOT first STREQUAL second)
        message(FATAL_ERROR "the same seed played differently:\n${first}\n---\n${second}")
    endif()
    set(summary "${first}")
elseif(CHECK STREQUAL "resume")
    file(REMOVE "${SAVE}" "${SAVE}-wal" "${SAVE}-shm")
    play(1 "${SAVE}" first)
    expect("${first}" "policy accepted" "level 1 >" "\n +1 +1 +0 +won ")
    play(1 "${SAVE}" summary)
    file(REMOVE "${SAVE}" "${SAVE}-wal" "${SAVE}-shm")
    expect("${summary}" "Startup > MainMenu > Play" "level 2 >" "\n +1 +2 +0 ")
else()
    message(FATAL_ERROR "CHECK must be win, same_seed or resume")
endif()
message(STATUS "${summary}")
