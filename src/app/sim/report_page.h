#pragma once

#include <string>

#include "app/sim/merge.h"

namespace vexo::sim {

// The run's report: one self-contained HTML page (inline SVG and CSS, nothing fetched)
// with the figures a designer and an ad-operations person look at.
std::string report_page(const MergedRun& run);

// A whole page around `body`, with the report's styles.
std::string html_page(const std::string& title, const std::string& body);

// The run's settings as one line of text.
std::string settings_text(const RunSettings& settings);

// The level's name on the page: "3" in the first mode, "crane 3" in the second.
std::string level_label(int mode, int level);

// An ad-attitude band of a profile's appetite: 0 averse, 1 neutral, 2 keen.
int attitude_band(double appetite);
inline const char* const kAttitudeBandNames[] = {"averse", "neutral", "keen"};

}  // namespace vexo::sim
