#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ads/mediation/admob_ads_manager.h"
#include "ads/mediation/register_ads_mediation_types.h"
#include "platform/ads_sdk/ads_sdk.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"

namespace vexo::testing {

// Scenes that hold nothing, so that tests can move the active build index.
class EmptyScenes : public SceneSource {
  public:
    std::string build(Engine&, const std::string&) override { return {}; }
};

// An identifier record whose units read "<prefix>/<format>-<tier>".
AdmobId unit_record(const std::string& prefix);

// An engine with the ads SDK, a memory log and, on request, the ad manager in a start-up
// scene. Every test starts and ends with the process-wide ad state at its start values.
class AdsTest : public ::testing::Test {
  protected:
    AdsTest();
    ~AdsTest() override;

    ads::MobileAds& sdk() { return engine.service<ads::MobileAds>(); }
    ads::FillPlan& plan() { return sdk().plan(); }
    // The manager with the "test" and "live" records; not yet through its first frame.
    AdmobAdsManager& add_manager(bool ads_test = true);
    // add_manager, then frames until the SDK has initialised it and answered its first loads.
    AdmobAdsManager& start_manager(bool ads_test = true);
    void run(double seconds) { engine.run_frames(uint64_t(std::llround(seconds * 60))); }
    void frames(uint64_t n) { engine.run_frames(n); }
    // Makes `unit` fill or not, answering after `latency`.
    void fill(const std::string& unit, bool yes, double latency = 0.1) {
        plan().set_unit_fill(unit, yes, std::nullopt, latency);
    }
    void go_to_scene(int build_index);

    // ---- The debug log ----
    std::vector<std::string> lines();
    size_t count(const std::string& line);
    bool logged(const std::string& line) { return count(line) > 0; }
    // Lines written since the last mark.
    std::vector<std::string> since_mark();
    void mark() { mark_ = engine.log().lines().size(); }

    Engine engine;
    EmptyScenes scenes;
    size_t mark_ = 0;
};

}  // namespace vexo::testing
