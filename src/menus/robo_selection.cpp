/*
 * Runs the robot shop around two pieces of state: r_no, the model on show, and coin, a working
 * copy of the saved balance. Browsing and buying both end in CarCheck, which reads the saved
 * purchase flag and sets the buy, select and lock objects to match. The video offer is a timed
 * chain: Get_Coins opens the waiting panel, waitAD_now makes the first try and waitAD the last. A
 * reward comes back through the callback given in ask_for_video and doubles the balance in
 * Chk_Coins.
 */
#include "menus/robo_selection.h"

#include <fmt/format.h>

#include <limits>

#include "ads/mediation/admob_ads_manager.h"
#include "gameplay/game_manager.h"
#include "gameplay/saved_keys.h"
#include "menus/menu_support.h"
#include "platform/engine/engine.h"
#include "platform/ui/text.h"

namespace vexo {

namespace {
// Models 1 to 7 have a saved purchase flag. Model 0 has none and always counts as owned.
constexpr int32_t kFirstKeyedModel = 1;
constexpr int32_t kLastKeyedModel = 7;
// Child positions inside the Reward object. Reordering its children in the scene would make the
// code switch the wrong message.
constexpr size_t kWaitingMessage = 1;
constexpr size_t kNoAdMessage = 2;

void set_label(const Ref<Text>& label, std::string text) {
    if (Text* t = label.get())
        t->set_text(std::move(text));
}
}  // namespace

void Robo_Selection::describe(TypeBuilder<Robo_Selection>& t) {
    using R = Robo_Selection;
    t.name("Robo_Selection")
        .field("coin", &R::coin)
        .field("Cars_Model", &R::Cars_Model)
        .field("prices", &R::prices)
        .field("CarsBuy", &R::CarsBuy)
        .field("Get_2x", &R::Get_2x)
        .field("Get2X_T", &R::Get2X_T)
        .field("Selectbtn", &R::Selectbtn)
        .field("LockImage", &R::LockImage)
        .field("LowCashText", &R::LowCashText)
        .field("cash", &R::cash)
        .field("CashRequired", &R::CashRequired)
        .field("Firework", &R::Firework)
        .field("Reward", &R::Reward)
        .field("min_TimeR", &R::min_TimeR)
        .field("TimeR", &R::TimeR)
        .method("NextModleBtn", &R::NextModleBtn)
        .method("PreviousModleBtn", &R::PreviousModleBtn)
        .method("CarCheck", &R::CarCheck)
        .method("ChangeRoboTextures", &R::ChangeRoboTextures)
        .method("buy_Cars", &R::buy_Cars)
        .method("Cars_Selected", &R::Cars_Selected)
        .method("Try_This_Now", &R::Try_This_Now)
        .method("Get_Coins", &R::Get_Coins)
        .method("waitAD_now", &R::waitAD_now)
        .method("waitAD", &R::waitAD)
        .method("FW_on", &R::FW_on)
        .method("FW_off", &R::FW_off)
        .method("textoff", &R::textoff)
        .method("Chk_Coins", &R::Chk_Coins);
}

// Each opening starts again at model 0 and stores that as the current choice. CarCheck comes last
// because it works from r_no.
void Robo_Selection::on_enable() {
    KeyValueStore& store = engine().store();
    keys::CurrentRobo.write(store, 0);
    r_no = keys::CurrentRobo.read(store);
    // The model left on show by the last visit would otherwise stand beside this one.
    for (size_t i = 0; i < Cars_Model.size(); ++i)
        if (int32_t(i) != r_no)
            set_active(Cars_Model[i], false);
    show_model(r_no);
    coin = keys::TotalCoins.read(store);
    show_cash();
    CarCheck();
}

void Robo_Selection::start() {
    engine().clock().set_time_scale(1);
    // Only a stored 0 is replaced, so any other value survives.
    if (keys::Reward.read(engine().store()) == 0)
        keys::Reward.write(engine().store(), 1);
}

// Shows a model without hiding the one before it, so callers must hide the old one first. An index
// outside the array is still stored in r_no, but nothing is shown for it.
void Robo_Selection::show_model(int32_t index) {
    r_no = index;
    if (r_no >= 0 && size_t(r_no) < Cars_Model.size())
        set_active(Cars_Model[size_t(r_no)], true);
}

void Robo_Selection::show_cash() {
    set_label(cash, fmt::format("$ {}", coin));
}

// A model with no entry in prices costs 0, so a list shorter than Cars_Model is not read past its
// end.
int32_t Robo_Selection::price_of(int32_t model) const {
    return model >= 0 && size_t(model) < prices.size() ? prices[size_t(model)] : 0;
}

// Wraps past the end: with eight models and r_no at 7, the sum 8 exceeds last, so model 0 is
// shown.
void Robo_Selection::NextModleBtn() {
    if (Cars_Model.empty())
        return;
    const int32_t last = int32_t(Cars_Model.size()) - 1;
    // r_no is used unchecked. It holds because on_enable sets it to 0 and both browse handlers
    // keep it within the array, as long as Cars_Model does not shrink in between.
    set_active(Cars_Model[size_t(r_no)], false);
    show_model(r_no + 1 > last ? 0 : r_no + 1);
    CarCheck();
}

// Wraps before the start: from model 0 the index would be -1, so the last model is shown.
void Robo_Selection::PreviousModleBtn() {
    if (Cars_Model.empty())
        return;
    const int32_t last = int32_t(Cars_Model.size()) - 1;
    set_active(Cars_Model[size_t(r_no)], false);
    show_model(r_no - 1 < 0 ? last : r_no - 1);
    CarCheck();
}

// Sorts the shown model into owned, for sale or undecided. An undecided model, one past the keyed
// range or with a flag other than 0 and 1, leaves the buttons as the previous model set them.
void Robo_Selection::CarCheck() {
    // The price is written for every model first; the owned branch below replaces it with 0.
    set_label(CashRequired, fmt::format("{}", price_of(r_no)));
    bool decided = false, owned = false;
    if (r_no == 0) {
        decided = owned = true;
    } else if (r_no >= kFirstKeyedModel && r_no <= kLastKeyedModel) {
        const int32_t flag = keys::Robo.read(engine().store(), r_no);
        // Only the two values a purchase can leave mean anything.
        decided = flag == 0 || flag == 1;
        owned = flag == 1;
    }
    if (decided && owned) {
        Btn_Buy(false);
        set_active(Selectbtn, true);
        set_active(LockImage, false);
        set_label(CashRequired, "0");
    } else if (decided) {
        Btn_Buy(true);
        set_active(Selectbtn, false);
        set_active(LockImage, true);
    }
    ChangeRoboTextures();
}

// Follows the model on show, owned or not, whereas CurrentRobo changes on browsing only when
// Cars_Selected is called.
void Robo_Selection::ChangeRoboTextures() {
    keys::Robo_Chg.write(engine().store(), r_no);
}

// A balance equal to the price is enough. With 500 coins and a price of 300 the store receives
// 200; with 299 coins only the low cash text appears, and textoff hides it after a delay of 3.
void Robo_Selection::buy_Cars() {
    const int32_t price = price_of(r_no);
    if (coin < price) {
        set_active(LowCashText, true);
        invoke("textoff", 3);
        return;
    }
    FW_on();
    KeyValueStore& store = engine().store();
    keys::TotalCoins.write(store, coin - price);
    // Read back so that the field and the label show what the store holds.
    coin = keys::TotalCoins.read(store);
    show_cash();
    if (r_no >= kFirstKeyedModel && r_no <= kLastKeyedModel)
        keys::Robo.write(store, r_no, 1);
    store.flush();  // a purchase: kept whole in the save file (docs/saves.md)
    // Must follow the flag write: it now reads 1 and swaps the buy button for the select button.
    CarCheck();
}

void Robo_Selection::Cars_Selected() {
    keys::CurrentRobo.write(engine().store(), r_no);
}

void Robo_Selection::Try_This_Now() {
    Cars_Selected();
}

// Clears LoadReward so that a value left by an earlier video cannot end this wait. It then opens
// the panel with the waiting message and leaves the first try to waitAD_now after min_TimeR.
void Robo_Selection::Get_Coins() {
    keys::LoadReward.write(engine().store(), 0);
    set_active(Reward, true);
    if (GameObject* waiting = menus::child_of(Reward, kWaitingMessage))
        waiting->set_active(true);
    if (GameObject* no_ad = menus::child_of(Reward, kNoAdMessage))
        no_ad->set_active(false);
    invoke("waitAD_now", min_TimeR);
}

// Does nothing when there is no ads manager, so the wait then runs on to the no-ad message unless
// LoadReward is set elsewhere.
void Robo_Selection::ask_for_video() {
    AdmobAdsManager* ads = AdmobAdsManager::Instance.get();
    if (!ads)
        return;
    // The reward may arrive after the shop has gone; it pays only while the shop exists.
    Ref<Robo_Selection> self(this);
    ads->ShowRewardedVideo([self] {
        if (Robo_Selection* shop = self.get())
            shop->Chk_Coins();
    });
}

void Robo_Selection::waitAD_now() {
    ask_for_video();
    // Get_Coins set this to 0, so another value means it was changed since and the wait is over.
    if (keys::LoadReward.read(engine().store()) != 0) {
        set_active(Reward, false);
        return;
    }
    // The first try did not succeed, so a video is requested and TimeR is allowed for it before
    // waitAD asks again.
    if (AdmobAdsManager* ads = AdmobAdsManager::Instance.get())
        ads->LoadRewardedVideo();
    invoke("waitAD", TimeR);
}

// The last try: it queues nothing further. If LoadReward is still 0, the panel stays open with the
// no-ad message in place of the waiting one.
void Robo_Selection::waitAD() {
    ask_for_video();
    if (keys::LoadReward.read(engine().store()) != 0) {
        set_active(Reward, false);
        return;
    }
    if (GameObject* waiting = menus::child_of(Reward, kWaitingMessage))
        waiting->set_active(false);
    if (GameObject* no_ad = menus::child_of(Reward, kNoAdMessage))
        no_ad->set_active(true);
}

void Robo_Selection::FW_on() {
    set_active(Firework, true);
    invoke("FW_off", 2.5f);
}

void Robo_Selection::FW_off() {
    set_active(Firework, false);
}

void Robo_Selection::textoff() {
    set_active(LowCashText, false);
}

void Robo_Selection::Chk_Coins() {
    // Doubling a large balance must not overflow into a negative one.
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    // kMax / 2 is 1073741823. That balance still doubles to 2147483646, while one coin more is set
    // to 2147483647 instead.
    coin = coin > kMax / 2 ? kMax : coin * 2;
    KeyValueStore& store = engine().store();
    keys::TotalCoins.write(store, coin);
    coin = keys::TotalCoins.read(store);
    show_cash();
}

// Get2X_T follows the buy button only while Get_2x is set; otherwise it is left as it stands, both
// when showing and when hiding.
void Robo_Selection::Btn_Buy(bool show) {
    set_active(CarsBuy, show);
    if (Get_2x)
        set_active(Get2X_T, show);
}

}  // namespace vexo
