#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "ads/mediation/tier.h"

namespace vexo {

// The kinds of ad the managers serve, as the report and the scenario commands name them.
enum class AdFormat {
    Interstitial,
    Video,
    SmallBanner,
    SmallAdaptiveBanner,
    SmallSmartBanner,
    MediumBanner,
    Rewarded,
    RewardedInterstitial,
    AppOpen,
    AppOpenManager,  // the single-slot AppOpenAdManager; it counts under the high tier
};
inline constexpr int kAdFormatCount = 10;

// Every request ends in exactly one of fills, no_fills, dropped (the answer came after the
// format had moved to another tier, or its ad object was destroyed) and pending (not
// answered when the snapshot was taken).
enum class AdCounter {
    Requests,
    Fills,
    NoFills,
    Dropped,
    Pending,
    Shows,        // an ad went on screen; a banner that became visible
    FailedShows,  // a shown ad that failed to show
    Impressions,  // paid events
    Clicks,       // a player's tap on a banner
    Rewards,
};
inline constexpr int kAdCounterCount = 10;

std::string_view format_name(AdFormat format);
std::optional<AdFormat> parse_format(std::string_view name);
std::string_view counter_name(AdCounter counter);
std::optional<AdCounter> parse_counter(std::string_view name);

// Latencies in log-spaced buckets, so that reports of many runs merge into the report of
// all their samples: bucket 0 holds [0, 1 ms), bucket i > 0 holds
// [1 ms * 10^((i-1)/20), 1 ms * 10^(i/20)); the last bucket is open above.
struct LatencyHistogram {
    static constexpr int kBucketsPerDecade = 20;
    static constexpr double kFirstEdgeSeconds = 0.001;
    static constexpr int kBucketCount = 1 + 6 * kBucketsPerDecade;  // up to 1000 s

    std::array<int64_t, kBucketCount> buckets{};
    int64_t count = 0;
    double sum_seconds = 0;
    double min_seconds = 0;  // of the samples; 0 while there are none
    double max_seconds = 0;

    static int bucket_of(double seconds);
    static double upper_edge(int bucket);
    void add(double seconds);
    void merge(const LatencyHistogram& other);
    double mean() const;
    // The upper edge of the bucket that holds the p-th share of the samples, kept within
    // the smallest and largest sample: exact for a fixed latency, else within one bucket.
    double percentile(double p) const;
    bool operator==(const LatencyHistogram&) const = default;
};

// One format and tier of the report.
struct AdReportRow {
    std::array<int64_t, kAdCounterCount> counts{};
    std::map<std::string, int64_t> value_micros;  // paid value by currency code
    LatencyHistogram latency;                     // from request to answer, game seconds
    std::string unit_id;                          // the unit of the latest request
    int64_t reloads = 0;                          // reloads that asked this row at all
    int64_t fanned_out_reloads = 0;               // reloads that asked it more than once
    int64_t most_requests_per_reload = 0;

    int64_t get(AdCounter counter) const { return counts[size_t(counter)]; }
    int64_t& at(AdCounter counter) { return counts[size_t(counter)]; }
    bool empty() const;
    void merge(const AdReportRow& other);
    bool operator==(const AdReportRow&) const = default;
};

// A whole waterfall: a request the game made (not a tier's reload) and the reloads it
// caused down the tiers; filled when any of them filled.
struct WaterfallCounts {
    int64_t waterfalls = 0;
    int64_t filled = 0;
    bool operator==(const WaterfallCounts&) const = default;
};

// A plain, mergeable copy of the report: what `--ads-report` prints and
// `--ads-report-json` writes. The JSON keys are listed in docs/ads.md.
struct AdReportData {
    std::array<std::array<AdReportRow, 3>, kAdFormatCount> rows{};
    std::array<WaterfallCounts, kAdFormatCount> waterfalls{};

    const AdReportRow& row(AdFormat format, Tier tier) const {
        return rows[size_t(format)][size_t(tier)];
    }
    AdReportRow& row(AdFormat format, Tier tier) { return rows[size_t(format)][size_t(tier)]; }
    int64_t get(AdFormat format, Tier tier, AdCounter counter) const {
        return row(format, tier).get(counter);
    }
    // The three tiers of a format summed (the unit id is left empty).
    AdReportRow format_total(AdFormat format) const;

    // Sums counts, values and latency buckets.
    void merge(const AdReportData& other);
    nlohmann::json to_json() const;
    // Errors name the JSON pointer of the fault.
    static std::optional<AdReportData> from_json(const nlohmann::json& json, std::string& error);
    // For people: per format and tier, a total per format, then per-format waterfall fill
    // rates and the share of fills per tier, and the rows whose reloads fanned out.
    std::string table() const;
    // The same with the format totals only, and the waterfalls.
    std::string format_table() const;
    bool operator==(const AdReportData&) const = default;

  private:
    std::string text(bool per_tier) const;
};

// What the ad managers did, counted where they act on it. Process-wide like the rest of
// the ad state; the SDK thread and the main thread take turns at it in the hand-off.
class AdReport {
  public:
    // A load handed to the SDK at game time `now`.
    static void requested(AdFormat format, Tier tier, const std::string& unit_id, double now);
    // The answer to the oldest open request of the row: Fills, NoFills or Dropped.
    static void answered(AdFormat format, Tier tier, AdCounter outcome, double now);
    // The row's `count` oldest open requests will never be answered (their object went).
    static void abandoned(AdFormat format, Tier tier, int count);
    static void paid(AdFormat format, Tier tier, const std::string& currency_code,
                     int64_t value_micros);
    // Shows, FailedShows, Clicks, Rewards.
    static void count(AdFormat format, Tier tier, AdCounter counter);

    // While one is alive, requests come from a tier's reload and join the waterfall of
    // the latest answer; the report notes rows asked more than once by one reload.
    class ReloadScope {
      public:
        ReloadScope();
        ~ReloadScope();
        ReloadScope(const ReloadScope&) = delete;
        ReloadScope& operator=(const ReloadScope&) = delete;

      private:
        std::map<std::pair<int, int>, int64_t> outer_;
        bool outer_active_;
    };

    static int64_t get(AdFormat format, Tier tier, AdCounter counter);
    // Open requests count as pending.
    static AdReportData snapshot();
    static void reset();
    static std::string table() { return snapshot().table(); }

  private:
    struct OpenRequest {
        double started = 0;
        int64_t waterfall = 0;
    };
    struct Live {
        AdReportData data;
        std::array<std::array<std::vector<OpenRequest>, 3>, kAdFormatCount> open{};
        std::set<int64_t> unfilled_waterfalls;
        int64_t next_waterfall = 0;
        int64_t latest_answer_waterfall = -1;
        bool in_reload = false;
        std::map<std::pair<int, int>, int64_t> reload_requests;  // of the current reload
    };
    static Live& live();
    static OpenRequest take_oldest(AdFormat format, Tier tier);
};

}  // namespace vexo
