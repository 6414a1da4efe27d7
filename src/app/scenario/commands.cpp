/*
 * Carries out scenario commands against the running engine and holds the table that defines the
 * language. A handler reads its arguments by position, in the order its pattern lists them, acts
 * on the engine or on static ad state, and reports through an Outcome. The casts and word
 * comparisons in the handlers lean on the pattern, so a pattern and its handler have to change
 * together. The table is built on first use by running parse_pattern over the entries, and
 * find_command then searches it by full name.
 */
#include "app/scenario/commands.h"

#include <fmt/format.h>

#include <algorithm>
#include <cassert>
#include <charconv>
#include <climits>
#include <cmath>
#include <optional>

#include "ads/mediation/ad_report.h"
#include "ads/mediation/admob_ads_manager.h"
#include "ads/mediation/analytics_switch.h"
#include "ads/mediation/constantss.h"
#include "app/scenario/ads_commands.h"
#include "app/scenario/command_handlers.h"
#include "app/scenario/command_helpers.h"
#include "app/scenario/field_access.h"
#include "app/scenario/runner.h"
#include "platform/ads_sdk/ads_sdk.h"
#include "platform/engine/engine.h"
#include "platform/engine/key_value_store.h"
#include "platform/packages/touch_controls.h"
#include "platform/ui/button.h"

namespace vexo::scenario {

namespace {

// ---- Scenes, time and saved keys -------------------------------------------------------------

Outcome cmd_scene(Runner& run, const Command& c) {
    // load_scene reports by text: an empty string means the scene loaded, anything else is the
    // reason it did not.
    std::string error = run.load_scene(c.arg<SceneArg>(0));
    return error.empty() ? Outcome::ok() : Outcome::error(error);
}

Outcome cmd_override(Runner& run, const Command& c) {
    const auto& field = c.arg<TypeFieldArg>(0);
    // add_override is an optional callback of the environment, so it is tested before the call and
    // before anything is recorded in the run.
    if (!run.environment().add_override)
        return Outcome::error("this run has no scene data to override");
    run.environment().add_override(field.type, field.field.text(), c.arg<ValueArg>(1).value);
    // The environment receives the field as text, while the run keeps its own list with the parsed
    // field name. Both are written together so that they agree on which overrides are in force.
    run.overrides.push_back({field.type, field.field, c.arg<ValueArg>(1).value});
    return Outcome::ok();
}

Outcome cmd_frames(Runner& run, const Command& c) {
    // N is a count of zero or more, so the cast to unsigned cannot turn a negative number into a
    // huge frame total.
    run.advance_frames(uint64_t(c.arg<int64_t>(0)));
    return Outcome::ok();
}

Outcome cmd_wait(Runner& run, const Command& c) {
    // Waiting is the same as `frames` once the seconds are converted, so a wait passes through
    // every frame rather than jumping the clock.
    run.advance_frames(run.frames_for_seconds(c.arg<double>(0)));
    return Outcome::ok();
}

Outcome cmd_seed(Runner& run, const Command& c) {
    run.engine().random().reseed(c.arg<uint64_t>(0));
    return Outcome::ok();
}

Outcome cmd_timescale(Runner& run, const Command& c) {
    run.engine().clock().set_time_scale(float(c.arg<double>(0)));
    return Outcome::ok();
}

Outcome cmd_int(Runner& run, const Command& c) {
    // INT arguments are limited to 32 bits by their kind, so the narrowing loses nothing. A
    // pattern with a wider kind would need a range check here.
    run.engine().store().set_int(c.arg<std::string>(0), int32_t(c.arg<int64_t>(1)));
    return Outcome::ok();
}

Outcome cmd_text(Runner& run, const Command& c) {
    run.engine().store().set_string(c.arg<std::string>(0), c.arg<std::string>(1));
    return Outcome::ok();
}

// ---- The device and input --------------------------------------------------------------------

Outcome cmd_network(Runner& run, const Command& c) {
    const std::string& kind = c.arg<std::string>(0);
    // The pattern admits just none, carrier and local, so the last branch stands for local. A
    // fourth word added to the pattern would also land there unless it gets a case of its own.
    run.engine().device().set_reachability(kind == "none" ? NetworkReachability::NotReachable
                                           : kind == "carrier"
                                               ? NetworkReachability::ViaCarrierDataNetwork
                                               : NetworkReachability::ViaLocalAreaNetwork);
    return Outcome::ok();
}

Outcome cmd_memory(Runner& run, const Command& c) {
    int64_t mb = c.arg<int64_t>(0);
    // A count has no 32-bit limit of its own, and the device takes an int. A larger figure is
    // refused here, before the cast could change it.
    if (mb > INT_MAX)
        return Outcome::error(fmt::format("{} MB is more than a device reports", mb));
    run.engine().device().set_memory_mb(int(mb));
    return Outcome::ok();
}

Outcome cmd_touch(Runner& run, const Command& c) {
    // An oversized count is clamped rather than refused, unlike in cmd_memory: 3000000000 becomes
    // 2147483647. The comparison is done in 64 bits, before the narrowing.
    run.engine().input().set_touch_count(int(std::min<int64_t>(c.arg<int64_t>(0), INT_MAX)));
    return Outcome::ok();
}

Outcome cmd_click(Runner& run, const Command&) {
    run.engine().input().press_primary_button();
    return Outcome::ok();
}

Outcome cmd_axis(Runner& run, const Command& c) {
    run.engine().input().set_axis(c.arg<std::string>(0), float(c.arg<double>(1)));
    return Outcome::ok();
}

Outcome cmd_stick(Runner& run, const Command& c) {
    std::string error;
    GameObject* object = object_arg(run, c, 0, error);
    if (!object)
        return Outcome::error(error);
    // The joystick has to sit on the named object itself; children are not searched as ui_part
    // would do.
    auto* stick = object->get_component<TouchJoystick>();
    if (!stick)
        return Outcome::error(fmt::format("{} has no TouchJoystick", object->path()));
    stick->hold(float(c.arg<double>(1)), float(c.arg<double>(2)));
    return Outcome::ok();
}

Outcome cmd_app(Runner& run, const Command& c) {
    const std::string& event = c.arg<std::string>(0);
    // The four words form two pairs of opposites. `pause` passes true and `resume` false to the
    // pause call; `focus` passes true and `unfocus` false to the focus call.
    if (event == "pause" || event == "resume")
        run.engine().set_application_paused(event == "pause");
    else
        run.engine().set_application_focus(event == "focus");
    return Outcome::ok();
}

// ---- Behaviours and objects ------------------------------------------------------------------

Outcome cmd_call(Runner& run, const Command& c) {
    std::string error;
    Component* target = target_arg(run, c, 0, error);
    if (!target)
        return Outcome::error(error);
    const std::string& name = c.arg<MemberArg>(0).member.name;
    // The lookup goes through the instance's own type, so a method that a derived type adds is
    // found even when the script names the base type.
    const MethodInfo* method = target->type().find_method(name);
    if (!method)
        return Outcome::error(fmt::format("{} has no method \"{}\"", target->type().name(), name));
    // A call without an argument passes an empty Value, and check_argument below decides whether
    // the method accepts that.
    Value argument = c.has(1) ? c.arg<ValueArg>(1).value : Value();
    // A non-empty word means the script wrote a bare name instead of a literal value, so the value
    // read above is not used and is replaced below.
    if (c.has(1) && !c.arg<ValueArg>(1).word.empty()) {
        // An enumerated value by name: its number is its place in the method's words.
        const auto& words = method->argument_words;
        const auto word = std::find(words.begin(), words.end(), c.arg<ValueArg>(1).word);
        if (word == words.end())
            return Outcome::error(fmt::format("{}.{} takes no value named {}",
                                              target->type().name(), name,
                                              c.arg<ValueArg>(1).word));
        // With argument words {"low", "mid", "high"}, the name `high` is found two places past the
        // start and becomes the integer 2. Reordering a method's words therefore changes the
        // numbers that scripts send.
        argument = Value(int64_t(word - words.begin()));
    }
    // Checked after the name has become a number, so both ways of writing an argument pass the
    // same test, and before the call, so a refused argument has no effect on the target.
    if (std::string bad = check_argument(*method, argument); !bad.empty())
        return Outcome::error(bad);
    method->call(*target, argument);
    return Outcome::ok();
}

// The Button of the command's first argument, or null with `error` set.
Button* button_arg(Runner& run, const Command& c, std::string& error) {
    GameObject* object = object_arg(run, c, 0, error);
    if (!object)
        return nullptr;
    auto* button = object->get_component<Button>();
    // Only the error text is set here; the null button itself is what tells the caller to stop.
    if (!button)
        error = fmt::format("{} has no Button", object->path());
    return button;
}

Outcome cmd_press(Runner& run, const Command& c) {
    std::string error;
    Button* button = button_arg(run, c, error);
    if (!button)
        return Outcome::error(error);
    // A click that does not go through (not interactable, inactive) is what the player
    // would get too; scripts check its effects, not the click.
    button->click();
    return Outcome::ok();
}

// Holding is what a finger does on a fire button: the press bindings run now, the
// release bindings when `release` comes.
Outcome hold_button(Runner& run, const Command& c, bool down) {
    std::string error;
    Button* button = button_arg(run, c, error);
    if (!button)
        return Outcome::error(error);
    // As with press, a refused hold is the player's experience too.
    if (down)
        button->pointer_down();
    else
        button->pointer_up();
    return Outcome::ok();
}
Outcome cmd_hold(Runner& run, const Command& c) {
    return hold_button(run, c, true);
}
Outcome cmd_release(Runner& run, const Command& c) {
    return hold_button(run, c, false);
}

Outcome cmd_set(Runner& run, const Command& c) {
    std::string error;
    Component* target = target_arg(run, c, 0, error);
    if (!target)
        return Outcome::error(error);
    const FieldName& member = c.arg<MemberArg>(0).member;
    // field_of resolves the name on the instance's type and fills `error` when it fails, so a null
    // field always leads to the return below with its reason.
    const FieldInfo* field = field_of(*target, member, error);
    if (!field)
        return Outcome::error(error);
    // The member name goes along with the field because it may carry an index, as in
    // TARGET.FIELD[I], which the field description alone does not hold. The returned text is empty
    // on success.
    error = write_member(run.engine(), *target, *field, member, c.arg<ValueArg>(1));
    return error.empty() ? Outcome::ok() : Outcome::error(error);
}

Outcome set_active(Runner& run, const Command& c, bool active) {
    std::string error;
    GameObject* object = object_arg(run, c, 0, error);
    if (!object)
        return Outcome::error(error);
    object->set_active(active);
    return Outcome::ok();
}
Outcome cmd_activate(Runner& run, const Command& c) {
    return set_active(run, c, true);
}
Outcome cmd_deactivate(Runner& run, const Command& c) {
    return set_active(run, c, false);
}

Outcome cmd_move(Runner& run, const Command& c) {
    std::string error;
    GameObject* object = object_arg(run, c, 0, error);
    if (!object)
        return Outcome::error(error);
    object->set_position(
        Vec3(float(c.arg<double>(1)), float(c.arg<double>(2)), float(c.arg<double>(3))));
    return Outcome::ok();
}

Outcome cmd_contact(Runner& run, const Command& c) {
    std::string error;
    GameObject* a = object_arg(run, c, 0, error);
    if (!a)
        return Outcome::error(error);
    // Both objects are resolved before any hook runs, so a mistake in the second name leaves the
    // first object without a contact.
    GameObject* b = object_arg(run, c, 1, error);
    if (!b)
        return Outcome::error(error);
    // Taken while b is known to be alive. After the first dispatch the pointer may dangle, and
    // even calling handle() on it would then be invalid.
    const Handle b_handle = b->handle();
    Contact to_a;
    to_a.other = Ref<GameObject>(b);
    Contact to_b;
    // Each contact names the opposite side. This one is also filled in before the first dispatch,
    // because a's own hooks may destroy a, and the pointer is not used afterwards.
    to_b.other = Ref<GameObject>(a);
    World& world = run.engine().world();
    EntityTable& entities = run.engine().entities();
    // OBJECT is told first and OTHER second, so swapping the two names in a script changes the
    // order in which the hooks run.
    world.dispatch_collision(*a, to_a);
    // The first side's hooks may have destroyed the other side outright.
    if (auto* other = static_cast<GameObject*>(entities.resolve(b_handle)))
        world.dispatch_collision(*other, to_b);
    return Outcome::ok();
}

Outcome cmd_enter(Runner& run, const Command& c) {
    std::string error;
    GameObject* trigger = object_arg(run, c, 0, error);
    if (!trigger)
        return Outcome::error(error);
    GameObject* object = object_arg(run, c, 1, error);
    if (!object)
        return Outcome::error(error);
    Contact contact;
    contact.other = Ref<GameObject>(object);
    // A single dispatch, unlike the two of cmd_contact: the trigger is the receiver and the object
    // is passed as the other side.
    run.engine().world().dispatch_trigger(*trigger, contact);
    return Outcome::ok();
}

// ---- Analytics -----------------------------------------------------------------------------

Outcome cmd_analytics(Runner&, const Command& c) {
    // This flag is static rather than part of the run, which is why the Runner goes unused. It
    // keeps its value until something writes it again.
    AdmobAdsManagerFlags::Check_Firebase = c.arg<std::string>(0) == "on";
    return Outcome::ok();
}

// ---- The ad network and the ad managers ------------------------------------------------------

std::optional<Tier> parse_tier(const std::string& word) {
    // Words are compared with tier_name, the same function that failure messages print from, so
    // scripts and messages spell the tiers alike.
    for (Tier tier : kTiers)
        if (word == tier_name(tier))
            return tier;
    return std::nullopt;
}

Outcome ads_adapters(Runner& run, const Command& c) {
    ads::AdapterStatusMap adapters;
    // Argument 0 is the word `adapters` itself, so the list starts at 1. With no entries after it
    // the map stays empty, and the plan ends up with no adapters.
    for (size_t i = 1; c.has(i); ++i) {
        const std::string& word = c.arg<std::string>(i);
        // The split is at the last equals sign, so the part before it may contain others. Position
        // 0 would mean an empty class name and is refused along with a missing sign.
        const size_t equals = word.rfind('=');
        if (equals == std::string::npos || equals == 0)
            return Outcome::error(
                fmt::format("an adapter is written \"CLASS=STATE\", not \"{}\"", word));
        const std::string state = word.substr(equals + 1);
        std::string error;
        int number = 0;
        auto [end, ec] = std::from_chars(state.data(), state.data() + state.size(), number);
        std::optional<ads::AdapterStatus> status;
        // The state counts as a number only if from_chars used up all of it. `2` qualifies, while
        // `2x`, `ready` and an empty state go to parse_adapter as written.
        if (ec == std::errc() && end == state.data() + state.size()) {
            // 0 not ready, 1 ready; any other number is a state the game ignores.
            status = ads::parse_adapter(
                word.substr(0, equals) + (number == 1 ? "=ready" : "=not_ready"), error);
            // parse_adapter gets a state word it knows, and the number is put in afterwards.
            // `Foo=2` is parsed as `Foo=not_ready` and then has its state set to 2, so a value
            // without a word of its own can still be planned.
            if (status)
                status->state = ads::AdapterState(number);
        } else {
            status = ads::parse_adapter(word, error);
        }
        if (!status)
            return Outcome::error(error);
        adapters.push_back(std::move(*status));
    }
    // The list is replaced as a whole, and only after every entry has parsed, so a bad entry
    // leaves the previous adapters in place.
    run.engine().service<ads::MobileAds>().plan().adapters = std::move(adapters);
    return Outcome::ok();
}

// `ads player on|off`: the player ends full-screen ads (closing them or waiting them out),
// as in the window, instead of the plan's queued ends.
Outcome ads_player(Runner& run, const Command& c) {
    // A missing mode becomes an empty string, which fails the test below and gives the same usage
    // message as a wrong word.
    const std::string mode = c.has(1) ? c.arg<std::string>(1) : "";
    if ((mode != "on" && mode != "off") || c.has(2))
        return Outcome::error("usage: ads player on|off");
    run.engine().service<ads::MobileAds>().set_player_ends_full_screen_ads(mode == "on");
    return Outcome::ok();
}

// `ads click "UNIT_ID"`: the player taps the visible banner of that unit.
Outcome ads_click_banner(Runner& run, const Command& c) {
    if (!c.has(1) || c.has(2))
        return Outcome::error("usage: ads click \"UNIT_ID\"");
    const std::string& unit = c.arg<std::string>(1);
    ads::MobileAds& sdk = run.engine().service<ads::MobileAds>();
    // Several visible banners may share a unit. One that refuses the click is passed over, and the
    // first that accepts it ends the search, so a single command makes at most one successful
    // click.
    for (const ads::VisibleBanner& banner : sdk.visible_banners())
        if (banner.unit_id == unit && sdk.click_banner(banner.id))
            return Outcome::ok();
    return Outcome::error(fmt::format("no visible banner of the unit \"{}\"", unit));
}

// `ads plan play` (the plan of `vexo play`) or `ads plan FILE` (a JSON plan).
Outcome ads_plan(Runner& run, const Command& c) {
    if (!c.has(1) || c.has(2))
        return Outcome::error("usage: ads plan play|\"FILE\"");
    const std::string& which = c.arg<std::string>(1);
    ads::FillPlan& plan = run.engine().service<ads::MobileAds>().plan();
    // `play` is a reserved word here. A plan file of that exact name has to be written with a
    // path, such as `./play`.
    const std::string& path = which == "play" ? run.environment().play_ads_plan : which;
    if (path.empty())
        return Outcome::error(
            "this run has no play plan (config/ads/strong.json of the data folder)");
    std::string error;
    // The file is read into a separate plan first, so a file that cannot be read or parsed leaves
    // the current plan untouched.
    std::optional<ads::FillPlan> from_file = ads::FillPlan::from_json_file(path, error);
    if (!from_file)
        return Outcome::error(error);
    // The whole plan is assigned, so adapters and other settings that earlier `ads` commands put
    // into it do not carry over. Such commands belong after `ads plan`.
    plan = std::move(*from_file);
    return Outcome::ok();
}

Outcome cmd_ads(Runner& run, const Command& c) {
    // The first word picks the subcommand. The pattern leaves the remaining arguments optional and
    // untyped, so the branches and the functions they call have to check the number and form of
    // their own arguments.
    const std::string& what = c.arg<std::string>(0);
    ads::FillPlan& plan = run.engine().service<ads::MobileAds>().plan();
    if (what == "adapters")
        return ads_adapters(run, c);
    if (what == "plan")
        return ads_plan(run, c);
    if (what == "end") {
        const std::optional<ads::ShowEnd> end =
            c.has(1) ? ads::parse_show_end(c.arg<std::string>(1)) : std::nullopt;
        // A missing word and an unknown one both arrive as an empty optional, so one test covers
        // them, together with an argument too many.
        if (!end || c.has(2))
            return Outcome::error("usage: ads end watched|closed|failed");
        plan.queue_end(*end);
        return Outcome::ok();
    }
    if (what == "player")
        return ads_player(run, c);
    if (what == "close") {
        if (c.has(1))
            return Outcome::error("usage: ads close");
        // The return value tells whether an ad was closed. A script that closes nothing stops with
        // an error instead of going on unnoticed.
        if (!run.engine().service<ads::MobileAds>().close_full_screen_ad())
            return Outcome::error(
                "no full-screen ad on screen that the player may close (see ads player on)");
        return Outcome::ok();
    }
    if (what == "click")
        return ads_click_banner(run, c);
    if (what == "show")
        return ads_show(run, c);
    if (what == "tap")
        return ads_tap(run, c);
    if (what == "remote") {
        if (!c.has(1) || c.has(2))
            return Outcome::error("usage: ads remote \"STATUS\"");
        Constantss::adsRemoteConfigStatus = c.arg<std::string>(1);
        return Outcome::ok();
    }
    // What is left of the pattern's first choice is fill, unit, ecpm and latency. A new subcommand
    // needs its own branch above, or it ends up here.
    return ads_unit_setting(run, c);
}

// The tier flags of a format, as the report names it.
std::optional<TierFlags> format_flags(AdFormat format) {
    using A = AdmobAdsManager;
    // There is no default case, so compilers that check enum switches can point out a format added
    // later. The return after the switch covers values outside the enum.
    switch (format) {
        case AdFormat::Interstitial:
            return A::interstitial_flags();
        case AdFormat::Video:
            return A::video_flags();
        case AdFormat::SmallBanner:
            // The banner formats keep three separate flags, gathered here in the order high,
            // medium, low. The result is a copy, so it shows the flags at the moment of the call.
            return TierFlags{A::SmallBanner_High_Ecpm, A::SmallBanner_Medium_Ecpm,
                             A::SmallBanner_LowEcpm};
        case AdFormat::SmallAdaptiveBanner:
            return TierFlags{A::smallAdaptiveBanner_High_Ecpm, A::SmallAdaptiveBanner_Medium_Ecpm,
                             A::SmallAdaptiveBanner_Low_Ecpm};
        case AdFormat::SmallSmartBanner:
            return TierFlags{A::SmallSmartBanner_High_Ecpm, A::SmallSmartBanner_Medium_Ecpm,
                             A::SmallSmartBanner_Low_Ecpm};
        case AdFormat::MediumBanner:
            return TierFlags{A::MediumBanner_High_Ecpm, A::MediumBanner_Medium_Ecpm,
                             A::MediumBanner_Low_Ecpm};
        case AdFormat::Rewarded:
            return A::rewarded_flags();
        case AdFormat::RewardedInterstitial:
            return A::rewarded_interstitial_flags();
        case AdFormat::AppOpen:
            return A::app_open_flags();
        case AdFormat::AppOpenManager:
            // No flags rather than three cleared ones, so that `expect ads` can answer with an
            // error instead of a failed expectation.
            return std::nullopt;
    }
    return std::nullopt;
}

const AdLoadingStatus* format_status(AdFormat format) {
    using M = MediationHandler;
    // Returns the address of the live status, with null for a format that keeps none. It mirrors
    // format_flags, and a new format needs a case in both.
    switch (format) {
        case AdFormat::Interstitial:
            return &M::iAdStatus;
        case AdFormat::Video:
            return &M::vAdStatus;
        case AdFormat::SmallBanner:
            return &M::smallBannerStatus;
        case AdFormat::SmallAdaptiveBanner:
            return &M::smallAdaptiveBannerStatus;
        case AdFormat::SmallSmartBanner:
            return &M::smallSmartBannerStatus;
        case AdFormat::MediumBanner:
            return &M::mediumBannerStatus;
        case AdFormat::Rewarded:
            return &M::rAdStatus;
        case AdFormat::RewardedInterstitial:
            return &M::riAdStatus;
        case AdFormat::AppOpen:
            return &M::aoAdStatus;
        case AdFormat::AppOpenManager:
            return nullptr;
    }
    return nullptr;
}

Outcome cmd_expect_ads(Runner&, const Command& c) {
    const std::string& format_word = c.arg<std::string>(0);
    const std::string& second = c.arg<std::string>(1);
    // The pattern requires three names, so all three can be read without a check. Only the fourth
    // argument, the number, may be absent.
    const std::string& third = c.arg<std::string>(2);
    // "banner" is the three small kinds together: they share their units.
    std::vector<AdFormat> formats;
    if (format_word == "banner")
        formats = {AdFormat::SmallBanner, AdFormat::SmallAdaptiveBanner,
                   AdFormat::SmallSmartBanner};
    else if (std::optional<AdFormat> format = parse_format(format_word))
        formats = {*format};
    else
        return Outcome::error(fmt::format("no ad format \"{}\"", format_word));

    if (second == "status" || second == "tier") {
        // Status and tier belong to one format, so `banner`, which expands to three, is refused
        // here. The number belongs to the counter form and is refused too.
        if (formats.size() != 1 || c.has(3))
            return Outcome::error(
                "usage: expect ads FORMAT status STATUS | expect ads FORMAT tier TIER");
        if (second == "status") {
            const AdLoadingStatus* status = format_status(formats[0]);
            if (!status)
                return Outcome::error(fmt::format("{} keeps no load status", format_word));
            // The comparison is by text, so a status word that does not exist is reported as a
            // failed expectation, not as an error in the script.
            if (status_name(*status) == third)
                return Outcome::ok();
            return Outcome::failed(fmt::format("found {}", status_name(*status)));
        }
        const std::optional<TierFlags> flags = format_flags(formats[0]);
        if (!flags)
            return Outcome::error(fmt::format("{} has no tiers", format_word));
        const std::optional<Tier> in_use = flags->in_use();
        const std::string found = in_use ? std::string(tier_name(*in_use)) : "no tier";
        // The right tier is not enough: exactly one flag must be set. With high and medium both
        // set the sum is 2 and the check fails whichever tier in_use() names; with none set the
        // sum is 0 and it fails for every word.
        if (found == third && flags->high + flags->medium + flags->low == 1)
            return Outcome::ok();
        return Outcome::failed(fmt::format("found {} (high {}, medium {}, low {})", found,
                                           flags->high, flags->medium, flags->low));
    }
    const std::optional<Tier> tier = parse_tier(second);
    const std::optional<AdCounter> counter = parse_counter(third);
    // The number is optional in the pattern because the status and tier forms go without it, so
    // the counter form has to insist on it here.
    if (!tier || !counter || !c.has(3))
        return Outcome::error(
            "usage: expect ads FORMAT TIER requests|fills|nofills|dropped|pending|shows|"
            "failed_shows|impressions|clicks|rewards N");
    // For `banner` the three small kinds are added up: 2, 0 and 1 requests satisfy an expected 3.
    // A single format is a sum of one term.
    int64_t total = 0;
    for (AdFormat format : formats)
        total += AdReport::get(format, *tier, *counter);
    if (total == c.arg<int64_t>(3))
        return Outcome::ok();
    return Outcome::failed(fmt::format("found {}", total));
}

// ---- The table -------------------------------------------------------------------------------

// The placeholders a pattern may use. Words in quotes must be written quoted in scripts.
struct Placeholder {
    std::string_view word;
    ArgKind kind;
};
// Words are matched exactly, quotes included, and several may share a kind; the differing words
// show in the usage text. A new placeholder must not be all lower-case or contain a bar, because
// parse_pattern takes such words as choices before it looks here.
constexpr Placeholder kPlaceholders[] = {
    {"SCENE", ArgKind::Scene},
    {"N", ArgKind::Count},
    {"MB", ArgKind::Count},
    {"INT", ArgKind::Int},
    {"X", ArgKind::Number},
    {"Y", ArgKind::Number},
    {"Z", ArgKind::Number},
    {"NUMBER", ArgKind::Number},
    {"SECONDS", ArgKind::Amount},
    {"SCALE", ArgKind::Amount},
    {"SEED", ArgKind::Seed},
    {"KEY", ArgKind::Word},
    {"NAME", ArgKind::Word},
    {"\"VALUE\"", ArgKind::Text},
    {"\"TEXT\"", ArgKind::Text},
    {"VALUE", ArgKind::Value},
    {"OBJECT", ArgKind::Object},
    {"OTHER", ArgKind::Object},
    {"TRIGGER", ArgKind::Object},
    {"TARGET.FIELD", ArgKind::Field},
    {"TARGET.METHOD", ArgKind::Method},
    {"TYPE.FIELD", ArgKind::TypeField},
    {"\"LINE\"", ArgKind::Pattern},
    {"\"EVENT\"", ArgKind::Pattern},
    {"ARG", ArgKind::Free},
    {"TARGET", ArgKind::Target},
    {"TYPE", ArgKind::Type},
    {"\"TIME\"", ArgKind::Time},
    {"\"NAME*\"", ArgKind::Pattern},
    {"ARGUMENT", ArgKind::Argument},
};

// Holds plain pointers so that the table can be constexpr; build_table turns the entries into
// CommandInfo with parsed slots. A name may contain a space, as in `expect ads`, and is stored and
// searched as one string.
struct Entry {
    const char* name;
    const char* pattern;
    Handler handler;
};

// Adding a command: write its handler above and add a line here (docs/scenarios.md).
constexpr Entry kCommands[] = {
    {"scene", "SCENE", cmd_scene},
    {"override", "TYPE.FIELD VALUE", cmd_override},
    {"seed", "SEED", cmd_seed},
    {"frames", "N", cmd_frames},
    {"wait", "SECONDS", cmd_wait},
    {"timescale", "SCALE", cmd_timescale},
    {"int", "KEY INT", cmd_int},
    {"text", "KEY \"VALUE\"", cmd_text},
    {"network", "none|carrier|local", cmd_network},
    {"memory", "MB", cmd_memory},
    {"call", "TARGET.METHOD [ARGUMENT]", cmd_call},
    {"press", "OBJECT", cmd_press},
    {"hold", "OBJECT", cmd_hold},
    {"release", "OBJECT", cmd_release},
    {"set", "TARGET.FIELD VALUE", cmd_set},
    {"activate", "OBJECT", cmd_activate},
    {"deactivate", "OBJECT", cmd_deactivate},
    {"enable", "TARGET", cmd_enable},
    {"disable", "TARGET", cmd_disable},
    {"add", "TYPE OBJECT", cmd_add},
    {"clock", "\"TIME\"", cmd_clock},
    {"move", "OBJECT X Y Z", cmd_move},
    {"contact", "OBJECT OTHER", cmd_contact},
    {"enter", "TRIGGER OBJECT", cmd_enter},
    {"touch", "N", cmd_touch},
    {"click", "", cmd_click},
    {"axis", "NAME NUMBER", cmd_axis},
    {"stick", "OBJECT X Y", cmd_stick},
    {"app", "pause|resume|focus|unfocus", cmd_app},
    {"analytics", "on|off", cmd_analytics},
    {"ads",
     "adapters|fill|unit|ecpm|latency|end|remote|plan|player|close|click|show|tap [ARG] [ARG] "
     "[ARG] "
     "[ARG] [ARG] [ARG] "
     "[ARG] [ARG] [ARG] [ARG]",
     cmd_ads},
    {"expect active", "OBJECT", cmd_expect_active},
    {"expect inactive", "OBJECT", cmd_expect_inactive},
    {"expect selfactive", "OBJECT", cmd_expect_selfactive},
    {"expect selfinactive", "OBJECT", cmd_expect_selfinactive},
    {"expect exists", "OBJECT", cmd_expect_exists},
    {"expect gone", "OBJECT", cmd_expect_gone},
    {"expect count", "\"NAME*\" N [active]", cmd_expect_count},
    {"expect enabled", "TARGET", cmd_expect_enabled},
    {"expect disabled", "TARGET", cmd_expect_disabled},
    {"expect scene", "SCENE", cmd_expect_scene},
    {"expect timescale", "X", cmd_expect_timescale},
    {"expect int", "KEY INT", cmd_expect_int},
    {"expect text", "KEY \"VALUE\"", cmd_expect_text},
    {"expect nokey", "KEY", cmd_expect_nokey},
    {"expect field", "TARGET.FIELD VALUE", cmd_expect_field},
    {"expect label", "OBJECT \"TEXT\"", cmd_expect_label},
    {"expect fill", "OBJECT X", cmd_expect_fill},
    {"expect position", "OBJECT X Y Z", cmd_expect_position},
    {"expect rotation", "OBJECT X Y Z", cmd_expect_rotation},
    {"expect layer", "OBJECT NAME", cmd_expect_layer},
    {"expect url", "\"LINE\"", cmd_expect_url},
    {"expect nourl", "", cmd_expect_nourl},
    {"expect quit", "", cmd_expect_quit},
    {"expect sleep", "INT", cmd_expect_sleep},
    {"expect animation", "OBJECT \"TEXT\"", cmd_expect_animation},
    {"expect param", "OBJECT NAME true|false", cmd_expect_param},
    {"expect playing", "OBJECT", cmd_expect_playing},
    {"expect silent", "OBJECT", cmd_expect_silent},
    {"expect log", "\"LINE\" [times N]", cmd_expect_log},
    {"expect nolog", "\"LINE\"", cmd_expect_nolog},
    {"expect analytics", "\"EVENT\"", cmd_expect_analytics},
    {"expect noanalytics", "\"EVENT\"", cmd_expect_noanalytics},
    {"expect ads", "NAME NAME NAME [N]", cmd_expect_ads},
    {"expect banner", "banner|medium_banner visible|hidden [NAME]", cmd_expect_banner},
};

std::vector<CommandInfo> build_table() {
    std::vector<CommandInfo> table;
    for (const Entry& e : kCommands) {
        CommandInfo info{e.name, e.pattern, e.handler, {}};
        // The result is read only by the assert, which vanishes when NDEBUG is defined, hence
        // maybe_unused. The call itself must stay outside the assert, because it also fills the
        // slots.
        [[maybe_unused]] std::string error = parse_pattern(info.pattern, info.slots);
        assert(error.empty() && "a command's pattern uses an unknown placeholder");
        table.push_back(std::move(info));
    }
    return table;
}

}  // namespace

// Cuts the pattern at single spaces and turns each word into one slot. `"LINE" [times N]` gives a
// required Pattern slot in group 0, then the choice `times` and the count N, both optional and
// both in group 1. On an error, `out` keeps the slots parsed before it.
std::string parse_pattern(std::string_view pattern, std::vector<ArgSlot>& out) {
    out.clear();
    bool in_group = false;  // inside `[A B]`, optional words given together
    size_t group = 0;
    while (!pattern.empty()) {
        size_t space = pattern.find(' ');
        std::string_view word = pattern.substr(0, space);
        // The space goes along with the word. For the last word find() gives npos, and adding 1 to
        // that would wrap to 0 and remove nothing, so the rest is dropped by its size instead.
        pattern.remove_prefix(space == std::string_view::npos ? pattern.size() : space + 1);
        if (word.empty())
            return "a pattern has a double space";
        // Groups do not nest: a bracket inside an open group is not an opening one and stays part
        // of the word, which then matches no placeholder.
        const bool opens = !in_group && word.size() > 1 && word.front() == '[';
        // Once an optional slot exists, the next word must continue its group or open another. `[A
        // B]` and `[A] [B]` pass, while `[A] B` is refused, since arguments are told apart by
        // position.
        if (!out.empty() && out.back().optional && !opens && !in_group)
            return "only the last arguments may be optional";
        ArgSlot slot;
        if (opens) {
            in_group = true;
            // The slot has not been added yet, so the current size is the index it will get, which
            // is what the whole group stores.
            group = out.size();
            word.remove_prefix(1);
        }
        if (in_group) {
            slot.optional = true;
            slot.group = group;
            // Comes after the opening bracket is removed, so that `[N]` can open and close its
            // group in the same pass. The slot was already marked optional above, so closing
            // affects only the words that follow.
            if (word.size() > 1 && word.back() == ']') {
                in_group = false;
                word.remove_suffix(1);
            }
        } else {
            // A required argument is a group of its own, named by its own index.
            slot.group = out.size();
        }
        slot.placeholder = std::string(word);
        if (word.find('|') != std::string_view::npos) {
            slot.kind = ArgKind::Choice;
            while (true) {
                size_t bar = word.find('|');
                // Refuses `|a`, `a||b` and `a|`. On the last option bar is npos and bar + 1 wraps
                // to 0, which never equals the size of a non-empty word, so `b` at the end of
                // `a|b` passes and is added before the loop stops.
                if (bar == 0 || bar + 1 == word.size())
                    return "a choice has an empty option";
                slot.choices.emplace_back(word.substr(0, bar));
                if (bar == std::string_view::npos)
                    break;
                word.remove_prefix(bar + 1);
            }
        } else if (std::all_of(word.begin(), word.end(),
                               [](char c) { return c >= 'a' && c <= 'z'; })) {
            // A lower-case word stands for itself: `times` in `[times N]`.
            slot.kind = ArgKind::Choice;
            // A literal word is a choice with one option, so it needs no kind of its own.
            slot.choices.emplace_back(word);
        } else {
            const auto* found = std::find_if(std::begin(kPlaceholders), std::end(kPlaceholders),
                                             [&](const Placeholder& p) { return p.word == word; });
            if (found == std::end(kPlaceholders))
                return fmt::format("unknown placeholder \"{}\"", word);
            slot.kind = found->kind;
        }
        out.push_back(std::move(slot));
    }
    // Only the end of the pattern can show that a group was never closed, as in `[times N`.
    if (in_group)
        return "an optional group has no closing ]";
    return {};
}

const std::vector<CommandInfo>& command_table() {
    // Built on the first call, which C++ makes safe even when threads race to it, and constant
    // from then on. References and pointers into the table therefore stay valid until the program
    // ends.
    static const std::vector<CommandInfo> table = build_table();
    return table;
}

const CommandInfo* find_command(std::string_view name) {
    // A linear search for the full name, so an expectation is found by `expect WORD` and not by
    // `expect` alone. An unknown name gives null, which the caller has to check.
    for (const CommandInfo& info : command_table())
        if (info.name == name)
            return &info;
    return nullptr;
}

}  // namespace vexo::scenario
