/*
 * Checks the state that the ads code shares across the process: the reload event, the static flags
 * and settings, and the report counters. The event tests subscribe Loader components and read back
 * the calls they recorded, or an atomic count where several threads fire. The flag tests take
 * their start values from the fixture, and one of them changes several values and puts them back
 * with the reset. The report table test runs without the fixture, so it clears the counters itself
 * before it counts and again at its end.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "ads/mediation/ad_report.h"
#include "ads/mediation/ads_fixture.h"
#include "ads/mediation/constantss.h"
#include "ads/mediation/preference_manager.h"
#include "ads/mediation/reload_event.h"
#include "gameplay/saved_keys.h"

namespace vexo::testing {
namespace {

using A = AdmobAdsManager;

// A load operation that records its calls, to stand in the reload events.
class Loader : public Reflected<Loader> {
  public:
    static void describe(TypeBuilder<Loader>& t) { t.name("AdsTestLoader"); }
    void Load() { calls->push_back(name + ".Load"); }
    void Other() { calls->push_back(name + ".Other"); }
    // Runs on several threads at once in the concurrency test, so it uses an atomic and stays away
    // from the calls vector, which has no lock.
    void Count() { counted.fetch_add(1); }
    std::atomic<int> counted{0};
    std::string name;
    // Points to the fixture's list and is null until loader sets it. Load and Other use it
    // unchecked, so a Loader made in another way may only be used with Count.
    std::vector<std::string>* calls = nullptr;
};

class ReloadEventTest : public AdsTest {
  protected:
    // Places the component on an object of its own in the engine's world. Loaders made here write
    // to the same list, which is how the order of calls between two targets becomes visible.
    Loader& loader(const std::string& name) {
        auto& l = engine.world().create_object(name).add_component<Loader>();
        l.name = name;
        l.calls = &calls;
        return l;
    }
    std::vector<std::string> calls;
    ReloadEvent<Loader> event;
};

TEST_F(ReloadEventTest, FiresInOrderAndUnsubscribesTheLastEqualEntry) {
    Loader& a = loader("a");
    Loader& b = loader("b");
    event.fire();  // empty: nothing
    event.subscribe(a, &Loader::Load);
    event.subscribe(b, &Loader::Load);
    // A second equal entry is kept, not merged, so one fire calls a.Load twice.
    event.subscribe(a, &Loader::Load);
    // An entry is a pair of target and method: this one outlives the removal of a.Load, and
    // b.Other matches nothing below although b is subscribed.
    event.subscribe(a, &Loader::Other);
    event.fire();
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Load", "b.Load", "a.Load", "a.Other"}));

    calls.clear();
    event.unsubscribe(a, &Loader::Load);   // the later a.Load goes, b keeps its place
    event.unsubscribe(b, &Loader::Other);  // no such entry: nothing
    event.fire();
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Load", "b.Load", "a.Other"}));
    EXPECT_EQ(event.size(), 3u);
}

TEST_F(ReloadEventTest, SkipsTargetsThatDiedAndSeesChangesOnTheNextFire) {
    Loader& a = loader("a");
    Loader& b = loader("b");
    event.subscribe(a, &Loader::Load);
    event.subscribe(b, &Loader::Load);
    // The target goes away without unsubscribing, so the event itself has to notice that it is
    // dead. The reference b must not be used after this line.
    engine.world().destroy_immediate(b.game_object());
    event.fire();
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Load"}));
}

// Subscribers race on several threads while others fire and count: no entry is lost or
// torn, every list that is replaced is freed once no one reads it (run under TSan and
// ASan too).
TEST_F(ReloadEventTest, ConcurrentSubscribersAndFiresNeverLoseOrTearEntries) {
    // One target serves all writers, so their entries are equal and a thread may remove the entry
    // of another. The totals still balance.
    Loader& a = loader("a");
    ReloadEvent<Loader> shared;
    constexpr int kWriters = 4;
    constexpr int kReaders = 2;
    constexpr int kRounds = 400;
    // Holds the threads back until all of them exist; otherwise the first could finish its rounds
    // before the last has started.
    std::atomic<bool> go{false};
    std::atomic<int> writers_done{0};
    std::atomic<size_t> most{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kWriters; ++t) {
        threads.emplace_back([&] {
            while (!go.load())
                std::this_thread::yield();
            // Each round adds one entry and then removes one, so a writer accounts for at most one
            // entry at a time. Four writers give a peak of 4 and leave 0 at the end.
            for (int i = 0; i < kRounds; ++i) {
                shared.subscribe(a, &Loader::Count);
                shared.unsubscribe(a, &Loader::Count);
            }
            writers_done.fetch_add(1);
        });
    }
    for (int t = 0; t < kReaders; ++t) {
        threads.emplace_back([&] {
            while (!go.load())
                std::this_thread::yield();
            while (writers_done.load() < kWriters) {
                shared.fire();
                const size_t seen = shared.size();
                size_t prev = most.load();
                // Raises the maximum to the size just seen. A failed exchange puts the current
                // value into prev, so the loop ends as soon as another reader has stored a size at
                // least as large.
                while (seen > prev && !most.compare_exchange_weak(prev, seen)) {
                }
            }
        });
    }
    go = true;
    // The threads use locals of this test by reference, so they must be joined before the checks
    // and before the test returns.
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(shared.size(), 0u);
    EXPECT_LE(most.load(), size_t(kWriters));
    // Each fire ran at most one call per subscriber alive at its snapshot.
    shared.subscribe(a, &Loader::Count);
    // How often the racing fires reached the target differs from run to run, so only the
    // difference over one fire is compared.
    const int before = a.counted.load();
    shared.fire();
    EXPECT_EQ(a.counted.load(), before + 1);
}

class SharedFlagsTest : public AdsTest {};

TEST_F(SharedFlagsTest, StartValues) {
    for (AdLoadingStatus status : {A::iAdStatus, A::smallBannerStatus, A::smallAdaptiveBannerStatus,
                                   A::smallSmartBannerStatus, A::mediumBannerStatus, A::vAdStatus,
                                   A::rAdStatus, A::riAdStatus, A::aoAdStatus})
        EXPECT_EQ(status, AdLoadingStatus::NotLoaded);
    EXPECT_EQ(Constantss::adsRemoteConfigStatus, "1");
    EXPECT_FALSE(Constantss::isAdPlaying);
    EXPECT_TRUE(Constantss::showInterstitial);
    EXPECT_TRUE(PreferenceManager::GetAdsStatus(engine.store()));
    for (TierFlags flags : {A::interstitial_flags(), A::video_flags(), A::rewarded_flags(),
                            A::rewarded_interstitial_flags(), A::app_open_flags()}) {
        EXPECT_TRUE(flags.high);
        EXPECT_FALSE(flags.medium || flags.low);
    }
    EXPECT_FALSE(A::Check_Firebase);
    // Compares addresses, not values: both names have to reach the same variable, or a write
    // through one would be missed by a reader of the other.
    EXPECT_EQ(&A::Check_Firebase, &AdmobAdsManagerFlags::Check_Firebase);
}

TEST_F(SharedFlagsTest, AdsAreOffWhenEitherStoredSettingIsNonZero) {
    struct Case {
        int subscription, remove_ads;
        bool allowed;
    };
    // Any non-zero value switches ads off, negative ones included: -1 would slip through a test
    // for values above zero.
    for (const Case& c : {Case{0, 0, true}, Case{1, 0, false}, Case{0, 2, false},
                          Case{-1, 0, false}, Case{3, 4, false}}) {
        keys::Subscription.write(engine.store(), c.subscription);
        keys::RemoveAds.write(engine.store(), c.remove_ads);
        EXPECT_EQ(PreferenceManager::GetAdsStatus(engine.store()), c.allowed)
            << c.subscription << "/" << c.remove_ads;
        // The subscription comes back as the stored number, such as 3 or -1, and is not reduced to
        // a yes or no.
        EXPECT_EQ(PreferenceManager::SubscriptionStatus(engine.store()), c.subscription);
    }
}

TEST_F(SharedFlagsTest, TheResetPutsEveryProcessWideValueBack) {
    // Each value is moved away from its start value first, since a reset that did nothing would
    // otherwise pass.
    A::iAdStatus = AdLoadingStatus::Loaded;
    A::Interstitial_High = false;
    A::Interstitial_Low = true;
    Constantss::adsRemoteConfigStatus = "0";
    A::NotifyReward = [] {};
    A::isMediumBannerLoaded = true;
    AdReport::count(AdFormat::Video, Tier::Low, AdCounter::Fills);
    AdmobAdsManager& manager = add_manager();
    A::mediumECPM.subscribe(manager, &A::LoadInterstitial);

    reset_ad_state_for_tests();
    EXPECT_EQ(A::iAdStatus, AdLoadingStatus::NotLoaded);
    EXPECT_TRUE(A::Interstitial_High);
    EXPECT_FALSE(A::Interstitial_Low);
    EXPECT_EQ(Constantss::adsRemoteConfigStatus, "1");
    EXPECT_FALSE(A::NotifyReward);
    EXPECT_FALSE(A::isMediumBannerLoaded);
    EXPECT_FALSE(A::mediumECPM.has_entries());
    EXPECT_FALSE(A::Instance);
    EXPECT_EQ(AdReport::get(AdFormat::Video, Tier::Low, AdCounter::Fills), 0);
}

TEST(AdReportTable, ListsActiveTiersWithTheirFillRate) {
    AdReport::reset();
    // Three requests with one fill give 1 / 3 = 33.3%. One more was answered with no fill, which
    // leaves 3 - 1 - 1 = 1 pending.
    for (int i = 0; i < 3; ++i)
        AdReport::requested(AdFormat::Interstitial, Tier::High, "unit-h", 0);
    AdReport::answered(AdFormat::Interstitial, Tier::High, AdCounter::Fills, 0.5);
    AdReport::answered(AdFormat::Interstitial, Tier::High, AdCounter::NoFills, 0.5);
    // This tier has a reward and a show but no request. It still gets a row, with a dash for the
    // rate because there is nothing to divide by.
    AdReport::count(AdFormat::Rewarded, Tier::Low, AdCounter::Rewards);
    AdReport::count(AdFormat::Rewarded, Tier::Low, AdCounter::Shows);
    const std::string table = AdReport::table();
    // requests, fills, fill rate, no-fills, dropped, pending
    EXPECT_NE(table.find(
                  "interstitial           high          3      1   33.3%        1       0       1"),
              std::string::npos)
        << table;
    EXPECT_NE(table.find("rewarded               low           0      0       -        0       0   "
                         "    0      1"),
              std::string::npos)
        << table;
    EXPECT_EQ(table.find("video"), std::string::npos) << table;
    AdReport::reset();
    EXPECT_NE(AdReport::table().find("no ad was requested"), std::string::npos);
}

}  // namespace
}  // namespace vexo::testing
