/*
 * Compares two merged runs figure by figure and tells which differences exceed the noise of which
 * players were sampled. One list of figures serves both runs; each player is reduced to a
 * numerator and denominator per figure, and those pairs are summed over a list of player indexes.
 * That sum is taken once with all players for the reported numbers, and once per resample for the
 * interval of B - A. The text and the HTML page both render the resulting Comparison, while the
 * page's charts are computed afresh from the two runs.
 */
#include "app/sim/compare.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <set>

#include "app/sim/report_page.h"
#include "app/sim/run_stats.h"
#include "app/sim/svg_chart.h"
#include "platform/engine/random.h"

namespace vexo::sim {

namespace {

// A figure as a ratio of sums over players: sum(numerator) / sum(denominator) * scale,
// which is how every figure of the report reads (a win rate, a per-hour revenue).
struct Figure {
    std::string name;
    // "%" is more than a label: signed_text tests for it to show a difference in points.
    std::string unit;
    // Applied after the division, so the parts stay unscaled: 1 win in 4 tries is stored as {1, 4}
    // and reads 25 with scale 100.
    double scale = 1;
    // Gives one player's {numerator, denominator}. A player with nothing to count returns {0, 0}
    // or {0, 1}, and which of the two decides whether that player weighs on the result.
    std::function<std::pair<double, double>(const PlayerRecord&)> part;
};

int64_t shows_of(const PlayerRecord& p, AdFormat format) {
    int64_t n = 0;
    for (Tier tier : kTiers)
        n += p.ads.count(format, tier, AdCounter::Impressions);
    return n;
}

// Builds the list from both runs together, so that index f means the same figure in A and in B.
// Separate lists could differ in length and order, and the subtraction by index in compare_runs
// would mix figures.
std::vector<Figure> figures_of(const MergedRun& a, const MergedRun& b) {
    std::vector<Figure> figures;
    // The set merges levels seen in either run and fixes their order; a level only one run reached
    // still gets its figures.
    std::set<LevelKey> keys;
    for (const MergedRun* run : {&a, &b})
        for (const LevelStats& s : level_stats(run->players))
            keys.insert(s.key);
    for (const LevelKey key : keys) {
        const std::string level = level_label(key.mode, key.level);
        // Captures the key by value, and the figures below copy this lambda in turn, because they
        // are called long after this loop has ended.
        const auto at = [key](const autopilot::LevelRecord& l) {
            return l.mode == key.mode && l.level == key.level;
        };
        figures.push_back({"win rate, level " + level, "%", 100, [at](const PlayerRecord& p) {
                               double wins = 0, tries = 0;
                               for (const auto& l : p.levels)
                                   if (at(l)) {
                                       // Each matching record is one attempt: a player who lost
                                       // twice and then won gives {1, 3}.
                                       tries += 1;
                                       wins += l.outcome == autopilot::Outcome::Won ? 1 : 0;
                                   }
                               return std::pair{wins, tries};
                           }});
        figures.push_back({"mean time to win, level " + level, "s", 1, [at](const PlayerRecord& p) {
                               double seconds = 0, wins = 0;
                               for (const auto& l : p.levels)
                                   if (at(l) && l.outcome == autopilot::Outcome::Won) {
                                       // Lost attempts add neither time nor count, so wins of 40 s
                                       // and 60 s beside a 300 s loss still average 50 s.
                                       seconds += l.seconds;
                                       wins += 1;
                                   }
                               return std::pair{seconds, wins};
                           }});
        figures.push_back(
            {"players reaching level " + level, "%", 100, [at](const PlayerRecord& p) {
                 // Any attempt counts, won or not, and only once per player. The denominator of 1
                 // makes the sum the number of players: 3 of 4 reaching the level reads 75.
                 const bool reached = std::any_of(p.levels.begin(), p.levels.end(), at);
                 return std::pair{reached ? 1.0 : 0.0, 1.0};
             }});
    }
    figures.push_back({"revenue per player-hour", "USD", 1, [](const PlayerRecord& p) {
                           // Seconds become hours here, so 0.05 USD in 1800 s is {0.05, 0.5}, or
                           // 0.1 USD per hour. Summing before dividing weights players by their
                           // time, and a very short session cannot dominate.
                           return std::pair{p.revenue(), p.game_seconds / 3600};
                       }});
    figures.push_back({"all rewarded impressions per player", "", 1, [](const PlayerRecord& p) {
                           return std::pair{double(shows_of(p, AdFormat::Rewarded) +
                                                   shows_of(p, AdFormat::RewardedInterstitial)),
                                            1.0};
                       }});
    for (int f = 0; f < kAdFormatCount; ++f) {
        const AdFormat format = AdFormat(f);
        bool seen = false;
        // Both runs are searched, since a format shown in only one of them is a difference worth
        // listing; a format without impressions in either is left out.
        for (const MergedRun* run : {&a, &b})
            for (const PlayerRecord& p : run->players)
                seen = seen || shows_of(p, format) > 0;
        if (seen)
            figures.push_back({fmt::format("{} impressions per player", format_name(format)), "", 1,
                               [format](const PlayerRecord& p) {
                                   return std::pair{double(shows_of(p, format)), 1.0};
                               }});
    }
    for (int k = 0; k < autopilot::kOfferKinds; ++k)
        figures.push_back(
            {fmt::format("{} offers taken", autopilot::offer_name(autopilot::Offer(k))), "%", 100,
             [k](const PlayerRecord& p) {
                 const auto& t = p.offers[size_t(k)];
                 // Weighted by offers, not by players: someone offered nothing adds {0, 0} and
                 // leaves the percentage alone.
                 return std::pair{double(t.watched), double(t.offered)};
             }});
    figures.push_back({"rewards paid per player", "", 1, [](const PlayerRecord& p) {
                           double paid = 0;
                           for (const auto& t : p.offers)
                               paid += t.paid;
                           return std::pair{paid, 1.0};
                       }});
    figures.push_back({"coins per player", "coins", 1, [](const PlayerRecord& p) {
                           return std::pair{double(p.coin_balance), 1.0};
                       }});
    return figures;
}

// Per figure, per player: the numerator and denominator.
using Parts = std::vector<std::vector<std::pair<double, double>>>;

// Evaluates the figures once per player, so that resampling only adds stored pairs and does not
// walk the level records again. parts[f][i] keeps the order of run.players, which paired
// resampling relies on.
Parts parts_of(const std::vector<Figure>& figures, const MergedRun& run) {
    Parts parts(figures.size());
    for (size_t f = 0; f < figures.size(); ++f)
        for (const PlayerRecord& p : run.players)
            parts[f].push_back(figures[f].part(p));
    return parts;
}

// A zero denominator gives 0 and not a NaN, which would break the sorting of the differences. A
// level nobody tried in one run therefore reads as 0 % there.
double ratio(double num, double den, double scale) {
    return den != 0 ? num / den * scale : 0;
}

// Every figure of one resample of the run's players (or of all of them, in order).
std::vector<double> values(const Parts& parts, const std::vector<Figure>& figures,
                           const std::vector<size_t>& picks) {
    std::vector<double> out(figures.size());
    for (size_t f = 0; f < figures.size(); ++f) {
        double num = 0, den = 0;
        // An index listed twice is added twice. The result is a ratio of sums, not a mean of
        // ratios: players with {1, 1} and {1, 9} give 2 / 10, or 20 %, where averaging their own
        // rates would give about 56 %.
        for (size_t i : picks) {
            num += parts[f][i].first;
            den += parts[f][i].second;
        }
        out[f] = ratio(num, den, figures[f].scale);
    }
    return out;
}

// Draws as many indexes as there are players, with repeats: for three players, picks of 2, 0, 2
// count player 2 twice and omit player 1. With no players the list is empty.
std::vector<size_t> resample(size_t n, Random& random) {
    std::vector<size_t> picks(n);
    for (size_t& i : picks)
        i = size_t(random.range(0, int(n)));
    return picks;
}

// A difference with its unit: a difference of two percentages is in points.
std::string signed_text(double v, const std::string& unit) {
    const std::string shown = unit == "%" ? "points" : unit;
    // Negative numbers bring their own sign, so only the plus is added: 3.25 with "%" becomes
    // "+3.25 points". An empty unit also drops the space.
    return fmt::format("{}{:.4g}{}{}", v > 0 ? "+" : "", v, shown.empty() ? "" : " ", shown);
}

}  // namespace

// Takes the reported values from the full runs and uses the resamples only for the interval, so
// the values of A and B do not depend on the seed or on the number of resamples.
Comparison compare_runs(const MergedRun& a, const MergedRun& b, uint64_t seed, int resamples) {
    const std::vector<Figure> figures = figures_of(a, b);
    const Parts parts_a = parts_of(figures, a);
    const Parts parts_b = parts_of(figures, b);
    // Index lists naming each player once, which make values() return the run's actual figures
    // through the same code as a resample.
    std::vector<size_t> all_a(a.players.size()), all_b(b.players.size());
    for (size_t i = 0; i < all_a.size(); ++i)
        all_a[i] = i;
    for (size_t i = 0; i < all_b.size(); ++i)
        all_b[i] = i;
    const std::vector<double> va = values(parts_a, figures, all_a);
    const std::vector<double> vb = values(parts_b, figures, all_b);
    Random random(seed ^ 0x626f6f74ULL);  // "boot"
    // Outer index is the figure, inner the resample. All figures of one resample come from the
    // same picks.
    std::vector<std::vector<double>> diffs(figures.size());
    // Runs of the same seed and size play the same players (player I has the same seed and
    // profile in both), so a resample takes the same players from each: the difference
    // then carries only the change's noise, not the population's.
    const bool paired = a.settings.seed == b.settings.seed && a.players.size() == b.players.size();
    for (int r = 0; r < resamples; ++r) {
        const std::vector<size_t> picks_a = resample(a.players.size(), random);
        // When paired, the same indexes are used on B's parts, which is in bounds only because
        // pairing requires equal player counts. Otherwise B gets its own draw, sized to B and
        // taken after A's from the same generator, so changing the order of draws changes the
        // intervals a seed yields.
        const std::vector<size_t> picks_b = paired ? picks_a : resample(b.players.size(), random);
        const std::vector<double> ra = values(parts_a, figures, picks_a);
        const std::vector<double> rb = values(parts_b, figures, picks_b);
        for (size_t f = 0; f < figures.size(); ++f)
            diffs[f].push_back(rb[f] - ra[f]);
    }
    Comparison out;
    for (size_t f = 0; f < figures.size(); ++f) {
        // Sorting puts the differences in rank order for the quantiles below. Cutting 2.5 % off
        // each end leaves the middle 95 %: of 1000 resamples, about 25 fall below low and 25 above
        // high.
        std::sort(diffs[f].begin(), diffs[f].end());
        FigureDiff d;
        d.name = figures[f].name;
        d.unit = figures[f].unit;
        d.a = va[f];
        d.b = vb[f];
        d.low = quantile(diffs[f], 0.025);
        d.high = quantile(diffs[f], 0.975);
        out.figures.push_back(std::move(d));
    }
    out.paired = paired;
    return out;
}

// Lists only figures whose difference is beyond the noise, and says so in a sentence when there
// are none, so the result is never empty.
std::string comparison_text(const Comparison& comparison) {
    std::string out;
    for (const FigureDiff& d : comparison.figures)
        if (d.beyond_noise())
            out += fmt::format("  {}: {:.4g} -> {:.4g} ({}, {:+.1f} %; 95 % interval {} to {})\n",
                               d.name, d.a, d.b, signed_text(d.b - d.a, d.unit), d.relative(),
                               signed_text(d.low, d.unit), signed_text(d.high, d.unit));
    return out.empty() ? "No figure differs beyond its noise.\n"
                       : "Differences beyond the noise:\n" + out;
}

// Returns an empty string on success or a message starting with the path. The runs must be the
// ones the comparison was made from, because the settings and charts come from them and the tables
// from the comparison.
std::string write_compare_page(const Comparison& comparison, const MergedRun& a, const MergedRun& b,
                               const std::string& name_a, const std::string& name_b,
                               const std::string& path) {
    // The prefixes keep the two runs apart in the charts even when both have the same name.
    const std::string label_a = "A: " + name_a, label_b = "B: " + name_b;
    std::string body = fmt::format(
        "<header><h1>Vexo play-test: two runs compared</h1><p>A ({}): {}</p><p>B ({}): {}</p>"
        "</header>\n<main>\n",
        escape_html(name_a), escape_html(settings_text(a.settings)), escape_html(name_b),
        escape_html(settings_text(b.settings)));

    std::string flagged =
        "<table><tr><th>figure</th><th>A</th><th>B</th><th>B - A</th><th>change</th>"
        "<th>95 % interval of B - A</th></tr>\n";
    // Copied while it holds only the header row, so both tables share their columns. Both stay
    // open here and are closed where they are put into the body.
    std::string all = flagged;
    int flags = 0;
    for (const FigureDiff& d : comparison.figures) {
        // Built once and used in both tables, so a flagged figure reads the same in each. Equal
        // values take the "up" class.
        const std::string row = fmt::format(
            "<tr{}><td>{}</td><td>{:.4g}</td><td>{:.4g}</td><td class=\"{}\">{}</td><td>{:+.1f} %"
            "</td><td>{} to {}</td></tr>\n",
            d.beyond_noise() ? " class=\"flag\"" : "", escape_html(d.name), d.a, d.b,
            d.b >= d.a ? "up" : "down", escape_html(signed_text(d.b - d.a, d.unit)), d.relative(),
            escape_html(signed_text(d.low, d.unit)), escape_html(signed_text(d.high, d.unit)));
        all += row;
        if (d.beyond_noise()) {
            flagged += row;
            ++flags;
        }
    }
    // The format text ends with the closing table tag in either case, which is why the text for no
    // flags opens an empty table.
    body += fmt::format(
        "<section><h2>Differences beyond the noise</h2><p class=\"note\">{} of {} figures differ "
        "by more than their 95 % bootstrap interval ({}) allows.</p>\n{}</table>"
        "</section>\n",
        flags, comparison.figures.size(),
        comparison.paired ? "the same players resampled in both runs, which share their seed"
                          : "each run's players resampled",
        flags > 0 ? flagged
                  : std::string("<p>None: the runs agree within their noise.</p><table>"));

    std::set<LevelKey> keys;
    for (const MergedRun* run : {&a, &b})
        for (const LevelStats& s : level_stats(run->players))
            keys.insert(s.key);
    // Chart categories in the set's order; by_level walks the same set, so value i belongs to name
    // i.
    std::vector<std::string> names;
    for (const LevelKey& k : keys)
        names.push_back(level_label(k.mode, k.level));
    // Returns one value per key, with 0 for a level this run has no statistics for. If the keys
    // are levels 1, 2 and 3 and the run has only 1 and 3, the middle bar is 0 and the third stays
    // under its own name.
    const auto by_level = [&](const MergedRun& run,
                              const std::function<double(const LevelStats&)>& f) {
        std::map<LevelKey, double> found;
        for (const LevelStats& s : level_stats(run.players))
            found[s.key] = f(s);
        std::vector<double> v;
        for (const LevelKey& k : keys)
            v.push_back(found.count(k) ? found[k] : 0);
        return v;
    };
    // Scaled to percent to match the axis: a rate of 0.4 is drawn as 40.
    const auto win = [](const LevelStats& s) { return 100 * s.win_rate(); };
    const auto reached = [](const LevelStats& s) { return double(s.players_reached); };
    const auto median = [](const LevelStats& s) { return quantile(s.win_seconds, 0.5); };
    body += "<section><h2>Levels side by side</h2>\n";
    body += svg(BarChart{
        "Win rate per level",
        "level",
        "win rate (% of attempts)",
        names,
        {{label_a, kPalette[0], by_level(a, win)}, {label_b, kPalette[1], by_level(b, win)}},
        "{:.1f} %"});
    body += svg(BarChart{
        "Median time to win per level",
        "level",
        "time to win (s of game time)",
        names,
        {{label_a, kPalette[0], by_level(a, median)}, {label_b, kPalette[1], by_level(b, median)}},
        "{:.0f} s"});
    body += svg(BarChart{"Funnel: players by level",
                         "level",
                         "players",
                         names,
                         {{label_a, kPalette[0], by_level(a, reached)},
                          {label_b, kPalette[1], by_level(b, reached)}},
                         "{:.0f}",
                         true});
    body += "</section>\n";

    const RunTotals ta = run_totals(a.players), tb = run_totals(b.players);
    std::vector<std::string> formats;
    // These values run parallel to formats: one pass of the loop appends to all three or to none.
    Series sa{label_a, kPalette[0], {}}, sb{label_b, kPalette[1], {}};
    for (int f = 0; f < kAdFormatCount; ++f) {
        double shows_a = 0, shows_b = 0;
        for (Tier tier : kTiers) {
            shows_a += double(ta.ads.count(AdFormat(f), tier, AdCounter::Impressions));
            shows_b += double(tb.ads.count(AdFormat(f), tier, AdCounter::Impressions));
        }
        // Skips before anything is appended, which keeps the lists aligned. One run's impressions
        // are enough to keep the format, with a zero bar for the other.
        if (shows_a + shows_b == 0)
            continue;
        formats.emplace_back(format_name(AdFormat(f)));
        // The floor of 1 avoids dividing by zero for a run without players. Otherwise 30
        // impressions over 12 players give 2.5.
        sa.values.push_back(shows_a / std::max(ta.players, 1));
        sb.values.push_back(shows_b / std::max(tb.players, 1));
    }
    body += "<section><h2>Ads side by side</h2>\n";
    body += svg(BarChart{"Impressions per player by format",
                         "ad format",
                         "impressions per player",
                         formats,
                         {sa, sb},
                         "{:.2f}"});
    // Here the runs are the categories and there is a single series, so the series needs no name.
    body += svg(
        BarChart{"Revenue per player-hour",
                 "run",
                 "revenue per player-hour (USD)",
                 {label_a, label_b},
                 {{"", kPalette[0], {ta.revenue_per_player_hour(), tb.revenue_per_player_hour()}}},
                 "{:.4f} USD"});
    body += "</section>\n";
    body += "<section><h2>Every figure</h2>\n" + all + "</table></section>\n</main>\n";

    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << html_page("Vexo play-test comparison", body);
    // Writes are buffered, so an error such as a full disk may appear only on flushing; testing
    // the stream before this could report success too early. A failed open is caught by the same
    // test.
    out.flush();
    return out ? std::string() : fmt::format("{}: cannot write", path);
}

}  // namespace vexo::sim
