/*
 * Sends trigger contacts straight to a coin and a pickup and reads the results off the controller,
 * the sound and the scene roots. The fixture's constructor gives the controller its sound, panel,
 * canvas and music before the first contact, because the behaviours are handed none of these
 * directly.
 */
#include <gtest/gtest.h>

#include "platform/render/audio_source.h"
#include "world/coin.h"
#include "world_fixture.h"

namespace vexo {
namespace {

using testing::WorldFixture;

class Collectables : public WorldFixture {
  protected:
    Collectables() {
        GameObject& sound = object("CoinSound");
        coin_sound = &sound.add_component<AudioSource>();
        game->Coin_Sound = &sound;
        sparkle = &make_template("Sparkle");
        coin = &object("Coin", {3, 1, 8});
        // The sparkle is the one thing set on the coin itself; being a template, it is counted as
        // a root only once a copy has been spawned.
        coin->add_component<Coin>().Star_particals = sparkle;
        panel = &object("Panel");
        panel->set_active(false);
        canvas = &object("Canvas");
        music = &object("Music");
        game->Pickup_AD_Panal = panel;
        game->Robot_Canvas = canvas;
        game->GamePlaySound = music;
        pickup = &object("Pickup").add_component<PickUp>();
    }
    AudioSource* coin_sound = nullptr;
    GameObject* sparkle = nullptr;
    GameObject* coin = nullptr;
    GameObject *panel = nullptr, *canvas = nullptr, *music = nullptr;
    PickUp* pickup = nullptr;
};

TEST_F(Collectables, PlayerTakesTheCoinOnceWithSoundAndSparkle) {
    enter(*coin, *player);
    enter(*coin, *player);  // a second entry before the coin is gone
    EXPECT_EQ(game->coins, 10);
    EXPECT_TRUE(coin_sound->is_playing());
    ASSERT_EQ(count_roots("Sparkle"), 1);
    EXPECT_FLOAT_EQ(find_root("Sparkle")->position().z, 8);
    // The coin's removal is checked only after a frame has run.
    engine.step_frame();
    EXPECT_EQ(count_roots("Coin"), 0);
}

TEST_F(Collectables, AnyoneElseLeavesTheCoin) {
    // The lowercase "player" shows that the tag has to match "Player" in case as well.
    for (const char* tag : {"Enemy", "Untagged", "player"}) {
        GameObject& other = object("Other", {}, tag);
        enter(*coin, other);
    }
    engine.step_frame();
    EXPECT_EQ(game->coins, 0);
    EXPECT_EQ(count_roots("Coin"), 1);
}

TEST_F(Collectables, PickupHoldsTheGameUntilClosedAndOpensAgain) {
    GameObject& stranger = object("Enemy", {}, "Enemy");
    enter(pickup->game_object(), stranger);
    EXPECT_FLOAT_EQ(engine.clock().time_scale(), 1);
    // Two rounds show that closing leaves the pickup usable: the time scale goes 1, 0, 1, 0, 1.
    for (int round = 0; round < 2; ++round) {
        enter(pickup->game_object(), *player);
        EXPECT_TRUE(panel->active_self());
        EXPECT_FALSE(canvas->active_self());
        EXPECT_FALSE(music->active_self());
        EXPECT_FLOAT_EQ(engine.clock().time_scale(), 0);
        EXPECT_TRUE(pickup->game_object().active_self());
        pickup->AD_Panal_Close();
        EXPECT_FLOAT_EQ(engine.clock().time_scale(), 1);
        EXPECT_TRUE(canvas->active_self());
        EXPECT_TRUE(music->active_self());
        EXPECT_TRUE(panel->active_self()) << "the panel's own button hides it";
        // Hidden by hand, or the next round's check that entering shows the panel would pass on
        // leftover state.
        panel->set_active(false);
    }
}

}  // namespace
}  // namespace vexo
