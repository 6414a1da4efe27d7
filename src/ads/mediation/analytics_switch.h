#pragma once

namespace vexo {

// The process-wide analytics switch that the ad manager declares: level and menu events
// reach the analytics SDK only while it is on. Off at start; no game operation sets it
// (the run's settings may: "--analytics-on").
struct AdmobAdsManagerFlags {
    static inline bool Check_Firebase = false;
};

}  // namespace vexo
