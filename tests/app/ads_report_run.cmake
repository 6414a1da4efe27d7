# Plays the autopilot on the weak example network (low fills, long latencies, offline
# periods) twice with one seed, and checks the ad reports they write as JSON: the two are
# the same, and in every row each request ended once, so that
# requests = fills + no_fills + dropped + pending.
#   cmake -DVEXO=path/to/vexo -DPLAN=config/ads/weak.json -DLEVELS=8 -DOUT=dir -P this

unset(ENV{DISPLAY})
unset(ENV{WAYLAND_DISPLAY})

function(play report)
    execute_process(
        COMMAND ${VEXO} play --autopilot --headless --seed 5 --levels ${LEVELS} --fast
                --save :memory: --ads ${PLAN} --ads-report-json ${report}
        OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "vexo play exited with ${rc}\n${err}\n${out}")
    endif()
endfunction()

file(MAKE_DIRECTORY ${OUT})
play(${OUT}/ads_first.json)
play(${OUT}/ads_second.json)
file(READ ${OUT}/ads_first.json first)
file(READ ${OUT}/ads_second.json second)
if(NOT first STREQUAL second)
    message(FATAL_ERROR "the same seed gave two ad reports:\n${first}\n---\n${second}")
endif()

string(JSON rows LENGTH "${first}" rows)
if(rows EQUAL 0)
    message(FATAL_ERROR "the report has no rows:\n${first}")
endif()
set(requests_seen 0)
math(EXPR last "${rows} - 1")
foreach(i RANGE ${last})
    string(JSON format GET "${first}" rows ${i} format)
    string(JSON tier GET "${first}" rows ${i} tier)
    set(sum 0)
    foreach(key fills no_fills dropped pending)
        string(JSON n GET "${first}" rows ${i} ${key})
        math(EXPR sum "${sum} + ${n}")
    endforeach()
    string(JSON requests GET "${first}" rows ${i} requests)
    if(NOT requests EQUAL sum)
        message(FATAL_ERROR "${format} ${tier}: ${requests} requests, but fills, no-fills, "
                            "dropped and pending add up to ${sum}")
    endif()
    math(EXPR requests_seen "${requests_seen} + ${requests}")
endforeach()
if(requests_seen LESS 40)
    message(FATAL_ERROR "only ${requests_seen} requests: too short a run to check anything")
endif()
message(STATUS "${rows} rows, ${requests_seen} requests, each ended once")
