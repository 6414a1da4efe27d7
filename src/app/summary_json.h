#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace vexo {

namespace autopilot {
class RunSummary;
}

// The end of `vexo play` for QA tools: {"status": ..., "autopilot": {...} or null,
// "ads": [...]}. The autopilot part holds the totals, the route, one entry per level
// (numbered as on the level screen) and one per kind of offer met; the ads part one entry
// per format and tier that saw a request or a show, as the ad report's table.
nlohmann::ordered_json play_summary_json(const std::string& status,
                                         const autopilot::RunSummary* summary);
nlohmann::ordered_json run_summary_json(const autopilot::RunSummary& summary);
nlohmann::ordered_json ad_report_json();

}  // namespace vexo
