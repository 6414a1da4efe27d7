// What each placement pays once the ad manager reports a watched ad.
#include <limits>

#include "ads/placements/coin_rewards.h"
#include "ads/placements/new_ad_call.h"
#include "ads/placements/reward_buttons.h"
#include "ads/placements/reward_double.h"
#include "menus/unlocking.h"
#include "placements_fixture.h"
#include "platform/ui/button.h"

namespace vexo::testing {
namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

TEST(CoinRewards, DoublingGivesAHundredFromNothingAndStopsAtTheLimit) {
    struct Case {
        int32_t before, after;
    };
    // An empty balance pays a flat 100, as doubling 0 would give nothing. kMax / 2 + 1 is
    // 1073741824, the smallest balance whose double, 2147483648, no longer fits, so it must stop
    // at kMax.
    const Case cases[] = {{0, 100}, {250, 500}, {1, 2}, {kMax / 2 + 1, kMax}, {kMax, kMax}};
    Engine engine;
    for (const Case& c : cases) {
        keys::tt_coin.write(engine.store(), c.before);
        EXPECT_EQ(placements::double_coin_balance(engine.store()), c.after) << c.before;
        EXPECT_EQ(keys::tt_coin.read(engine.store()), c.after) << c.before;
    }
    // The sum would pass the limit by 50, so it has to stop at kMax and not wrap to a negative
    // balance.
    keys::tt_coin.write(engine.store(), kMax - 50);
    EXPECT_EQ(placements::add_to_coin_balance(engine.store(), 100), kMax);
    EXPECT_EQ(placements::raised_by_one(7), 8);
    EXPECT_EQ(placements::raised_by_one(kMax), kMax);
}

// The reward callbacks are granted through the recording manager: what matters here is
// what each one does, not how the ad came.
class Rewards : public GameTest {
  protected:
    void SetUp() override { ads = &recording_ads(); }
    // ASSERT_TRUE leaves only this helper, not the test that called it. The reward runs from a
    // local variable, so a request made inside it can set ads->reward without replacing the
    // delegate that is running.
    void grant() {
        ASSERT_TRUE(ads->reward) << "no rewarded ad was asked for";
        RewardUserDelegate reward = std::move(ads->reward);
        reward();
    }
    RecordingAds* ads = nullptr;
};

TEST_F(Rewards, ButtonAdHidesItsButton) {
    GameObject& button = object("AdButton");
    // This and AD_Button are separate objects here, so the two closings can be told apart: the
    // offer goes when the ad starts, the button only with the reward.
    ButtonAD& b = make<ButtonAD>("Offer", [&](ButtonAD& m, GameObject& self) {
        m.This = &self;
        m.AD_Button = &button;
    });
    b.Get_Coins_Varek();
    // The ad is asked for 1 s after the press, so 1.05 s is just enough for the manager to hold
    // the callback that grant() runs.
    run(1.05);
    EXPECT_FALSE(b.game_object().active_self()) << "the offer closes as the ad starts";
    EXPECT_TRUE(button.active_self());
    grant();
    EXPECT_FALSE(button.active_self());
}

TEST_F(Rewards, SkipRewardEndsTheOpeningCutScene) {
    Game_Manager& game = make_game(0);
    ASSERT_TRUE(game.StartCutScene->active_self());
    ASSERT_FALSE(game.Robot->active_self());
    skipreward& s =
        make<skipreward>("Skip", [](skipreward& m, GameObject& self) { m.This = &self; });
    s.Get_Coins_Varek();
    run(1.05);
    grant();
    EXPECT_FALSE(game.StartCutScene->active_self());
    EXPECT_TRUE(game.Robot->active_self());
    EXPECT_EQ(player(game), "Vexo");
}

// The video can end after the cut-scene has ended by itself; starting play again then would
// put the player back in the robot at the spawn point.
TEST_F(Rewards, SkipRewardAfterTheCutSceneEndedLeavesPlayAlone) {
    Game_Manager& game = make_game(0);
    skipreward& s =
        make<skipreward>("Skip", [](skipreward& m, GameObject& self) { m.This = &self; });
    s.Get_Coins_Varek();
    run(1.05);
    // The order is the point: the press and its ad request come first, then the cut-scene ends and
    // the player becomes the car, and only then is the reward granted.
    game.Start_CutScene_End();  // the cut-scene's own end
    game.mtm_Vexo2Car();
    run(0.6);
    ASSERT_EQ(active_forms(game), (std::vector<std::string>{"CarRun"}));
    grant();
    // Without this wait, a form change wrongly started by the reward might still be under way when
    // the checks run.
    run(0.6);
    EXPECT_EQ(player(game), "CarRun");
    EXPECT_EQ(active_forms(game), (std::vector<std::string>{"CarRun"}));
}

TEST_F(Rewards, CoinPanelDoublesAndBringsTheMediumBannerBackOnAGamePanel) {
    save(keys::tt_coin, 40);
    new_AD_Call& p =
        make<new_AD_Call>("Panel", [](new_AD_Call& m, GameObject&) { m.Game_Pannel = true; });
    // Drops the calls recorded up to here, so that the lists below start with the press.
    ads->calls.clear();
    p.Get_Coins_Varek();
    // The medium banner is hidden by the press itself, before the 1 s wait for the ad; the reward
    // brings it back.
    EXPECT_EQ(ads->calls, (std::vector<std::string>{"HideMediumBanner"}));
    run(1.05);
    grant();
    EXPECT_EQ(saved(keys::tt_coin), 80);
    // The panel's own Coin has to follow the saved balance: 40 doubles to 80 in both places.
    EXPECT_EQ(p.Coin, 80);
    EXPECT_EQ(ads->calls, (std::vector<std::string>{"HideMediumBanner", "ShowRewardedVideo",
                                                    "ShowMediumBanner BottomLeft"}));
}

TEST_F(Rewards, ModePanelOpensTheNextModeOnTheModeScreen) {
    std::vector<Ref<GameObject>> modes;
    for (int i = 0; i < 3; ++i) {
        GameObject& entry = object("Mode" + std::to_string(i));
        // Entries start out not interactable, so one that is interactable later was opened by the
        // mode screen.
        entry.add_component<Button>().interactable = false;
        object("Marker", &entry);
        object("Lock", &entry);
        modes.emplace_back(&entry);
    }
    auto open = [&](int i) { return modes[size_t(i)]->get_component<Button>()->interactable; };
    make<Mode_Sel>("Modes", [&](Mode_Sel& m, GameObject&) { m.Modes = modes; });
    new_AD_Call1& p = make<new_AD_Call1>("Panel");
    // With no reward yet only mode 0 is open, which gives the reward a closed entry 1 to open.
    ASSERT_TRUE(open(0));
    ASSERT_FALSE(open(1));

    p.Get_Coins_Varek();
    run(1.05);
    grant();
    EXPECT_EQ(saved(keys::Mod_no), 1);
    EXPECT_EQ(p.Mode, 1);
    EXPECT_TRUE(logged("mode1"));
    // The mode screen was made before the reward, so this shows that a reward reaches entries
    // already on screen. Mode 2 stays closed, as one reward opens one mode.
    EXPECT_TRUE(open(1));
    EXPECT_FALSE(open(2));
    EXPECT_EQ(std::count(ads->calls.begin(), ads->calls.end(), "ShowMediumBanner BottomLeft"), 0)
        << "not a game panel";
}

// There is no last mode for the reward: it goes on past the mode screen's entries, and
// neither the mode screen nor a gameplay start in such a mode minds.
TEST_F(Rewards, ModeRewardsGoPastTheLastModeAndTheGameStillStarts) {
    std::vector<Ref<GameObject>> modes;
    for (int i = 0; i < 2; ++i) {
        GameObject& entry = object("Mode" + std::to_string(i));
        entry.add_component<Button>().interactable = false;
        object("Marker", &entry);
        object("Lock", &entry);
        modes.emplace_back(&entry);
    }
    make<Mode_Sel>("Modes", [&](Mode_Sel& m, GameObject&) { m.Modes = modes; });
    new_AD_Call1& p = make<new_AD_Call1>("Panel");
    // Four rewards take the saved mode from 0 to 4, while the screen has entries only for 0 and 1.
    // An entry looked up by mode number without a range check would fail from the second reward
    // on.
    for (int i = 0; i < 4; ++i) {
        p.Get_Coins_Varek();
        run(1.05);
        grant();
    }
    EXPECT_EQ(saved(keys::Mod_no), 4);
    EXPECT_TRUE(logged("mode4"));
    for (const Ref<GameObject>& mode : modes)
        EXPECT_TRUE(mode->get_component<Button>()->interactable);

    // A level in mode 4 plays in the hero form and opens its next level in mode 4's range.
    keys::unlockedlevels.write(engine.store(), 4, 2);
    Game_Manager& game = make_game(2);
    EXPECT_EQ(game.current_mode(), 4);
    EXPECT_EQ(player(game), "Vexo");
    // The saved value for mode 4 was set to 2 above and must be 3 after this call and its delay.
    game.Score_Counter();
    run(2.1);
    EXPECT_EQ(keys::unlockedlevels.read(engine.store(), 4), 3);

    // One more reward at the largest integer must leave the mode there; a plain increment would
    // overflow.
    save(keys::Mod_no, kMax);
    p.Get_Coins_Varek();
    run(1.05);
    grant();
    EXPECT_EQ(saved(keys::Mod_no), kMax) << "stops at the largest saved integer";
}

// No Mode_Sel is made in this test, so the reward has no mode screen to refresh and must still
// save and log the mode.
TEST_F(Rewards, ModePanelOutsideTheMenuStillRaisesTheMode) {
    new_AD_Call1& p = make<new_AD_Call1>("Panel");
    p.Get_Coins_Varek();
    run(1.05);
    grant();
    EXPECT_EQ(saved(keys::Mod_no), 1);
    EXPECT_TRUE(logged("mode1"));
}

}  // namespace
}  // namespace vexo::testing
