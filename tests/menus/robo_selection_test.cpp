/*
 * Walks through the robot shop's models and checks ownership, prices, purchases, the coin reward
 * and what is kept in the store. The store links the parts: a test writes balances and ownership
 * there, builds the shop, presses its buttons and reads the result back. Tests that build several
 * shops on one engine switch each off before making the next.
 */
#include "menus/robo_selection.h"

#include <limits>

#include "gameplay/saved_keys.h"
#include "menus/menus_fixture.h"
#include "platform/engine/key_value_store.h"
#include "platform/ui/text.h"

namespace vexo {
namespace {

class ShopTest : public testing::MenusFixture {
  protected:
    // A price is the model's index times 100, so model 3 costs 300 and model 0 nothing. The models
    // start hidden, so an active one was shown by the shop.
    Robo_Selection& shop(int models = 9) {
        return make<Robo_Selection>("Shop", [&](Robo_Selection& s, GameObject&) {
            for (int i = 0; i < models; ++i) {
                s.Cars_Model.emplace_back(&object("Model" + std::to_string(i), nullptr, false));
                s.prices.push_back(i * 100);
            }
            s.CarsBuy = buy = &object("Buy");
            s.Selectbtn = select = &object("Select");
            s.LockImage = lock = &object("Lock");
            s.Get_2x = true;
            s.Get2X_T = two_x = &object("2x");
            s.LowCashText = &object("LowCash", nullptr, false);
            s.Firework = &object("Firework", nullptr, false);
            s.cash = &object("Cash").add_component<Text>();
            s.CashRequired = price = &object("Price").add_component<Text>();
        });
    }
    // This and owned_state are exact opposites over the same four objects. A half-updated panel
    // satisfies neither, so it fails whichever one a test expects.
    bool locked_state() const {
        return buy->active_self() && two_x->active_self() && !select->active_self() &&
               lock->active_self();
    }
    bool owned_state() const {
        return !buy->active_self() && !two_x->active_self() && select->active_self() &&
               !lock->active_self();
    }
    GameObject *buy = nullptr, *select = nullptr, *lock = nullptr, *two_x = nullptr;
    Text* price = nullptr;
};

// Model 0 is owned although 0 was written for it, model 1 has no value and is locked, and model 2
// holds 1 and is owned. Model 3 holds 5, which changes nothing, so it inherits model 2's state but
// shows its own price of 300. After model 8 the next press wraps round to 0.
TEST_F(ShopTest, OwnershipFollowsTheModelsKeyAndModelZeroIsAlwaysOwned) {
    keys::Robo.write(engine.store(), 0, 0);
    keys::Robo.write(engine.store(), 2, 1);
    keys::Robo.write(engine.store(), 3, 5);  // not a value a purchase leaves
    Robo_Selection& s = shop();
    EXPECT_TRUE(owned_state());
    EXPECT_EQ(price->text, "0");
    s.NextModleBtn();
    EXPECT_TRUE(locked_state());
    EXPECT_EQ(price->text, "100");
    s.NextModleBtn();
    EXPECT_TRUE(owned_state());
    EXPECT_EQ(price->text, "0");
    s.NextModleBtn();
    EXPECT_TRUE(owned_state()) << "an unknown value keeps the previous state";
    EXPECT_EQ(price->text, "300");
    for (int i = 0; i < 5; ++i)
        s.NextModleBtn();
    EXPECT_EQ(s.shown_model(), 8);
    EXPECT_TRUE(locked_state()) << "model 8 has no key and keeps model 7's state";
    EXPECT_EQ(price->text, "800");
    EXPECT_EQ(keys::Robo_Chg.read(engine.store()), 8);
    s.NextModleBtn();
    EXPECT_EQ(s.shown_model(), 0);
    EXPECT_TRUE(s.Cars_Model[0]->active_self());
    EXPECT_FALSE(s.Cars_Model[8]->active_self());
}

// Switching the object off and on runs its enable step again, which resets the saved choice from 2
// to 0 as well as the model on show.
TEST_F(ShopTest, ReopeningShowsOnlyModelZero) {
    Robo_Selection& s = shop();
    s.NextModleBtn();
    s.NextModleBtn();
    s.Cars_Selected();
    EXPECT_EQ(keys::CurrentRobo.read(engine.store()), 2);
    s.game_object().set_active(false);
    s.game_object().set_active(true);
    EXPECT_EQ(keys::CurrentRobo.read(engine.store()), 0);
    EXPECT_TRUE(s.Cars_Model[0]->active_self());
    EXPECT_FALSE(s.Cars_Model[2]->active_self());
}

// A balance equal to the price is enough: 300 buys model 3 and leaves 0, while 299 buys nothing
// and stays 299. Model 0 costs 0, so it can be bought with an empty purse.
TEST_F(ShopTest, PurchasesTakeExactlyThePriceAndOnlyWithEnoughCoins) {
    struct Case {
        int balance, model;
        bool bought;
        int left;
    };
    for (Case c : {Case{300, 3, true, 0}, Case{299, 3, false, 299}, Case{1000, 1, true, 900},
                   Case{0, 0, true, 0}}) {
        // Without the reset, model 3 bought in the first case would still be owned in the second.
        engine.store().reset();
        keys::TotalCoins.write(engine.store(), c.balance);
        Robo_Selection& s = shop();
        for (int i = 0; i < c.model; ++i)
            s.NextModleBtn();
        s.buy_Cars();
        EXPECT_EQ(keys::TotalCoins.read(engine.store()), c.left) << c.balance;
        EXPECT_EQ(s.coin, c.left);
        EXPECT_EQ(s.Firework->active_self(), c.bought);
        EXPECT_EQ(s.LowCashText->active_self(), !c.bought);
        if (c.model > 0) {
            EXPECT_EQ(keys::Robo.read(engine.store(), c.model), c.bought ? 1 : 0);
        }
        EXPECT_FALSE(engine.store().has_key("Robo0")) << "model 0 has no key to write";
        s.game_object().set_active(false);
    }
}

// Half the maximum plus one is 1073741824. Doubled, it is 2147483648, one more than a 32-bit int
// can hold, so the balance stops at 2147483647 instead of turning negative.
TEST_F(ShopTest, RewardDoublesTheBalanceWithoutOverflowing) {
    struct Case {
        int balance, doubled;
    };
    constexpr int kMax = std::numeric_limits<int32_t>::max();
    for (Case c : {Case{0, 0}, Case{150, 300}, Case{kMax / 2 + 1, kMax}}) {
        keys::TotalCoins.write(engine.store(), c.balance);
        Robo_Selection& s = shop(1);
        s.Chk_Coins();
        EXPECT_EQ(keys::TotalCoins.read(engine.store()), c.doubled) << c.balance;
        EXPECT_EQ(s.cash->text, "$ " + std::to_string(c.doubled));
        s.game_object().set_active(false);
    }
}

// Time is stopped beforehand, so a scale of 1 after the frame must come from the shop. The frame
// has to run even at scale 0.
TEST_F(ShopTest, FirstFrameLetsTimeRunAndMarksTheFirstVisit) {
    engine.clock().set_time_scale(0);
    shop(1);
    engine.step_frame();
    EXPECT_EQ(engine.clock().time_scale(), 1.0f);
    EXPECT_EQ(keys::Reward.read(engine.store()), 1);
}

}  // namespace
}  // namespace vexo
