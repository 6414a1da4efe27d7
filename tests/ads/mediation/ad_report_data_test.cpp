/*
 * Checks the ad report's arithmetic: counts per format and tier, merged totals, latency
 * percentiles, the JSON form and the marking of reloads that ask one row repeatedly. The recorder
 * behind AdReport is shared by the whole process, so the tests that feed it reset it before and
 * after; otherwise counts would leak from one test into the next. The merge and JSON tests work on
 * value copies that a simulated run hands back, while the percentile test fills histograms
 * directly.
 */
#include <gtest/gtest.h>

#include <random>

#include <nlohmann/json.hpp>

#include "ads/mediation/ad_report.h"

namespace vexo::testing {
namespace {

using nlohmann::json;

// A run of the report: `requests` interstitial requests at the high tier, answered in turn
// after `latency(i)` seconds, every third one without a fill, each fill shown and paid.
AdReportData run_of(int requests, double (*latency)(int)) {
    // Requests never overlap: each is sent at `now` and answered before the next goes out, so the
    // i-th recorded latency is exactly latency(i).
    AdReport::reset();
    double now = 0;
    for (int i = 0; i < requests; ++i) {
        AdReport::requested(AdFormat::Interstitial, Tier::High, "unit-h", now);
        now += latency(i);
        // Requests 2, 5, 8 and so on stay unfilled: 9 requests give 6 fills and 30 give 20, the
        // numbers the merge test adds up.
        const bool filled = i % 3 != 2;
        AdReport::answered(AdFormat::Interstitial, Tier::High,
                           filled ? AdCounter::Fills : AdCounter::NoFills, now);
        if (filled) {
            AdReport::count(AdFormat::Interstitial, Tier::High, AdCounter::Shows);
            AdReport::paid(AdFormat::Interstitial, Tier::High, "USD", 2500);
        }
    }
    // The snapshot comes before the reset, so the caller keeps its own data and a second run
    // starts from zero. Two runs can then be merged without the second already containing the
    // first.
    AdReportData data = AdReport::snapshot();
    AdReport::reset();
    return data;
}

double fixed_latency(int) {
    return 0.25;
}
// Runs from 0.01 s for the first request to 0.30 s for the thirtieth. These lie on both sides of
// the fixed 0.25 s, so both extremes of the merged report come from this run.
double growing_latency(int i) {
    return 0.01 * (i + 1);
}

TEST(AdReportData, CountsEveryRequestOnceAndPendingOnesAtTheSnapshot) {
    AdReport::reset();
    for (int i = 0; i < 5; ++i)
        AdReport::requested(AdFormat::SmallBanner, Tier::Medium, "banner-m", 1.0);
    // The five requests end as one fill, one no-fill and two drops, since the abandoned one counts
    // as dropped as well. That leaves 5 - 1 - 1 - 2 = 1 pending.
    AdReport::answered(AdFormat::SmallBanner, Tier::Medium, AdCounter::Fills, 1.5);
    AdReport::answered(AdFormat::SmallBanner, Tier::Medium, AdCounter::NoFills, 1.5);
    AdReport::answered(AdFormat::SmallBanner, Tier::Medium, AdCounter::Dropped, 2.0);
    AdReport::abandoned(AdFormat::SmallBanner, Tier::Medium, 1);
    const AdReportRow row = AdReport::snapshot().row(AdFormat::SmallBanner, Tier::Medium);
    EXPECT_EQ(row.get(AdCounter::Requests), 5);
    EXPECT_EQ(row.get(AdCounter::Fills), 1);
    EXPECT_EQ(row.get(AdCounter::NoFills), 1);
    EXPECT_EQ(row.get(AdCounter::Dropped), 2);
    EXPECT_EQ(row.get(AdCounter::Pending), 1);
    EXPECT_EQ(row.unit_id, "banner-m");
    EXPECT_EQ(row.latency.count, 3);  // the abandoned request has no answer to time
    AdReport::reset();
}

TEST(AdReportData, MergeSumsCountsValuesAndLatencies) {
    AdReportData a = run_of(9, fixed_latency);
    const AdReportData b = run_of(30, growing_latency);
    a.merge(b);
    const AdReportRow& row = a.row(AdFormat::Interstitial, Tier::High);
    EXPECT_EQ(row.get(AdCounter::Requests), 39);
    EXPECT_EQ(row.get(AdCounter::Fills), 6 + 20);
    // run_of never counts an impression itself; the 26 follow from what it reports for each fill,
    // 6 + 20.
    EXPECT_EQ(row.get(AdCounter::Impressions), 26);
    EXPECT_EQ(row.value_micros.at("USD"), 26 * 2500);
    EXPECT_EQ(row.latency.count, 39);
    EXPECT_DOUBLE_EQ(row.latency.min_seconds, 0.01);
    EXPECT_DOUBLE_EQ(row.latency.max_seconds, 0.30);
    // Each request at the high tier opens a waterfall of its own here, even after a no-fill,
    // because no lower tier is asked in between.
    EXPECT_EQ(a.waterfalls[size_t(AdFormat::Interstitial)].waterfalls, 39);
    EXPECT_EQ(a.waterfalls[size_t(AdFormat::Interstitial)].filled, 26);
}

TEST(AdReportData, PercentileOfAMergeIsWithinABucketOfTheCombinedSamples) {
    std::mt19937 random(7);
    // The median is 0.3 s, as the first parameter is the logarithm of the median. The long right
    // tail puts the 95th percentile in a sparser region, where bucket width matters.
    std::lognormal_distribution<double> latency(std::log(0.3), 0.6);
    std::vector<double> all;
    LatencyHistogram merged;
    for (int part = 0; part < 4; ++part) {
        LatencyHistogram one;
        for (int i = 0; i < 250; ++i) {
            const double seconds = latency(random);
            one.add(seconds);
            all.push_back(seconds);
        }
        merged.merge(one);
    }
    std::sort(all.begin(), all.end());
    // The nearest-rank percentile: of 1000 sorted samples it is the 950th, at index 949.
    const double exact = all[size_t(std::ceil(0.95 * double(all.size()))) - 1];
    // The factor between the two edges of one bucket. The histogram may round a percentile up by
    // at most this much and may not report less than the exact value.
    const double bucket_ratio = std::pow(10.0, 1.0 / LatencyHistogram::kBucketsPerDecade);
    EXPECT_GE(merged.percentile(0.95), exact);
    EXPECT_LE(merged.percentile(0.95), exact * bucket_ratio);
    // A fixed latency comes out exactly.
    LatencyHistogram fixed;
    for (int i = 0; i < 10; ++i)
        fixed.add(0.5);
    EXPECT_DOUBLE_EQ(fixed.percentile(0.95), 0.5);
    EXPECT_DOUBLE_EQ(fixed.mean(), 0.5);
}

TEST(AdReportData, JsonRoundTripKeepsEverything) {
    AdReportData data = run_of(12, growing_latency);
    // run_of leaves clicks and reload figures at their defaults, so they are set by hand; a field
    // lost in the JSON would otherwise still compare equal.
    data.row(AdFormat::SmallBanner, Tier::Low).at(AdCounter::Clicks) = 3;
    data.row(AdFormat::SmallBanner, Tier::Low).fanned_out_reloads = 1;
    data.row(AdFormat::SmallBanner, Tier::Low).most_requests_per_reload = 4;
    std::string error;
    // Going through dump and parse tests the written text and not just the in-memory JSON tree.
    const std::optional<AdReportData> back =
        AdReportData::from_json(json::parse(data.to_json().dump()), error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(*back, data);
    const json out = data.to_json();
    // Each paid impression brings 2500 micros, or 0.0025 USD, which makes 2.5 USD per thousand.
    // All 8 fills of the 12 requests are at the high tier, hence a share of 1.0.
    EXPECT_DOUBLE_EQ(out["rows"][0]["ecpm"].get<double>(), 2.5);
    EXPECT_DOUBLE_EQ(out["totals"][0]["fill_share"]["high"].get<double>(), 1.0);
}

// Each case breaks one rule and expects the exact message, so rewording an error in from_json
// means changing it here too. Inconsistent input is refused and not repaired: a latency count of 2
// over buckets that sum to 1 fails.
TEST(AdReportData, FromJsonNamesThePathOfAFault) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {R"([])", "top level: expected a JSON object"},
        {R"({"rows": [{"format": "poster", "tier": "high"}]})",
         "/rows/0/format: expected an ad format name"},
        {R"({"rows": [{"format": "video", "tier": "top"}]})",
         "/rows/0/tier: expected high, medium or low"},
        {R"({"rows": [{"format": "video", "tier": "low", "fills": -1}]})",
         "/rows/0/fills: expected a whole number >= 0"},
        {R"({"rows": [{"format": "video", "tier": "low", "colour": 1}]})",
         "/rows/0/colour: unknown key"},
        {R"({"rows": [{"format": "video", "tier": "low", "latency": {"count": 2, "buckets": {"3": 1}}}]})",
         "/rows/0/latency/count: does not match the sum of the buckets"},
        {R"({"rows": [{"format": "video", "tier": "low", "latency": {"count": 1, "buckets": {"999": 1}}}]})",
         "/rows/0/latency/buckets/999: expected a bucket number 0 to 120"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(AdReportData::from_json(json::parse(c.text), error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST(AdReportData, ReloadAskingARowTwiceIsFlaggedAndJoinsTheWaterfall) {
    AdReport::reset();
    AdReport::requested(AdFormat::SmallBanner, Tier::High, "banner-h", 0);
    AdReport::answered(AdFormat::SmallBanner, Tier::High, AdCounter::NoFills, 0.5);
    {
        // Requests made while this object lives belong to one reload, so the inner braces matter:
        // they end the reload before the answers arrive. Two requests to the medium row give one
        // reload, one fan-out and a maximum of 2.
        const AdReport::ReloadScope reload;
        AdReport::requested(AdFormat::SmallBanner, Tier::Medium, "banner-m", 0.5);
        AdReport::requested(AdFormat::SmallBanner, Tier::Medium, "banner-m", 0.5);
    }
    AdReport::answered(AdFormat::SmallBanner, Tier::Medium, AdCounter::Fills, 1.0);
    AdReport::answered(AdFormat::SmallBanner, Tier::Medium, AdCounter::Fills, 1.0);
    const AdReportData data = AdReport::snapshot();
    const AdReportRow& medium = data.row(AdFormat::SmallBanner, Tier::Medium);
    EXPECT_EQ(medium.reloads, 1);
    EXPECT_EQ(medium.fanned_out_reloads, 1);
    EXPECT_EQ(medium.most_requests_per_reload, 2);
    // One game request, filled (twice) lower down: one whole waterfall, filled.
    EXPECT_EQ(data.waterfalls[size_t(AdFormat::SmallBanner)].waterfalls, 1);
    EXPECT_EQ(data.waterfalls[size_t(AdFormat::SmallBanner)].filled, 1);
    EXPECT_NE(data.table().find("reload fan-out"), std::string::npos) << data.table();
    AdReport::reset();
}

}  // namespace
}  // namespace vexo::testing
