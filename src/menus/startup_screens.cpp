/*
 * Holds small components that mostly act once, when their object is enabled or a button is
 * pressed. They choose between a policy and a loading screen, build and open web addresses, pick a
 * rating prompt by level, apply the sound setting, and set up the screen, the clock and the log.
 * What must outlast a scene is passed through the saved keys. Filler is the one that works in
 * every update, advancing a bar until it loads the next scene.
 */
#include "menus/startup_screens.h"

#include <fmt/format.h>

#include <cmath>

#include "gameplay/game_manager.h"
#include "gameplay/saved_keys.h"
#include "menus/menu_support.h"
#include "platform/engine/engine.h"
#include "platform/render/audio_source.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace vexo {

// ---- StartUP ---------------------------------------------------------------------------

void StartUP::describe(TypeBuilder<StartUP>& t) {
    t.name("StartUP")
        .field("A", &StartUP::A)
        .field("timeR", &StartUP::timeR)
        .field("Name", &StartUP::Name)
        .field("Policy", &StartUP::Policy)
        .field("Loading", &StartUP::Loading)
        .method("Btn_Accept", &StartUP::Btn_Accept)
        .method("DelaY", &StartUP::DelaY);
}

// Has two separate uses. With A set it only queues the scene load after timeR and touches neither
// screen; otherwise it shows the policy until the saved flag is nonzero, and the loading screen
// from then on.
void StartUP::on_enable() {
    if (A) {
        invoke("DelaY", float(timeR));
        return;
    }
    const bool accepted = keys::Policy.read(engine().store()) != 0;
    set_active(Policy, !accepted);
    set_active(Loading, accepted);
}

// Saving the flag is what makes later openings skip the policy. The screens are switched here as
// well, since on_enable does not run again for this visit.
void StartUP::Btn_Accept() {
    KeyValueStore& store = engine().store();
    keys::Policy.write(store, 1);
    keys::tt_coin.write(store, 1);
    set_active(Policy, false);
    set_active(Loading, true);
}

void StartUP::DelaY() {
    engine().scenes().load(Name);
}

// ---- Acc_URL ---------------------------------------------------------------------------

namespace {
constexpr std::string_view kStoreDetailsPath = "/store/apps/details?id=";
}

void Acc_URL::describe(TypeBuilder<Acc_URL>& t) {
    t.name("Acc_URL")
        .field("Studio_Amber", &Acc_URL::Studio_Amber)
        .field("Studio_Birch", &Acc_URL::Studio_Birch)
        .field("Studio_Cedar", &Acc_URL::Studio_Cedar)
        .field("Studio_Dune", &Acc_URL::Studio_Dune)
        .field("Studio_Elm", &Acc_URL::Studio_Elm)
        .field("Studio_Fjord", &Acc_URL::Studio_Fjord)
        .field("Studio_Grove", &Acc_URL::Studio_Grove)
        .field("Studio_Heath", &Acc_URL::Studio_Heath)
        .field("Pakage_ID", &Acc_URL::Pakage_ID)
        .field("More_Game", &Acc_URL::More_Game)
        .field("Rate_US", &Acc_URL::Rate_US)
        .method("Btn_Link_Policy", &Acc_URL::Btn_Link_Policy)
        .method("Btn_Link_More_Game", &Acc_URL::Btn_Link_More_Game)
        .method("Btn_Link_Rate_Us", &Acc_URL::Btn_Link_Rate_Us);
}

// Rebuilt at each enable, so a Rate_US value from scene data is replaced before the button can use
// it.
void Acc_URL::on_enable() {
    // The identifier is scene data; encoded, it cannot change the address's shape.
    Rate_US = engine().settings().get("store_host") + std::string(kStoreDetailsPath) +
              menus::encode_query_value(Pakage_ID);
}

// Returns the settings key of the first flag that is set, in table order. With the third and fifth
// both set, the third wins.
std::string Acc_URL::selected_policy_setting() const {
    const std::pair<bool, const char*> accounts[] = {
        {Studio_Amber, "privacy_policy.Studio_Amber"},
        {Studio_Birch, "privacy_policy.Studio_Birch"},
        {Studio_Cedar, "privacy_policy.Studio_Cedar"},
        {Studio_Dune, "privacy_policy.Studio_Dune"},
        {Studio_Elm, "privacy_policy.Studio_Elm"},
        {Studio_Fjord, "privacy_policy.Studio_Fjord"},
        {Studio_Grove, "privacy_policy.Studio_Grove"},
        {Studio_Heath, "privacy_policy.Studio_Heath"},
    };
    for (const auto& [set, setting] : accounts)
        if (set)
            return setting;
    // No flag set. Btn_Link_Policy takes the empty key as its sign to log an error and open
    // nothing.
    return {};
}

void Acc_URL::Btn_Link_Policy() {
    const std::string setting = selected_policy_setting();
    if (setting.empty()) {
        engine().log().error(" Please Select Account ");
        return;
    }
    menus::open_web_address(engine(), engine().settings().get(setting));
}

// Goes through the same address check as the other links, so an unusable fallback text is reported
// and not opened.
void Acc_URL::Btn_Link_More_Game() {
    // The build's setting names the publisher page; the scene's text is the fallback.
    menus::open_web_address(engine(), engine().settings().get("more_games", More_Game));
}

void Acc_URL::Btn_Link_Rate_Us() {
    menus::open_web_address(engine(), Rate_US);
}

// ---- ComRateUs -------------------------------------------------------------------------

void ComRateUs::describe(TypeBuilder<ComRateUs>& t) {
    t.name("ComRateUs")
        .field("at_num", &ComRateUs::at_num)
        .field("v", &ComRateUs::v)
        .field("RateUS", &ComRateUs::RateUS)
        .field("Com", &ComRateUs::Com)
        .field("Hunting", &ComRateUs::Hunting);
}

// Both objects go off first, so whichever was left on by an earlier visit cannot stand beside the
// one chosen now.
void ComRateUs::on_enable() {
    set_active(Com, false);
    set_active(RateUS, false);
    v = keys::level_No.read(engine().store());
    // An exact match, not a threshold: with at_num at 5, level 5 shows RateUS while levels 4 and 6
    // show Com.
    if (v == at_num)
        set_active(RateUS, true);
    else
        set_active(Com, true);
}

// ---- Music_Click -----------------------------------------------------------------------

void Music_Click::describe(TypeBuilder<Music_Click>& t) {
    t.name("Music_Click").method("Click", &Music_Click::Click);
}

// Applies the saved setting at startup, so a source silenced in an earlier session does not wait
// for a button press.
void Music_Click::awake() {
    inst = this;
    Click();
}

// Applies the saved setting rather than flipping it, so repeated calls give the same result.
// Whoever changes the setting must save it before calling, as Sound_Toggle does. An object without
// an audio source is skipped.
void Music_Click::Click() {
    AudioSource* source = get_component<AudioSource>();
    if (!source)
        return;
    switch (keys::Music.read(engine().store())) {
        case 0:
            source->set_enabled(true);
            break;
        case 1:
            source->set_enabled(false);
            break;
        default:
            break;  // a value no setting screen writes leaves the source as it is
    }
}

// ---- SceneOn ---------------------------------------------------------------------------

void SceneOn::describe(TypeBuilder<SceneOn>& t) {
    t.name("SceneOn").field("TiMe", &SceneOn::TiMe).field("Env", &SceneOn::Env);
}

// Keeps the display awake from here on. The time scale is reset only when TiMe is set, so a scene
// without it keeps whatever speed the clock had.
void SceneOn::on_enable() {
    engine().device().set_sleep_timeout(Device::kNeverSleep);
    set_active(Env, true);
    if (TiMe)
        engine().clock().set_time_scale(1);
}

// ---- Filler ----------------------------------------------------------------------------

void Filler::describe(TypeBuilder<Filler>& t) {
    t.name("Filler")
        .field("next", &Filler::next)
        .field("speed", &Filler::speed)
        .field("Loading", &Filler::Loading)
        .field("percent", &Filler::percent)
        .field("v", &Filler::v);
}

std::string percent_label(float value) {
    return fmt::format("{}%", std::lround(value * 100.0));
}

// Arms the scene load again each time the object is enabled.
void Filler::on_enable() {
    v = 0;
}

// speed is the time a full bar takes, so a larger value fills more slowly. At 4 with a frame of
// 0.02 each update adds 0.005, and an empty bar needs about 200 updates, or 4 seconds.
void Filler::update() {
    Slider* bar = Loading.get();
    if (!bar)
        return;
    // A bar without a positive fill time is full at once rather than dividing by zero.
    const float step = speed > 0 ? engine().clock().delta_time() / speed : 1.0f;
    bar->set_value(bar->value + step);
    // Read back from the bar, so the label and the test below use the value it actually holds.
    const float value = bar->value;
    if (Text* label = percent.get())
        label->set_text(percent_label(value));
    // update keeps running after the bar is full, so v makes sure the load is requested once and
    // not in every frame.
    if (value >= 1 && v == 0) {
        engine().scenes().load(next);
        v = 1;
    }
}

// ---- apk_aab ---------------------------------------------------------------------------

void apk_aab::describe(TypeBuilder<apk_aab>& t) {
    t.name("apk_aab").field("Apk", &apk_aab::Apk).field("Aab", &apk_aab::Aab);
}

// Turns the log off for the whole engine, not just this object, and nothing in this class turns it
// on again.
void apk_aab::on_enable() {
    if (Aab)
        engine().log().set_enabled(false);
}

}  // namespace vexo
