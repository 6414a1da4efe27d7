#pragma once

#include <string>

namespace vexo {

// Process-wide ad flags; the class has no instances.
struct Constantss {
    // "0" stops interstitial, video, rewarded-interstitial and app-open loads.
    static inline std::string adsRemoteConfigStatus = "1";
    static inline bool isGamePaused = false;
    // True while an interstitial or a video ad is on screen.
    static inline bool isAdPlaying = false;
    static inline bool showInterstitial = true;

    static void reset() {
        // Assigning the literal itself trips a false -Wrestrict in GCC 12's optimiser.
        adsRemoteConfigStatus = std::string("1");
        isGamePaused = false;
        isAdPlaying = false;
        showInterstitial = true;
    }
};

}  // namespace vexo
