#pragma once

namespace vexo {

// Registers the ad subsystem's behaviours so that scene files and scripts can name them.
void register_ads_mediation_types();

// Puts every process-wide ad value back to its value at start: statuses, flags, tier
// flags, reload events, the static instances, the stored reward callback and the ad
// report. Each run (and each test) in one process starts from there.
void reset_ad_state_for_tests();

}  // namespace vexo
