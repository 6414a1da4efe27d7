/*
 * Tests the small components around startup and menus: the policy screen, the account links, the
 * rating panel, the sound setting, scene setup, the loading bar and the debug log switch. Each is
 * built with its fields filled in before its hooks run, and is then judged by its effects on
 * panels, the store, the device or the recorded scene requests. Several read their saved value
 * when enabled, so tests change the store first and then switch the object off and on.
 */
#include "menus/startup_screens.h"

#include "gameplay/saved_keys.h"
#include "menus/menus_fixture.h"
#include "platform/engine/key_value_store.h"
#include "platform/render/audio_source.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace vexo {
namespace {

using testing::MenusFixture;

class StartUpTest : public MenusFixture {
  protected:
    // Both panels start hidden, so whichever is active later was opened by the screen. With
    // wait_only set, the screen skips the policy step and loads its scene after the given seconds.
    StartUP& start_screen(bool wait_only = false, int seconds = 0) {
        policy = &object("Policy", nullptr, false);
        loading = &object("Loading", nullptr, false);
        return make<StartUP>("StartUp", [&](StartUP& s, GameObject&) {
            s.A = wait_only;
            s.timeR = seconds;
            s.Name = "MainMenu";
            s.Policy = policy;
            s.Loading = loading;
        });
    }
    GameObject* policy = nullptr;
    GameObject* loading = nullptr;
};

// The first start finds no stored acceptance and shows the panel. Accepting stores 1, replaces the
// 500 coins with 1 instead of adding to them, and moves on to the loading panel.
TEST_F(StartUpTest, AcceptingOnceSetsPolicyAndOneCoinAndLaterStartsSkipThePanel) {
    keys::tt_coin.write(engine.store(), 500);
    StartUP& screen = start_screen();
    EXPECT_TRUE(policy->active_self());
    EXPECT_FALSE(loading->active_self());
    screen.Btn_Accept();
    EXPECT_EQ(keys::Policy.read(engine.store()), 1);
    EXPECT_EQ(keys::tt_coin.read(engine.store()), 1) << "set to 1, whatever it held";
    EXPECT_FALSE(policy->active_self());
    EXPECT_TRUE(loading->active_self());

    // While the screen is off, both panels are set to the opposite of what is expected, so the
    // result must come from enabling it again.
    screen.game_object().set_active(false);
    policy->set_active(true);
    loading->set_active(false);
    screen.game_object().set_active(true);
    EXPECT_FALSE(policy->active_self());
    EXPECT_TRUE(loading->active_self());
}

// The delay is 3 s, so there is no request at 2.9 s and exactly one at 3.1 s. The policy stays
// unaccepted, and waiting must neither show the panel nor store an answer.
TEST_F(StartUpTest, WaitOnlyLoadsItsSceneAfterTheDelayAndNeverShowsThePanel) {
    start_screen(true, 3);
    run_for(2.9);
    EXPECT_TRUE(scenes.requested.empty());
    run_for(0.2);
    EXPECT_EQ(scenes.requested, std::vector<std::string>{"MainMenu"});
    EXPECT_FALSE(policy->active_self());
    EXPECT_FALSE(keys::Policy.read(engine.store()));
}

class AccUrlTest : public MenusFixture {
  protected:
    // Each address carries its account's name in the host, so the page opened tells which account
    // was chosen.
    AccUrlTest() {
        for (const char* account :
             {"Amber", "Birch", "Cedar", "Dune", "Elm", "Fjord", "Grove", "Heath"})
            engine.settings().set(std::string("privacy_policy.Studio_") + account,
                                  std::string("https://") + account + ".example/policy");
        engine.settings().set("store_host", "https://store.example");
        engine.settings().set("more_games", "https://store.example/dev?id=studio");
    }
    // The flags are set inside the fill step, before the component's hooks run. Setting them on
    // the returned object would come after those hooks.
    Acc_URL& links(const std::function<void(Acc_URL&)>& flags = {}) {
        return make<Acc_URL>("Links", [&](Acc_URL& a, GameObject&) {
            a.Pakage_ID = "example.vexo.robot";
            if (flags)
                flags(a);
        });
    }
    // This is the device's own growing list and not a copy, so a test that wants the earlier size
    // has to save the number first.
    const std::vector<std::string>& opened() { return engine.device().opened_urls(); }
};

// Where two flags are set, the account earlier in the fixed order wins: Amber over Heath, Dune
// over Grove, Birch over Fjord. In the last two pairs the later account stands first in the
// assignment, which makes no difference.
TEST_F(AccUrlTest, PolicyLinkTakesTheFirstAccountSetInTheAccountsOrder) {
    struct Case {
        std::function<void(Acc_URL&)> flags;
        const char* expected;
    };
    const Case cases[] = {
        {[](Acc_URL& a) { a.Studio_Heath = true; }, "https://Heath.example/policy"},
        {[](Acc_URL& a) { a.Studio_Amber = a.Studio_Heath = true; },
         "https://Amber.example/policy"},
        {[](Acc_URL& a) { a.Studio_Grove = a.Studio_Dune = true; }, "https://Dune.example/policy"},
        {[](Acc_URL& a) { a.Studio_Fjord = a.Studio_Birch = true; },
         "https://Birch.example/policy"},
        {[](Acc_URL& a) { a.Studio_Elm = true; }, "https://Elm.example/policy"},
        {[](Acc_URL& a) { a.Studio_Cedar = true; }, "https://Cedar.example/policy"},
    };
    for (const Case& c : cases) {
        Acc_URL& a = links(c.flags);
        const size_t before = opened().size();
        a.Btn_Link_Policy();
        ASSERT_EQ(opened().size(), before + 1) << c.expected;
        EXPECT_EQ(opened().back(), c.expected);
    }
    EXPECT_TRUE(error_lines().empty());
}

// With no flag set there is no account to fall back on. The message is compared exactly, including
// its leading and trailing space.
TEST_F(AccUrlTest, NoAccountWritesTheErrorLineAndOpensNothing) {
    links().Btn_Link_Policy();
    EXPECT_TRUE(opened().empty());
    EXPECT_EQ(error_lines(), std::vector<std::string>{" Please Select Account "});
}

// Rate_US is ready as soon as the object is built: the store host, a fixed path and the package id
// joined together. The more-games address is opened just as configured.
TEST_F(AccUrlTest, RatingAddressIsTheStorePageOfThePackage) {
    Acc_URL& a = links();
    EXPECT_EQ(a.Rate_US, "https://store.example/store/apps/details?id=example.vexo.robot");
    a.Btn_Link_Rate_Us();
    a.Btn_Link_More_Game();
    EXPECT_EQ(opened(), (std::vector<std::string>{
                            "https://store.example/store/apps/details?id=example.vexo.robot",
                            "https://store.example/dev?id=studio"}));
}

// The characters that would end the id are percent-encoded: & becomes %26, = becomes %3D, the
// space %20 and # %23. Letters and dots stay as they are, so the whole text remains one id value.
TEST_F(AccUrlTest, PackageIdCannotAddQueryPartsOrBreakTheAddress) {
    Acc_URL& a =
        make<Acc_URL>("Links", [](Acc_URL& l, GameObject&) { l.Pakage_ID = "x.y&ref=evil #frag"; });
    EXPECT_EQ(a.Rate_US, "https://store.example/store/apps/details?id=x.y%26ref%3Devil%20%23frag");
}

TEST_F(AccUrlTest, AddressesThatAreNotWebPagesAreNotOpened) {
    // These values replace the fixture's and must be set before links() builds the component,
    // which composes Rate_US as it starts. A javascript: address is not a web page, so pressing
    // the policy button opens nothing.
    engine.settings().set("privacy_policy.Studio_Amber", "javascript:alert(1)");
    engine.settings().set("store_host", "");
    Acc_URL& a = links([](Acc_URL& l) { l.Studio_Amber = true; });
    a.Btn_Link_Policy();
    a.Btn_Link_Rate_Us();
    EXPECT_TRUE(opened().empty());
}

// The level must equal at_num exactly. With at_num 4, level 4 shows the rating panel, while 3, 5
// and 40 show the other, so passing the level is not enough. The level is read on enable, hence
// the switching off and on.
TEST_F(MenusFixture, RatingPanelShowsOnlyAtItsLevel) {
    GameObject& rate = object("RateUS", nullptr, false);
    GameObject& other = object("Com", nullptr, true);
    keys::level_No.write(engine.store(), 4);
    ComRateUs& panel = make<ComRateUs>("Panels", [&](ComRateUs& c, GameObject&) {
        c.at_num = 4;
        c.RateUS = &rate;
        c.Com = &other;
    });
    EXPECT_TRUE(rate.active_self());
    EXPECT_FALSE(other.active_self());
    for (int level : {3, 5, 40}) {
        keys::level_No.write(engine.store(), level);
        panel.game_object().set_active(false);
        panel.game_object().set_active(true);
        EXPECT_FALSE(rate.active_self()) << level;
        EXPECT_TRUE(other.active_self()) << level;
    }
}

// A stored 1 silences the source and 0 lets it play. Other values leave it as it was, which is why
// 2 is tried with the source both on and off.
TEST_F(MenusFixture, SoundSettingSwitchesTheAudioSourceOnlyForZeroAndOne) {
    keys::Music.write(engine.store(), 1);
    // The source is added before the object comes to life, so it is already there when the stored
    // setting is applied at creation.
    GameObject& o = engine.world().create_unborn("Music");
    AudioSource& source = o.add_component<AudioSource>();
    Music_Click& click = o.add_component<Music_Click>();
    engine.world().bring_to_life(o);
    EXPECT_FALSE(source.enabled()) << "applied when created";
    EXPECT_EQ(Music_Click::inst.get(), &click);
    struct Case {
        int music;
        bool before, after;
    };
    for (Case c : {Case{0, false, true}, Case{1, true, false}, Case{2, true, true},
                   Case{2, false, false}, Case{-1, true, true}}) {
        keys::Music.write(engine.store(), c.music);
        source.set_enabled(c.before);
        click.Click();
        EXPECT_EQ(source.enabled(), c.after) << c.music;
        EXPECT_EQ(keys::Music.read(engine.store()), c.music) << "the setting is not changed";
    }
}

// Time stands still before the component is made. The scale of 1 afterwards comes from TiMe being
// set, and no frame is needed for any of the three effects.
TEST_F(MenusFixture, SceneOnKeepsTheScreenOnShowsTheEnvironmentAndCanRestartTime) {
    GameObject& env = object("Env", nullptr, false);
    engine.clock().set_time_scale(0);
    make<SceneOn>("On", [&](SceneOn& s, GameObject&) {
        s.TiMe = true;
        s.Env = &env;
    });
    EXPECT_EQ(engine.device().sleep_timeout(), Device::kNeverSleep);
    EXPECT_TRUE(env.active_self());
    EXPECT_EQ(engine.clock().time_scale(), 1.0f);
}

class FillerTest : public MenusFixture {
  protected:
    // Despite its name, speed is the time in seconds the bar takes to fill: a larger value fills
    // it more slowly.
    Filler& filler(float speed) {
        bar = &object("Bar").add_component<Slider>();
        label = &object("Percent").add_component<Text>();
        return make<Filler>("Loading", [&](Filler& f, GameObject&) {
            f.next = "MainMenu";
            f.speed = speed;
            f.Loading = bar;
            f.percent = label;
        });
    }
    Slider* bar = nullptr;
    Text* label = nullptr;
};

// With a fill time of 2 s the bar stands at 1 / 2 = 0.5 after one second, give or take a frame,
// and is full by 2.05 s. The extra second at the end shows that a full bar does not ask for the
// scene again.
TEST_F(FillerTest, FillsInItsTimeShowsThePercentAndLoadsOnce) {
    Filler& f = filler(2);
    run_for(1.0);
    EXPECT_NEAR(float(bar->value), 0.5f, 0.01f);
    EXPECT_EQ(label->text, "50%");
    EXPECT_TRUE(scenes.requested.empty());
    run_for(1.05);
    EXPECT_EQ(float(bar->value), 1.0f);
    EXPECT_EQ(label->text, "100%");
    EXPECT_EQ(scenes.requested, std::vector<std::string>{"MainMenu"});
    EXPECT_EQ(f.v, 1);
    run_for(1.0);
    EXPECT_EQ(scenes.requested.size(), 1u) << "the load is asked for once per enabling";
}

// A time of 0 gives no usable fraction, so the first frame must fill the bar, set the label and
// request the scene all at once.
TEST_F(FillerTest, ABarWithoutAPositiveFillTimeIsFullAtOnce) {
    filler(0);
    engine.step_frame();
    EXPECT_EQ(float(bar->value), 1.0f);
    EXPECT_EQ(label->text, "100%");
    EXPECT_EQ(scenes.requested, std::vector<std::string>{"MainMenu"});
}

// The percentage is rounded, not cut off: 33.4 becomes 33, but 99.5 becomes 100 where truncation
// would give 99. A bar can thus read 100% slightly before it is full.
TEST(PercentLabel, RoundsToWholePercent) {
    EXPECT_EQ(percent_label(0), "0%");
    EXPECT_EQ(percent_label(0.334f), "33%");
    EXPECT_EQ(percent_label(0.995f), "100%");
    EXPECT_EQ(percent_label(1), "100%");
}

// The Apk case has to come first: both components act on the same engine's log, and once Aab has
// switched it off it would no longer show that Apk leaves it on.
TEST_F(MenusFixture, StoreBuildSwitchesTheDebugLogOff) {
    make<apk_aab>("Apk", [](apk_aab& a, GameObject&) { a.Apk = true; });
    EXPECT_TRUE(engine.log().enabled());
    make<apk_aab>("Aab", [](apk_aab& a, GameObject&) { a.Aab = true; });
    EXPECT_FALSE(engine.log().enabled());
}

}  // namespace
}  // namespace vexo
