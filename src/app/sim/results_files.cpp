/*
 * Writes a merged run's results into one folder: two CSV tables, a JSON summary of the ads, the
 * HTML report and the player records. The functions that build the texts take totals and level
 * figures from run_totals and level_stats, as the report page does, so the files agree with it.
 * write_results calls them, writes file after file and returns the first error as text; an empty
 * string means success.
 */
#include "app/sim/results_files.h"

#include <fmt/format.h>

#include <filesystem>
#include <fstream>

#include "app/sim/part_file.h"
#include "app/sim/report_page.h"
#include "app/sim/run_stats.h"

namespace vexo::sim {

namespace {

// A CSV field: quoted when it holds a comma, a quote or a line break.
std::string csv_field(const std::string& text) {
    if (text.find_first_of(",\"\n\r") == std::string::npos)
        return text;
    // A quote inside the field is doubled: say "no" becomes "say ""no""".
    std::string out = "\"";
    for (char c : text)
        out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

std::string write_file(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Buffered text may fail only when it is handed to the system, so the flush must precede the
    // test. A failed open also leaves the stream bad, so the one test covers opening, writing and
    // flushing.
    out.flush();
    return out ? std::string() : fmt::format("{}: cannot write", path);
}

}  // namespace

std::string players_csv(const MergedRun& run) {
    std::string out =
        "player,seed,skill,patience,ad_appetite,close_early,end,levels_played,levels_won,"
        "levels_lost,game_seconds,coins_picked_up,coin_balance,offers_seen,offers_taken,"
        "offers_paid,ads_shown,impressions,rewards,revenue,failure\n";
    for (const PlayerRecord& p : run.players) {
        int seen = 0, paid = 0;
        for (const autopilot::OfferTally& t : p.offers) {
            seen += t.offered;
            paid += t.paid;
        }
        // The values must stay in the header's column order. The failure is the one free-text
        // column, so it goes through csv_field.
        out += fmt::format(
            "{},{},{:.3f},{:.3f},{:.3f},{:.3f},{},{},{},{},{:.1f},{},{},{},{},{},{},{},{},"
            "{:.6f},{}\n",
            p.index, p.seed, p.profile.skill, p.profile.patience, p.profile.appetite,
            p.profile.close_early, end_name(p.end), p.levels.size(), p.won(), p.lost(),
            p.game_seconds, p.coins_picked_up(), p.coin_balance, seen, p.offers_taken(), paid,
            p.ads.total(AdCounter::Shows), p.ads.total(AdCounter::Impressions),
            p.ads.total(AdCounter::Rewards), p.revenue(), csv_field(p.failure));
    }
    return out;
}

std::string levels_csv(const MergedRun& run) {
    std::string out =
        "mode,level,attempts,wins,deaths,give_ups,unfinished,win_rate,median_win_seconds,"
        "p90_win_seconds,players_reached,players_quit\n";
    // The level is written from 1 but the mode from 0: mode 1, level 2 starts the row with "1,3".
    // The win rate stays a fraction here, while the page shows percent.
    for (const LevelStats& s : level_stats(run.players))
        out += fmt::format("{},{},{},{},{},{},{},{:.4f},{:.1f},{:.1f},{},{}\n", s.key.mode,
                           s.key.level + 1, s.attempts, s.wins, s.deaths, s.give_ups, s.unfinished,
                           s.win_rate(), quantile(s.win_seconds, 0.5), quantile(s.win_seconds, 0.9),
                           s.players_reached, s.players_quit);
    return out;
}

std::string ads_json(const MergedRun& run) {
    using Json = nlohmann::ordered_json;
    const RunTotals t = run_totals(run.players);
    // Made an array explicitly: a default Json is null, and a run without revenue would then give
    // null instead of [].
    Json revenue = Json::array();
    // Pairs of format and tier that earned nothing are left out of this list; their impressions
    // still count in the total below.
    for (int f = 0; f < kAdFormatCount; ++f)
        for (Tier tier : kTiers)
            if (const int64_t micros = t.ads.value_micros(AdFormat(f), tier); micros != 0)
                revenue.push_back(
                    {{"format", format_name(AdFormat(f))},
                     {"tier", tier_name(tier)},
                     {"impressions", t.ads.count(AdFormat(f), tier, AdCounter::Impressions)},
                     {"revenue", double(micros) / 1e6}});
    Json offers = Json::array();
    for (int k = 0; k < autopilot::kOfferKinds; ++k) {
        const autopilot::OfferTally& o = t.offers[size_t(k)];
        offers.push_back({{"offer", autopilot::offer_name(autopilot::Offer(k))},
                          {"offered", o.offered},
                          {"watched", o.watched},
                          {"skipped", o.skipped},
                          {"paid", o.paid}});
    }
    // ordered_json keeps the keys in the order they are written here.
    const Json doc = {{"players", t.players},
                      {"game_hours", t.game_hours},
                      {"revenue", t.revenue},
                      {"revenue_per_player_hour", t.revenue_per_player_hour()},
                      {"requests", t.ads.total(AdCounter::Requests)},
                      {"fills", t.ads.total(AdCounter::Fills)},
                      {"shows", t.ads.total(AdCounter::Shows)},
                      {"impressions", t.ads.total(AdCounter::Impressions)},
                      {"rewards", t.ads.total(AdCounter::Rewards)},
                      {"revenue_per_format_and_tier", std::move(revenue)},
                      {"offers", std::move(offers)},
                      {"report", t.ads.to_json()}};
    return doc.dump(2) + "\n";
}

std::string write_results(const MergedRun& run, const std::string& dir) {
    std::error_code ec;
    // With an error code passed in, a failure comes back as text instead of a filesystem
    // exception; a folder that already exists is no error.
    std::filesystem::create_directories(dir, ec);
    if (ec)
        return fmt::format("{}: cannot make the folder ({})", dir, ec.message());
    const auto in = [&](const char* name) { return (std::filesystem::path(dir) / name).string(); };
    // All four texts are built before the first file is written. A failure part-way leaves the
    // files already written in place.
    for (const auto& [name, text] :
         {std::pair{"players.csv", players_csv(run)}, std::pair{"levels.csv", levels_csv(run)},
          std::pair{"ads.json", ads_json(run)}, std::pair{"report.html", report_page(run)}})
        if (std::string error = write_file(in(name), text); !error.empty())
            return error;
    // The merged players go out through PartWriter as a single part, opened with 0 and the run's
    // full player count.
    PartWriter all;
    std::string error;
    if (!all.open(in("players.jsonl"), {run.settings, 0, run.settings.players}, error))
        return error;
    for (const PlayerRecord& p : run.players)
        if (!all.write(p))
            return fmt::format("{}: cannot write", in("players.jsonl"));
    return {};
}

}  // namespace vexo::sim
