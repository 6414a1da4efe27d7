/*
 * Checks how ad events reach their handlers: the order of calls, removal by token, changes made
 * while an event is being raised, and what becomes of answers whose ad or engine is gone. A test
 * subscribes, loads, runs enough frames for the answer and compares the journal. The fixture's
 * interstitial serves the tests that keep their ad object; those that delete or drop one make
 * their own.
 */
#include "ads_fixture.h"

namespace vexo::ads::testing {
namespace {

using Strings = std::vector<std::string>;

// An interstitial whose load answer arrives in frame 30.
class EventTest : public AdsTest {
  protected:
    void answer() { engine.run_frames(30); }
    InterstitialAd ad{ads, "unit"};
};

TEST_F(EventTest, AHandlerAddedTwiceRunsTwiceInTheOrderAdded) {
    auto first = [&] { journal.push_back("first"); };
    // Each add() makes a separate subscription, even for the same lambda.
    ad.on_ad_loaded.add(first);
    ad.on_ad_loaded.add([&] { journal.push_back("second"); });
    ad.on_ad_loaded.add(first);
    ad.load(AdRequest{});
    answer();
    EXPECT_EQ(journal, (Strings{"first", "second", "first"}));
}

TEST_F(EventTest, ARemovedHandlerDoesNotRun) {
    const AdEventToken a = ad.on_ad_loaded.add([&] { journal.push_back("a"); });
    const AdEventToken b = ad.on_ad_loaded.add([&] { journal.push_back("b"); });
    ad.on_ad_loaded.add([&] { journal.push_back("a again"); });
    EXPECT_NE(a, b);
    // Removal goes by token, so the similar handler added third stays. Together with "b" that
    // leaves the two subscriptions counted at the end.
    EXPECT_TRUE(ad.on_ad_loaded.remove(a));
    EXPECT_FALSE(ad.on_ad_loaded.remove(a)) << "each token removes one subscription once";
    EXPECT_FALSE(ad.on_ad_loaded.remove(0));
    ad.load(AdRequest{});
    answer();
    EXPECT_EQ(journal, (Strings{"b", "a again"}));
    EXPECT_EQ(ad.on_ad_loaded.size(), 2u);
}

TEST_F(EventTest, ChangesDuringARaiseApplyToWhatFollows) {
    // Captured by reference and filled in after the first handler is added, so that handler sees
    // the real token when the event is raised.
    AdEventToken later = 0;
    ad.on_ad_loaded.add([&] {
        journal.push_back("remover");
        ad.on_ad_loaded.remove(later);
        ad.on_ad_loaded.add([&] { journal.push_back("added during the raise"); });
    });
    later = ad.on_ad_loaded.add([&] { journal.push_back("removed during the raise"); });
    ad.load(AdRequest{});
    answer();
    EXPECT_EQ(journal, Strings{"remover"});
    journal.clear();
    // In this second raise the handler added during the first one runs. The remover adds yet
    // another, which would not run before a third raise.
    ad.load(AdRequest{});
    answer();
    EXPECT_EQ(journal, (Strings{"remover", "added during the raise"}));
}

TEST_F(EventTest, ADestroyedObjectRaisesNothingMore) {
    ad.on_ad_loaded.add([&] { journal.push_back("loaded"); });
    ad.on_ad_failed_to_load.add([&](const AdError&) { journal.push_back("failed"); });
    ad.load(AdRequest{});
    // Ten frames are fewer than the 30 the answer takes, so destroy() comes while it is in flight.
    engine.run_frames(10);
    ad.destroy();
    EXPECT_TRUE(ad.is_destroyed());
    EXPECT_TRUE(ad.on_ad_loaded.empty());
    ad.load(AdRequest{});
    ad.show();
    answer();
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(ad.is_loaded());
    // load() was called twice but only the call before destroy() counts as a request.
    EXPECT_EQ(ads.stats("unit"), (UnitStats{.requests = 1, .fills = 1}))
        << "calls after destroy reach no network; the answer in flight is still counted";
    EXPECT_EQ(ads.pending_events(), 0u);
}

TEST_F(EventTest, AHandlerDestroyingItsAdStopsTheRestOfTheEvent) {
    ad.on_ad_loaded.add([&] {
        journal.push_back("destroyer");
        ad.destroy();
    });
    ad.on_ad_loaded.add([&] { journal.push_back("after the destroyer"); });
    ad.load(AdRequest{});
    answer();
    EXPECT_EQ(journal, Strings{"destroyer"});
}

TEST_F(AdsTest, EventsInFlightToADeletedObjectAreDropped) {
    // Only these three kinds own an object before the answer arrives; the other two would have
    // nothing to release.
    for (Kind kind : {Kind::Interstitial, Kind::Rewarded, Kind::Banner}) {
        auto ad = make(kind);
        ad->load();
        engine.run_frames(5);
        // Deletes the ad while the wrapper stays alive, since its handlers refer to the wrapper.
        ad->release();
        engine.run_frames(30);
        EXPECT_TRUE(journal.empty()) << kind_name(kind);
    }
}

TEST_F(AdsTest, AHandlerMayDeleteItsOwnAd) {
    auto ad = std::make_unique<RewardedAd>(ads, "unit");
    ad->on_ad_loaded.add([&] {
        journal.push_back("deleting");
        // This deletes the event being raised and the running lambda along with the ad, so it must
        // be the handler's last action.
        ad.reset();
    });
    ad->on_ad_loaded.add([&] { journal.push_back("after the delete"); });
    ad->load(AdRequest{});
    engine.run_frames(30);
    EXPECT_EQ(journal, Strings{"deleting"});
    EXPECT_FALSE(ad);
}

TEST_F(AdsTest, AnAdHandedOverAndDroppedIsGone) {
    std::weak_ptr<RewardedInterstitialAd> seen;
    RewardedInterstitialAd::load(ads, "unit", AdRequest{},
                                 [&](std::shared_ptr<RewardedInterstitialAd> ad, const AdError*) {
                                     // A weak_ptr watches the ad without owning it, so it expires
                                     // once the SDK has also let go.
                                     seen = ad;  // and not kept
                                 });
    engine.run_frames(30);
    EXPECT_TRUE(seen.expired());
}

TEST(AdsSdkShutdown, PendingEventsAreDroppedWithTheEngine) {
    // Declared outside the inner scope so that it can be read after the engine is destroyed. Five
    // frames are too few for either answer, so both are still pending at that point.
    int raised = 0;
    {
        Engine engine;
        MobileAds& ads = engine.service<MobileAds>();
        ads.initialize([&](const AdapterStatusMap&) { ++raised; });
        InterstitialAd ad(ads, "unit");
        ad.on_ad_loaded.add([&] { ++raised; });
        ad.load(AdRequest{});
        engine.run_frames(5);
    }
    EXPECT_EQ(raised, 0);
}

}  // namespace
}  // namespace vexo::ads::testing
