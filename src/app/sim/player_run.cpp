/*
 * Plays one simulated player in a game host of its own and records what came of it. play_player
 * draws the profile from the player's seed, creates the host, starts the game, adds the player's
 * early ad closes to the ad plan and then calls play. There the autopilot and the engine take
 * turns, one tick and one frame, until the levels or minutes are done, the player quits or the run
 * is stuck. A failed start or an exception becomes a failed record instead of reaching the caller.
 */
#include "app/sim/player_run.h"

#include <fmt/format.h>

#include <exception>
#include <memory>
#include <optional>

#include "ads/mediation/ad_report.h"
#include "app/autopilot/autopilot.h"
#include "app/play_script.h"
#include "app/scenario/script_writing.h"
#include "gameplay/saved_keys.h"
#include "platform/ads_sdk/mobile_ads.h"
#include "platform/engine/engine.h"
#include "platform/engine/key_value_store.h"

namespace vexo::sim {

namespace {

// Game seconds past a player's patience without a level ending: the run is stuck.
constexpr double kStuckMargin = 300;

// Lost or given up in a row at the level of the last record.
int failures_in_a_row(const std::vector<autopilot::LevelRecord>& levels) {
    // Goes back from the newest record and stops at the first that is not Lost or is of another
    // level or mode. Level 5 lost, then level 6 lost twice, gives 2; no records give 0.
    int n = 0;
    for (auto it = levels.rbegin(); it != levels.rend(); ++it) {
        if (it->outcome != autopilot::Outcome::Lost || it->level != levels.back().level ||
            it->mode != levels.back().mode)
            break;
        ++n;
    }
    return n;
}

std::string start_game(Engine& engine, const PreparedRun& run) {
    return run_commands(engine, play_start_commands(engine, run.settings.ads_plan));
}

void play(Engine& engine, const PreparedRun& run, PlayerRecord& record) {
    const RunSettings& settings = run.settings;
    autopilot::Autopilot pilot(engine, {record.seed, settings.levels}, record.profile.style());
    // In seconds; -1 means that no time limit is set and only the other ends apply.
    const double minutes_end = settings.minutes > 0 ? settings.minutes * 60 : -1;
    // If the player gives up after 200 s, the run counts as stuck once more than 500 s pass
    // without a level ending.
    const double stuck_after = record.profile.give_up_seconds() + kStuckMargin;
    const int quit_after = record.profile.failures_before_quitting();
    size_t levels_seen = 0;
    // The unscaled clock measures the limits; the game's own clock is kept beside it only to tell
    // a paused game from a running one in the failure text.
    double last_level_end = engine.clock().unscaled_time();
    double game_time_at_last_end = engine.clock().time();
    while (!pilot.finished()) {
        const double now = engine.clock().unscaled_time();
        if (minutes_end >= 0 && now >= minutes_end)
            break;
        pilot.tick();
        // The tick itself can finish the run, and then no further frame is played.
        if (pilot.finished())
            break;
        engine.step_frame();
        const auto& levels = pilot.summary().levels();
        // A new level record means a level has ended: it starts the wait for the next one afresh,
        // and only then can the player have reached the failures that make it quit.
        if (levels.size() != levels_seen) {
            levels_seen = levels.size();
            last_level_end = now;
            game_time_at_last_end = engine.clock().time();
            if (failures_in_a_row(levels) >= quit_after) {
                record.end = PlayerEnd::Quit;
                break;
            }
        } else if (now - last_level_end > stuck_after) {
            record.end = PlayerEnd::Failed;
            // A clock that stood still is a screen that paused the game and never let go.
            const double game_seconds = engine.clock().time() - game_time_at_last_end;
            record.failure = fmt::format(
                "no level ended in {:.0f} s of play (stuck in {}{})", now - last_level_end,
                engine.scenes().active_scene_name(),
                game_seconds < 1 ? ", the game's clock standing still"
                                 : fmt::format(", {:.0f} s of game time", game_seconds));
            break;
        }
    }
    // All ways out of the loop lead here, so a player that quit or got stuck keeps the levels it
    // did play. `end` is still Finished unless the loop changed it.
    pilot.stop();
    const autopilot::RunSummary& summary = pilot.summary();
    record.levels = summary.levels();
    for (int kind = 0; kind < autopilot::kOfferKinds; ++kind)
        record.offers[size_t(kind)] = summary.offers(autopilot::Offer(kind));
    record.game_seconds = engine.clock().unscaled_time();
    record.shots = summary.shots();
    record.powers = summary.powers();
    record.form_changes = summary.form_changes();
    record.ads = collect_ad_totals(engine);
    // Leaving the game as a player leaves it saves the level's coins.
    engine.world().unload_everything();
    record.coin_balance = keys::tt_coin.read(engine.store());
}

}  // namespace

void add_ad_closes(ads::FillPlan& plan, const Profile& profile) {
    if (profile.close_early <= 0)
        return;
    // Of the ads that would be watched out, the player closes this share early.
    const auto closing = [&](ads::UnitRule& rule) {
        // A unit without odds of its own ends its ads as the plan's default end.
        const ads::ShowEnd end = plan.default_end;
        ads::ShowEndOdds odds = rule.end_odds.value_or(ads::ShowEndOdds{
            end == ads::ShowEnd::Watched ? 1.0 : 0.0, end == ads::ShowEnd::Closed ? 1.0 : 0.0,
            end == ads::ShowEnd::Failed ? 1.0 : 0.0});
        // `closed` must be raised before `watched` is lowered, as it takes its share from the old
        // value. With 0.8 watched, 0.1 closed and a share of 0.25, closed becomes 0.3 and watched
        // 0.6; the sum stays the same. A second call on the same plan would take the share again.
        odds.closed += odds.watched * profile.close_early;
        odds.watched *= 1 - profile.close_early;
        rule.end_odds = odds;
    };
    closing(plan.default_rule);
    for (auto& [unit, rule] : plan.units)
        closing(rule);
}

PlayerRecord play_player(const PreparedRun& run, int64_t index) {
    const RunSettings& settings = run.settings;
    PlayerRecord record;
    record.index = index;
    record.seed = player_seed(settings.seed, index);
    record.profile = draw_profile(record.seed, settings.skill, settings.attitude);
    try {
        // A copy, so that this player's seed does not change the prepared run, which is shared by
        // the players.
        HostOptions options = run.host;
        options.seed = record.seed;
        std::string error;
        auto host = Host::create(options, error);
        if (!host)
            return failed_record(index, record.seed, record.profile, error);
        Engine& engine = host->engine();
        // Declared outside the block below because the engine is given a pointer to it, which must
        // stay valid while the game is played.
        std::optional<OverridingSceneSource> overriding;
        if (!run.overrides.empty()) {
            overriding.emplace(host->scene_source(), run.overrides);
            engine.scenes().set_source(&*overriding);
        }
        error = start_game(engine, run);
        if (!error.empty())
            return failed_record(index, record.seed, record.profile, error);
        // Done after start_game, whose commands are given the run's ad plan, and before the first
        // frame of play, so that the ads shown in play follow this player's habit.
        add_ad_closes(engine.service<ads::MobileAds>().plan(), record.profile);
        play(engine, run, record);
    } catch (const std::exception& e) {
        // A fresh record is returned, so levels played before the exception are not kept, unlike
        // those of a stuck run.
        return failed_record(index, record.seed, record.profile,
                             fmt::format("exception: {}", e.what()));
    }
    return record;
}

}  // namespace vexo::sim
