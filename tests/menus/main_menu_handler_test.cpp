/*
 * Presses the main menu's buttons through their methods and checks the panels shown, the analytics
 * events sent, the coin label and the scenes requested. Saved coins and settings are written
 * before the menu is built, so that it starts from them. Timed behaviour is then observed by
 * running frames, with checks placed just before and just after each deadline.
 */
#include "menus/main_menu_handler.h"

#include "ads/mediation/analytics_switch.h"
#include "gameplay/saved_keys.h"
#include "menus/menus_fixture.h"
#include "platform/analytics/analytics.h"
#include "platform/engine/key_value_store.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace vexo {
namespace {

class MainMenuTest : public testing::MenusFixture {
  protected:
    // The switch is static and outlives the engine of a single test, so it is put back here to
    // keep later tests from sending events.
    ~MainMenuTest() override { AdmobAdsManagerFlags::Check_Firebase = false; }

    // All panels start hidden, so one found active was opened by the menu. Each call builds new
    // objects and points label and bar at the newest ones.
    Main_Menu_Handler& menu() {
        return make<Main_Menu_Handler>("Menu", [&](Main_Menu_Handler& m, GameObject&) {
            m.Main_Menu = &object("Main", nullptr, false);
            m.Mode_Selection = &object("Mode", nullptr, false);
            m.Player_Selection = &object("Player", nullptr, false);
            m.Level_Selection = &object("Level", nullptr, false);
            m.Loading = &object("Loading", nullptr, false);
            label = &object("Coins").add_component<Text>();
            m.coins = {Ref<GameObject>(&label->game_object())};
            bar = &object("Bar").add_component<Image>();
            bar->fill_amount = 0;
            m.Loading_fill = bar;
        });
    }
    std::vector<std::string> events() {
        std::vector<std::string> out;
        for (const auto& e : engine.service<Analytics>().events())
            out.push_back(e.name);
        return out;
    }
    Text* label = nullptr;
    Image* bar = nullptr;
};

// Either condition alone holds the events back: the first case has a network but no switch, the
// second the switch but no network. The presses must move through the screens in all three cases.
TEST_F(MainMenuTest, ScreenEventsAreSentOnlyWhileTheSwitchIsOnAndTheDeviceOnline) {
    struct Case {
        bool on;
        NetworkReachability net;
        bool sent;
    };
    for (Case c : {Case{false, NetworkReachability::ViaLocalAreaNetwork, false},
                   Case{true, NetworkReachability::NotReachable, false},
                   Case{true, NetworkReachability::ViaCarrierDataNetwork, true}}) {
        AdmobAdsManagerFlags::Check_Firebase = c.on;
        engine.device().set_reachability(c.net);
        // The event list keeps growing over the cases, so only the entries past this size belong
        // to the current one.
        const size_t before = events().size();
        Main_Menu_Handler& m = menu();
        m.MM_Play();
        m.MS_Select();
        m.PS_Select();
        EXPECT_TRUE(m.Level_Selection->active_self()) << "the screens change either way";
        const auto all = events();
        const std::vector<std::string> sent(all.begin() + long(before), all.end());
        const std::vector<std::string> expected =
            c.sent ? std::vector<std::string>{"MM_open", "MS_open", "LS_open"}
                   : std::vector<std::string>{};
        EXPECT_EQ(sent, expected);
    }
}

// The label shows 90 at once because chk refreshes it directly. The 91 written afterwards has to
// wait for the one-second refresh, so it is still missing at 0.99 s and present at 1.04 s.
TEST_F(MainMenuTest, CoinLabelsFollowTheSavedBalanceEverySecond) {
    keys::tt_coin.write(engine.store(), 12);
    Main_Menu_Handler& m = menu();
    EXPECT_EQ(Main_Menu_Handler::instance.get(), &m);
    EXPECT_TRUE(m.Main_Menu->active_self());
    EXPECT_EQ(label->text, "$ 12");
    keys::tt_coin.write(engine.store(), 90);
    m.chk();  // an extra refresh must not start a second chain
    keys::tt_coin.write(engine.store(), 91);
    run_for(0.99);
    EXPECT_EQ(label->text, "$ 90");
    run_for(0.05);
    EXPECT_EQ(label->text, "$ 91");
    EXPECT_EQ(m.my_coins, 91);
    keys::tt_coin.write(engine.store(), 5);
    run_for(2);
    EXPECT_EQ(label->text, "$ 5") << "the refresh keeps going";
}

TEST_F(MainMenuTest, LevelChoiceLoadsTheGamePlaySceneAfterTheLoadingDelay) {
    Main_Menu_Handler& m = menu();
    m.LS_Select();
    m.LS_Select();  // pressed twice: the first call loads, the second goes with the scene
    EXPECT_TRUE(m.Loading->active_self());
    run_for(5.95);
    EXPECT_TRUE(scenes.requested.empty());
    run_for(0.05);
    ASSERT_FALSE(scenes.requested.empty());
    // Only the first entry is compared, since the second press may leave a request of its own.
    EXPECT_EQ(scenes.requested.front(), "GamePlay");
}

// With wait_time at 10, one step moves the bar by 10 / 60, about 0.167, which is too little to
// load. After seven steps it has passed the threshold, and the scene is still requested just once.
TEST_F(MainMenuTest, LoadingBarStepLoadsTheGameOnceNearlyFull) {
    Main_Menu_Handler& m = menu();
    m.wait_time = 10;
    engine.step_frame();
    m.GP_Loading();
    EXPECT_NEAR(float(bar->fill_amount), 10.0f / 60.0f, 1e-4f);
    // Scene loads are applied by a frame, so an empty list would prove nothing without this step.
    engine.step_frame();
    EXPECT_TRUE(scenes.requested.empty());
    for (int i = 0; i < 6; ++i)
        m.GP_Loading();
    engine.step_frame();
    EXPECT_EQ(scenes.requested, std::vector<std::string>{"GamePlay"});
}

// Only the privacy address is configured. The rating press therefore adds nothing, and the list
// holds a single page.
TEST_F(MainMenuTest, LinksOpenOnlyConfiguredWebPagesAndExitQuits) {
    engine.settings().set("privacy_policy.Studio_Birch", "https://birch.example/privacy");
    Main_Menu_Handler& m = menu();
    m.Privacy_Policy();
    m.Rate_US_Link();
    EXPECT_EQ(engine.device().opened_urls(),
              std::vector<std::string>{"https://birch.example/privacy"});
    m.Exit_Game();
    EXPECT_TRUE(engine.device().quit_requested());
}

}  // namespace
}  // namespace vexo
