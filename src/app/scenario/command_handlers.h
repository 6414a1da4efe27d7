/*
 * Lets the command table reach handlers that are defined in several source files, grouped below by
 * the file that holds them. The handlers share one signature, the run and the parsed command in
 * and an Outcome out; expect_times is a helper that works on log lines instead. The kind of
 * outcome matters to the caller: a failed expectation and a command that could not be carried out
 * end `vexo run` with different exit codes.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/scenario/commands.h"

namespace vexo::scenario {

// Handlers of the command table (commands.cpp) that live in files of their own.

// state_expectations.cpp
Outcome cmd_expect_active(Runner& run, const Command& c);
Outcome cmd_expect_inactive(Runner& run, const Command& c);
Outcome cmd_expect_scene(Runner& run, const Command& c);
Outcome cmd_expect_timescale(Runner& run, const Command& c);
Outcome cmd_expect_int(Runner& run, const Command& c);
Outcome cmd_expect_text(Runner& run, const Command& c);
Outcome cmd_expect_field(Runner& run, const Command& c);
Outcome cmd_expect_label(Runner& run, const Command& c);
Outcome cmd_expect_fill(Runner& run, const Command& c);
Outcome cmd_expect_log(Runner& run, const Command& c);
Outcome cmd_expect_nolog(Runner& run, const Command& c);
Outcome cmd_expect_analytics(Runner& run, const Command& c);
Outcome cmd_expect_position(Runner& run, const Command& c);
Outcome cmd_expect_url(Runner& run, const Command& c);
Outcome cmd_expect_layer(Runner& run, const Command& c);
Outcome cmd_expect_animation(Runner& run, const Command& c);
Outcome cmd_expect_playing(Runner& run, const Command& c);
Outcome cmd_expect_silent(Runner& run, const Command& c);
Outcome cmd_expect_enabled(Runner& run, const Command& c);
Outcome cmd_expect_disabled(Runner& run, const Command& c);
Outcome cmd_expect_selfactive(Runner& run, const Command& c);
Outcome cmd_expect_selfinactive(Runner& run, const Command& c);
Outcome cmd_expect_exists(Runner& run, const Command& c);
Outcome cmd_expect_gone(Runner& run, const Command& c);
Outcome cmd_expect_count(Runner& run, const Command& c);
Outcome cmd_expect_nokey(Runner& run, const Command& c);
Outcome cmd_expect_noanalytics(Runner& run, const Command& c);
Outcome cmd_expect_nourl(Runner& run, const Command& c);
Outcome cmd_expect_quit(Runner& run, const Command& c);
Outcome cmd_expect_sleep(Runner& run, const Command& c);
Outcome cmd_expect_rotation(Runner& run, const Command& c);
Outcome cmd_expect_param(Runner& run, const Command& c);
// `expect log "LINE" times N`: exactly N matches from `start` on; the start moves past the
// last of them.
Outcome expect_times(const std::vector<std::string>& lines, size_t& start,
                     const LinePattern& pattern, int64_t times);

// scene_inputs.cpp
Outcome cmd_enable(Runner& run, const Command& c);
Outcome cmd_disable(Runner& run, const Command& c);
Outcome cmd_clock(Runner& run, const Command& c);
Outcome cmd_add(Runner& run, const Command& c);

// ad_inputs.cpp: `ads show FORMAT`, `ads tap FORMAT` (words of `ads`) and `expect banner`
Outcome ads_show(Runner& run, const Command& c);
// Needs exactly one visible banner of the format; none or several is an error, not a failed
// expectation.
Outcome ads_tap(Runner& run, const Command& c);
// Takes FORMAT, then whether one should be visible, then an optional POSITION that limits which
// banners count. An unknown format or position is an error, while the wrong banners on screen are
// a failed expectation.
Outcome cmd_expect_banner(Runner& run, const Command& c);

}  // namespace vexo::scenario
