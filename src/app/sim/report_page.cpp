/*
 * Turns a merged run into the HTML report by appending to one body string, section by section, and
 * wrapping it in a styled page at the end. report_page takes its run-wide figures from run_totals
 * and its per-level ones from level_stats, and walks the player records itself for the coin dots,
 * the attitude bands and the failures. Charts are built as parallel lists: a name and the values
 * at the same position in each series belong together. Plain text is escaped on its way in, while
 * markup passes through section and html_page untouched.
 */
#include "app/sim/report_page.h"

#include <fmt/format.h>

#include <algorithm>

#include "app/sim/run_stats.h"
#include "app/sim/svg_chart.h"

namespace vexo::sim {

namespace {

// Reaches the page as a format argument, not as a format string, so its CSS braces need no
// doubling. The class names must stay in step with the markup written by card, section and
// report_page.
constexpr const char* kStyle = R"(
body { font-family: "DejaVu Sans", Helvetica, Arial, sans-serif; margin: 0; color: #1d2430;
       background: #f4f6f9; }
header { background: #1d2b44; color: #fff; padding: 20px 40px; }
header h1 { margin: 0 0 6px 0; font-size: 26px; }
header p { margin: 0; color: #c9d3e3; font-size: 14px; }
main { padding: 12px 40px 40px 40px; max-width: 1200px; }
section { background: #fff; border-radius: 8px; padding: 14px 20px; margin: 16px 0;
          box-shadow: 0 1px 3px rgba(0,0,0,0.12); }
h2 { font-size: 19px; margin: 4px 0 4px 0; }
p.note { color: #4a5568; font-size: 13px; margin: 2px 0 8px 0; }
.cards { display: flex; flex-wrap: wrap; gap: 12px; }
.card { background: #fff; border-radius: 8px; padding: 12px 16px; min-width: 150px;
        box-shadow: 0 1px 3px rgba(0,0,0,0.12); }
.card .value { font-size: 24px; font-weight: bold; color: #1d2b44; }
.card .label { font-size: 12px; color: #4a5568; text-transform: uppercase; letter-spacing: 0.04em; }
svg.chart { width: 100%; height: auto; display: block; }
.chart-title { font-size: 16px; font-weight: bold; fill: #1d2430; }
.axis-title { font-size: 13px; fill: #333; }
.tick { font-size: 12px; fill: #4a5568; }
.legend { font-size: 13px; fill: #1d2430; }
.grid { stroke: #e2e8f0; stroke-width: 1; }
.axis { stroke: #4a5568; stroke-width: 1.2; }
.empty { font-size: 14px; fill: #999; }
table { border-collapse: collapse; font-size: 13px; width: 100%; }
th, td { padding: 4px 8px; border-bottom: 1px solid #e2e8f0; text-align: right; }
th { background: #edf2f7; }
td:first-child, th:first-child { text-align: left; }
tr.flag td { background: #fff3e0; font-weight: bold; }
.up { color: #00734d; } .down { color: #b3261e; }
)";

std::string card(const std::string& value, const std::string& label) {
    return fmt::format(
        "<div class=\"card\"><div class=\"value\">{}</div><div class=\"label\">{}</div></div>\n",
        escape_html(value), escape_html(label));
}

// body goes in unescaped because it carries SVG or a table, so a caller must first escape any free
// text within it, as the failures table does.
std::string section(const std::string& heading, const std::string& note, const std::string& body) {
    return fmt::format("<section><h2>{}</h2><p class=\"note\">{}</p>\n{}</section>\n",
                       escape_html(heading), escape_html(note), body);
}

// Four decimals, since a few ad views can earn less than a cent: 0.0042 would read 0.00 with two.
std::string money(double v) {
    return fmt::format("{:.4f}", v);
}

// At most this many players as dots: enough to see the cloud, small enough to open.
constexpr size_t kMaxDots = 2000;

}  // namespace

// Levels count from 0 in the records and from 1 on the page: mode 0, level 2 gives "3", and mode
// 1, level 2 gives "m1 3".
std::string level_label(int mode, int level) {
    return mode == 0 ? fmt::format("{}", level + 1) : fmt::format("m{} {}", mode, level + 1);
}

// The profile keeps the drawn appetite but not the attitude it came from, so the band is read back
// from the number. The first cut, 0.65, lies in the gap between averse draws (up to 0.6) and
// neutral ones (from 0.7); the second is where neutral meets keen, and 1.3 itself counts as keen.
// The result indexes kAttitudeBandNames.
int attitude_band(double appetite) {
    return appetite < 0.65 ? 0 : appetite < 1.3 ? 1 : 2;
}

// The result is plain text, with the plan and the overrides put in as they are; report_page
// escapes the whole line before it goes into the header.
std::string settings_text(const RunSettings& s) {
    std::string text = fmt::format("{} players, seed {}, ", s.players, s.seed);
    // A limit of 0 is left out; with both set the text reads, for example, "20 levels each or 30
    // minutes each".
    if (s.levels > 0)
        text += fmt::format("{} levels each", s.levels);
    if (s.levels > 0 && s.minutes > 0)
        text += " or ";
    if (s.minutes > 0)
        text += fmt::format("{:g} minutes each", s.minutes);
    text += fmt::format(", skill {}, ad attitude {}", mix_name(s.skill), mix_name(s.attitude));
    text += s.ads_plan.empty() ? ", the play ad plan" : ", ad plan " + s.ads_plan;
    for (const auto& [field, value] : s.overrides)
        text += fmt::format(", override {} {}", field, value);
    return text;
}

std::string html_page(const std::string& title, const std::string& body) {
    return fmt::format(
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<title>{}</title>\n<style>{}</style>\n</head>\n<body>\n{}</body>\n</html>\n",
        escape_html(title), kStyle, body);
}

std::string report_page(const MergedRun& run) {
    const RunTotals t = run_totals(run.players);
    const std::vector<LevelStats> levels = level_stats(run.players);
    std::string body = fmt::format(
        "<header><h1>Vexo play-test: {} simulated players</h1><p>{}</p>"
        "</header>\n<main>\n",
        t.players, escape_html(settings_text(run.settings)));
    body += "<div class=\"cards\">\n";
    body += card(fmt::format("{}", t.players), "players");
    body +=
        card(fmt::format("{} / {} / {}", t.finished, t.quit, t.failed), "finished / quit / failed");
    body += card(fmt::format("{:.1f}", t.game_hours), "game hours played");
    body += card(fmt::format("{} / {}", t.levels_won, t.levels_played), "levels won / played");
    body += card(fmt::format("{}", t.ads.total(AdCounter::Impressions)), "ad impressions");
    body += card(money(t.revenue), "revenue (USD)");
    body += card(money(t.revenue_per_player_hour()), "revenue per player-hour (USD)");
    body += "</div>\n";

    // Each pass of the level loop adds one name and one value to every series here. Skipping a
    // level for one series alone would shift its later bars onto the wrong levels.
    std::vector<std::string> names;
    Series win_rate{"win rate", kPalette[0], {}};
    Series median{"median", kPalette[0], {}}, p90{"90th percentile", kPalette[1], {}};
    Series reached{"players who played it", kPalette[2], {}};
    Series quits{"players who stopped there", kPalette[5], {}};
    // Attempts that ended in none of these three ways have no series; levels.csv has a separate
    // column for the unfinished ones.
    Series deaths{"lost by health", kPalette[5], {}}, give_ups{"given up", kPalette[1], {}},
        wins{"won", kPalette[2], {}};
    for (const LevelStats& s : levels) {
        names.push_back(level_label(s.key.mode, s.key.level));
        win_rate.values.push_back(100 * s.win_rate());
        // Both quantiles cover winning attempts alone, so a level that is mostly lost can still
        // show a short time.
        median.values.push_back(quantile(s.win_seconds, 0.5));
        p90.values.push_back(quantile(s.win_seconds, 0.9));
        reached.values.push_back(s.players_reached);
        quits.values.push_back(s.players_quit);
        wins.values.push_back(s.wins);
        deaths.values.push_back(s.deaths);
        give_ups.values.push_back(s.give_ups);
    }
    body +=
        section("Where the difficulty wall is",
                "Share of attempts won at each level (levels by their number on the level screen; "
                "m1 is the crane mode). A low bar is a wall.",
                svg(BarChart{"Win rate per level",
                             "level",
                             "win rate (% of attempts)",
                             names,
                             {win_rate},
                             "{:.1f} %"}) +
                    svg(BarChart{"Attempts per level and how they ended",
                                 "level",
                                 "attempts",
                                 names,
                                 {wins, deaths, give_ups}}));
    body += section("How long a win takes", "Game time from the level's start to its win panel.",
                    svg(BarChart{"Time to win per level",
                                 "level",
                                 "time to win (s of game time)",
                                 names,
                                 {median, p90},
                                 "{:.0f} s"}));
    body +=
        section("Players still playing",
                "How many players got to play each level, and how many stopped playing there after "
                "failing it too often for their patience.",
                svg(BarChart{"Funnel: players by level",
                             "level",
                             "players",
                             names,
                             {reached, quits},
                             "{:.0f}",
                             true}));

    ScatterChart coins{"Coins against time played",
                       "game time played (minutes)",
                       "coins in the save at the end",
                       {},
                       kPalette[0]};
    // Division rounding up, so the dots never exceed kMaxDots: 2000 players give stride 1, while
    // 2001 give 4000 / 2000 = 2 and 1001 dots. Stepping through the whole list, instead of taking
    // its first 2000, keeps the dots spread over the run. The minimum of 1 covers a run with no
    // players, where the division gives 0.
    const size_t stride = std::max<size_t>(1, (run.players.size() + kMaxDots - 1) / kMaxDots);
    for (size_t i = 0; i < run.players.size(); i += stride) {
        const PlayerRecord& p = run.players[i];
        coins.points.push_back(
            {p.game_seconds / 60, double(p.coin_balance),
             fmt::format("player {}: {:.1f} min, {} coins, skill {:.2f}", p.index,
                         p.game_seconds / 60, p.coin_balance, p.profile.skill)});
    }
    body +=
        section("Coins earned",
                stride > 1 ? fmt::format("One dot per player (every {}th player shown).", stride)
                           : "One dot per player.",
                svg(coins));

    std::vector<std::string> offer_names;
    Series offered{"offered", kPalette[4], {}}, taken{"taken", kPalette[0], {}},
        paid{"paid", kPalette[2], {}};
    // Each offer kind gets its bars, even one that was never offered. The kind's number serves
    // both as the enum value and as the index into the totals.
    for (int k = 0; k < autopilot::kOfferKinds; ++k) {
        offer_names.emplace_back(autopilot::offer_name(autopilot::Offer(k)));
        offered.values.push_back(t.offers[size_t(k)].offered);
        taken.values.push_back(t.offers[size_t(k)].watched);
        paid.values.push_back(t.offers[size_t(k)].paid);
    }
    body += section("Ad offers in the game",
                    "Each offer a player met: shown, taken (the video let play), and paid (the "
                    "reward showed on screen).",
                    svg(BarChart{"Offers offered, taken and paid",
                                 "offer",
                                 "offers",
                                 offer_names,
                                 {offered, taken, paid}}));

    std::vector<std::string> format_names;
    std::vector<Series> shows_by_tier, revenue_by_tier;
    // Series are appended in kTiers order but filled by tier number below, so kTiers must list the
    // tiers in the order of their enum values, starting at 0.
    for (Tier tier : kTiers) {
        shows_by_tier.push_back({std::string(tier_name(tier)), kPalette[int(tier)], {}});
        revenue_by_tier.push_back({std::string(tier_name(tier)), kPalette[int(tier)], {}});
    }
    for (int f = 0; f < kAdFormatCount; ++f) {
        // Requests count beside impressions, so a format that was asked for but never shown keeps
        // its place with zero bars.
        int64_t any = 0;
        for (Tier tier : kTiers)
            any += t.ads.count(AdFormat(f), tier, AdCounter::Impressions) +
                   t.ads.count(AdFormat(f), tier, AdCounter::Requests);
        // The skip has to come before the name and values are added, or names and series would
        // fall out of step.
        if (any == 0)
            continue;
        format_names.emplace_back(format_name(AdFormat(f)));
        for (Tier tier : kTiers) {
            shows_by_tier[size_t(tier)].values.push_back(
                double(t.ads.count(AdFormat(f), tier, AdCounter::Impressions)));
            // Values are counted in millionths: 2500000 micros are drawn as 2.5.
            revenue_by_tier[size_t(tier)].values.push_back(
                double(t.ads.value_micros(AdFormat(f), tier)) / 1e6);
        }
    }
    body += section("Impressions and revenue per format and tier",
                    "Impressions (the ads' paid events) per format, by the waterfall tier that "
                    "served them, and their paid value.",
                    svg(BarChart{"Impressions per format and tier", "ad format", "impressions",
                                 format_names, shows_by_tier}) +
                        svg(BarChart{"Revenue per format and tier", "ad format", "revenue (USD)",
                                     format_names, revenue_by_tier, "{:.4f}"}));

    // Revenue and hours are summed per band before dividing, so each player weighs in by time
    // played. With 0.02 USD in 0.1 h and nothing in 0.9 h, a band earns 0.02 per hour; averaging
    // the two players' own rates would give 0.1.
    double band_revenue[3] = {}, band_hours[3] = {};
    int band_players[3] = {};
    for (const PlayerRecord& p : run.players) {
        const int b = attitude_band(p.profile.appetite);
        band_revenue[b] += p.revenue();
        band_hours[b] += p.game_seconds / 3600;
        ++band_players[b];
    }
    Series per_hour{"revenue per player-hour", kPalette[0], {}};
    std::vector<std::string> band_names;
    for (int b = 0; b < 3; ++b) {
        band_names.push_back(
            fmt::format("{} ({} players)", kAttitudeBandNames[b], band_players[b]));
        // A band without play time shows 0, which avoids a division by zero.
        per_hour.values.push_back(band_hours[b] > 0 ? band_revenue[b] / band_hours[b] : 0);
    }
    body += section("Revenue per player-hour",
                    fmt::format("Over everyone: {} USD per hour of play. By the players' ad "
                                "attitude:",
                                money(t.revenue_per_player_hour())),
                    svg(BarChart{"Revenue per player-hour by ad attitude",
                                 "ad attitude",
                                 "revenue per player-hour (USD)",
                                 band_names,
                                 {per_hour},
                                 "{:.4f} USD"}));

    std::string table =
        "<table><tr><th>level</th><th>attempts</th><th>won</th><th>lost by "
        "health</th><th>given up</th><th>win rate</th><th>median win</th><th>90th "
        "percentile</th><th>players</th><th>stopped there</th></tr>\n";
    // The rows come from the same LevelStats as the charts, and their cells must follow the
    // header's order. They hold only numbers and level labels, so none needs escaping.
    for (const LevelStats& s : levels)
        table += fmt::format(
            "<tr><td>{}</td><td>{}</td><td>{}</td><td>{}</td><td>{}</td><td>{:.1f} %</td>"
            "<td>{:.0f} s</td><td>{:.0f} s</td><td>{}</td><td>{}</td></tr>\n",
            level_label(s.key.mode, s.key.level), s.attempts, s.wins, s.deaths, s.give_ups,
            100 * s.win_rate(), quantile(s.win_seconds, 0.5), quantile(s.win_seconds, 0.9),
            s.players_reached, s.players_quit);
    body += section("Levels in figures", "As in levels.csv.", table + "</table>\n");

    if (t.failed > 0) {
        std::string failures =
            "<table><tr><th>player</th><th>seed</th><th>what went wrong</th></tr>\n";
        // The failure is free text that may hold < or &, hence the escaping of that cell.
        for (const PlayerRecord& p : run.players)
            if (p.end == PlayerEnd::Failed)
                failures += fmt::format("<tr><td>{}</td><td>{}</td><td>{}</td></tr>\n", p.index,
                                        p.seed, escape_html(p.failure));
        // The seed alone does not bring a player back: draw_profile also needs the skill and
        // attitude mixes, since they choose the bands its draws are mapped into.
        body += section("Failed players",
                        "Replay one with vexo play --headless --fast --save :memory: --seed SEED "
                        "and the run's --skill and --ad-attitude.",
                        failures + "</table>\n");
    }
    body += "</main>\n";
    return html_page("Vexo play-test report", body);
}

}  // namespace vexo::sim
