/*
 * Checks that initialising the ad service completes after the plan's latency, on the SDK thread,
 * and hands the adapter statuses to the callback. Completion comes while the engine steps frames,
 * so each test calls initialize first, runs frames and only then looks at what its callback
 * stored.
 */
#include <thread>

#include "ads_fixture.h"

namespace vexo::ads::testing {
namespace {

TEST_F(AdsTest, InitialisationCompletesOnTheSdkThreadWithTheAdapterMap) {
    AdapterStatusMap seen;
    bool on_sdk = false;
    uint64_t frame = 0;
    ads.initialize([&](const AdapterStatusMap& adapters) {
        seen = adapters;
        on_sdk = ads.on_sdk_thread();
        frame = engine.clock().frame_count();
    });
    // At 60 frames a second 0.25 s is 15 frames, so after 14 the service must still be waiting.
    engine.run_frames(14);
    EXPECT_FALSE(ads.initialized());
    engine.step_frame();  // 0.25 s
    EXPECT_TRUE(ads.initialized());
    EXPECT_EQ(frame, 15u);
    EXPECT_TRUE(on_sdk);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NE(seen[0].class_name.find("MobileAds"), std::string::npos);
    EXPECT_EQ(seen[0].state, AdapterState::Ready);
}

TEST_F(AdsTest, TheAdapterMapKeepsThePlansOrder) {
    ads.plan().adapters = {{"OtherNetworkAdapter", AdapterState::NotReady, "Timeout."},
                           {"MobileAdsAdapter", AdapterState::Ready, "Ready."}};
    // With no latency the callback comes in the next frame, so a single step is enough.
    ads.plan().init_latency = 0;
    AdapterStatusMap seen;
    ads.initialize([&](const AdapterStatusMap& adapters) { seen = adapters; });
    engine.step_frame();
    EXPECT_EQ(seen, ads.plan().adapters);
}

TEST_F(AdsTest, TheInitCallbackMaySendConsentAndRequestLoads) {
    InterstitialAd ad(ads, "unit");
    uint64_t loaded_frame = 0;
    ad.on_ad_loaded.add([&] { loaded_frame = engine.clock().frame_count(); });
    ads.initialize([&](const AdapterStatusMap& adapters) {
        // The plan has one adapter here, so the loop sends one consent. The call after it sends a
        // second for the same name, and the log keeps both.
        for (const AdapterStatus& adapter : adapters)
            ads.set_adapter_consent(adapter.class_name, true);
        ads.set_adapter_consent("MobileAdsAdapter", false);
        ad.load(AdRequest{});
    });
    engine.run_frames(60);
    EXPECT_EQ(ads.adapter_consents(), (std::vector<AdapterConsent>{{"MobileAdsAdapter", true},
                                                                   {"MobileAdsAdapter", false}}));
    EXPECT_EQ(ads.adapter_consent("MobileAdsAdapter"), false) << "the last one sent counts";
    EXPECT_EQ(ads.adapter_consent("OtherAdapter"), std::nullopt);
    EXPECT_EQ(loaded_frame, 45u) << "initialised in frame 15, answered 0.5 s later";
}

TEST_F(AdsTest, InitialisingAgainCompletesAtOnce) {
    int completions = 0;
    ads.initialize([&](const AdapterStatusMap&) { ++completions; });
    engine.run_frames(15);
    // The service is initialised by now, so this call waits one frame, not another 15. The total
    // of 2 also shows that the first callback is not called again.
    ads.initialize([&](const AdapterStatusMap&) { ++completions; });
    engine.step_frame();
    EXPECT_EQ(completions, 2);
}

}  // namespace
}  // namespace vexo::ads::testing
