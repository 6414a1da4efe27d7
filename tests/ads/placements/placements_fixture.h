#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ads/mediation/admob_ads_manager.h"
#include "ads/mediation/ads_fixture.h"
#include "gameplay/saved_keys.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/key_value_store.h"
#include "platform/engine/world.h"
#include "support/scene_building.h"

namespace vexo::testing {

// An ad manager that only notes what it is asked, in order, for the tests of which ads a
// panel asks for. Its rewarded show answers through "LoadReward" as the real one does,
// with `ad_loaded`, and keeps the callback so that a test can grant the reward.
class RecordingAds : public AdmobAdsManager {
  public:
    std::vector<std::string> calls;
    bool ad_loaded = true;
    RewardUserDelegate reward;

    void start() override {}  // no SDK
    void LoadInterstitial() override { calls.push_back("LoadInterstitial"); }
    void ShowInterstitial() override { calls.push_back("ShowInterstitial"); }
    void LoadMediumBanner() override { calls.push_back("LoadMediumBanner"); }
    void LoadRewardedVideo() override { calls.push_back("LoadRewardedVideo"); }
    void HideMediumBannerEvent() override { calls.push_back("HideMediumBanner"); }
    void ShowMediumBanner(ads::BannerPosition p) override { note("ShowMediumBanner", p); }
    void ShowSmallBanner(ads::BannerPosition p) override { note("ShowSmallBanner", p); }
    void ShowSmallAdaptiveBanner(ads::BannerPosition p) override {
        note("ShowSmallAdaptiveBanner", p);
    }
    void ShowRewardedVideo(RewardUserDelegate callback) override {
        calls.push_back("ShowRewardedVideo");
        reward = std::move(callback);
        keys::LoadReward.write(engine().store(), ad_loaded ? 1 : 0);
    }

  private:
    void note(const char* call, ads::BannerPosition p) {
        calls.push_back(std::string(call) + " " + std::string(ads::to_string(p)));
    }
};

// The ad fixture (an engine with the ads SDK, build indices 0 to 5, a memory log) plus
// helpers to build placements whose scene data is set before their hooks run.
class PlacementsTest : public AdsTest {
  protected:
    template <class T>
    T& make(const std::string& name, const std::function<void(T&, GameObject&)>& fill = {},
            GameObject* parent = nullptr) {
        return make_behaviour(engine.world(), name, fill, parent);
    }
    GameObject& object(const std::string& name, GameObject* parent = nullptr, bool active = true) {
        return make_object(engine.world(), name, parent, active);
    }
    RecordingAds& recording_ads() {
        GameObject& o = engine.world().create_unborn("RecordingAds");
        auto& ads =
            static_cast<RecordingAds&>(engine.world().attach(o, std::make_unique<RecordingAds>()));
        engine.world().bring_to_life(o);
        return ads;
    }
    // Every rewarded unit answers no fill, for the loads asked from now on.
    void no_rewarded_fill() {
        for (const char* unit : {"test/rewarded-high", "test/rewarded-medium", "test/rewarded-low"})
            fill(unit, false);
    }
    int rewarded_requests() {
        int n = 0;
        for (const char* unit : {"test/rewarded-high", "test/rewarded-medium", "test/rewarded-low"})
            n += sdk().stats(unit).requests;
        return n;
    }
    int rewarded_shows() { return sdk().stats("test/rewarded-high").shows; }

    size_t count_since_mark(const std::string& line) {
        const auto lines = since_mark();
        return size_t(std::count(lines.begin(), lines.end(), line));
    }
    int saved(const SavedKey& key) { return key.read(engine.store()); }
    void save(const SavedKey& key, int value) { key.write(engine.store(), value); }
    bool warned(const std::string& part) {
        for (const std::string& m : engine.diagnostics().messages())
            if (m.find(part) != std::string::npos)
                return true;
        return false;
    }
};

}  // namespace vexo::testing

#include "gameplay/game_manager.h"

namespace vexo::testing {

// A gameplay controller whose five form objects carry the names the road offers know.
class GameTest : public PlacementsTest {
  protected:
    // `level` 0 plays the opening cut-scene; any other starts play at once.
    Game_Manager& make_game(int level = 1) {
        save(keys::level_No, level);
        Game_Manager& game = make<Game_Manager>("GameManager", [&](Game_Manager& g, GameObject&) {
            g.Robot = &object("Vexo");
            g.Car = &object("CarRun", nullptr, false);
            g.FlyingVehicle = &object("CarFly", nullptr, false);
            g.Tank = &object("Tank", nullptr, false);
            g.Crane = &object("Dino", nullptr, false);
            g.StartCutScene = &object("StartCutScene", nullptr, false);
            g.Time_in_out = 0.5f;
            g.RequireScore = std::vector<int32_t>(20, 100);
        });
        frames(1);  // its first frame
        return game;
    }
    static std::string player(const Game_Manager& game) {
        return game.Main_Player ? game.Main_Player->name() : "";
    }
    // The names of the form objects that are active, in the order robot, car, flying
    // vehicle, tank, crane.
    static std::vector<std::string> active_forms(const Game_Manager& game) {
        std::vector<std::string> out;
        for (const Ref<GameObject>* form :
             {&game.Robot, &game.Car, &game.FlyingVehicle, &game.Tank, &game.Crane})
            if ((*form)->active_self())
                out.push_back((*form)->name());
        return out;
    }
};

}  // namespace vexo::testing
