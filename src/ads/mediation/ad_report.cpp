/*
 * Keeps a running count of what became of ad requests, by format and tier, and turns the counts
 * into JSON and text tables. The static AdReport calls record events into one shared `Live` state:
 * a request is queued as open, and its answer takes the oldest open one to get its latency and
 * waterfall. `snapshot` copies that state into an AdReportData, which can be merged with others,
 * written with `to_json`, read back with `from_json` or printed. An answer has to be recorded
 * before the reload it causes, because requests inside a ReloadScope join the waterfall of the
 * latest answer.
 */
#include "ads/mediation/ad_report.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace vexo {

namespace {

// This table and the two below are indexed by the enum's integer value, so their order must follow
// AdFormat and AdCounter. Swapping two entries would still compile but would show counts under the
// wrong name and read reports into the wrong row.
constexpr std::string_view kFormatNames[kAdFormatCount] = {
    "interstitial",       "video",           "small_banner", "small_adaptive_banner",
    "small_smart_banner", "medium_banner",   "rewarded",     "rewarded_interstitial",
    "app_open",           "app_open_manager"};
// The words of `expect ads FORMAT TIER COUNTER N`.
constexpr std::string_view kCounterNames[kAdCounterCount] = {
    "requests", "fills",        "nofills",     "dropped", "pending",
    "shows",    "failed_shows", "impressions", "clicks",  "rewards"};
// The same counters as JSON keys.
constexpr std::string_view kCounterKeys[kAdCounterCount] = {
    "requests", "fills",        "no_fills",    "dropped", "pending",
    "shows",    "failed_shows", "impressions", "clicks",  "rewards"};

using Json = nlohmann::json;

double ratio(int64_t part, int64_t whole) {
    // A whole of zero gives 0 rather than a division by zero, so rates in the JSON stay finite
    // numbers.
    return whole > 0 ? double(part) / double(whole) : 0.0;
}

int64_t total_value(const AdReportRow& row) {
    int64_t sum = 0;
    for (const auto& [currency, micros] : row.value_micros)
        sum += micros;
    return sum;
}

// Paid value per 1000 impressions, in currency units.
double ecpm(const AdReportRow& row) {
    const int64_t impressions = row.get(AdCounter::Impressions);
    // Example: 2,500,000 micros over 500 impressions is 2.5 units, 0.005 per impression, so 5.0
    // per thousand.
    return impressions > 0 ? double(total_value(row)) / 1e6 / double(impressions) * 1000.0 : 0.0;
}

}  // namespace

std::string_view format_name(AdFormat format) {
    return kFormatNames[int(format)];
}

std::optional<AdFormat> parse_format(std::string_view name) {
    // The search is exact and case-sensitive; an unknown name gives nullopt, which ReportReader
    // turns into an error.
    for (int i = 0; i < kAdFormatCount; ++i)
        if (kFormatNames[i] == name)
            return AdFormat(i);
    return std::nullopt;
}

std::string_view counter_name(AdCounter counter) {
    return kCounterNames[int(counter)];
}

std::optional<AdCounter> parse_counter(std::string_view name) {
    // Either spelling is accepted, so both "nofills" and "no_fills" give NoFills.
    for (int i = 0; i < kAdCounterCount; ++i)
        if (kCounterNames[i] == name || kCounterKeys[i] == name)
            return AdCounter(i);
    return std::nullopt;
}

// ---- LatencyHistogram ------------------------------------------------------------------------

int LatencyHistogram::bucket_of(double seconds) {
    // Written as a negated comparison so that NaN also lands in bucket 0, along with everything
    // below the first edge, and never reaches the logarithm.
    if (!(seconds >= kFirstEdgeSeconds))
        return 0;
    // Bucket 1 starts at the first edge and each decade is split into kBucketsPerDecade equal
    // steps on a log scale. A value ten times the first edge is exactly one decade up, so it goes
    // to bucket 1 + kBucketsPerDecade.
    const double decades = std::log10(seconds / kFirstEdgeSeconds);
    // The small addend keeps a value that sits on an edge in the bucket above it when the
    // logarithm comes out a hair under a whole step.
    const int bucket = 1 + int(std::floor(decades * kBucketsPerDecade + 1e-9));
    // The last bucket has no upper limit: it takes every longer time as well.
    return std::min(bucket, kBucketCount - 1);
}

double LatencyHistogram::upper_edge(int bucket) {
    // The inverse of `bucket_of`: bucket 0 ends at the first edge, and bucket kBucketsPerDecade
    // ends at ten times that. Changing the scale in one means changing it in the other, and bucket
    // counts in saved reports would then mean different times.
    return kFirstEdgeSeconds * std::pow(10.0, double(bucket) / kBucketsPerDecade);
}

void LatencyHistogram::add(double seconds) {
    // Negative times count as 0, and so does NaN, because std::max keeps its first argument when
    // the comparison is false.
    seconds = std::max(0.0, seconds);
    ++buckets[size_t(bucket_of(seconds))];
    // While `count` is 0 the minimum and maximum hold no sample yet, so the first one replaces
    // them. `count` must therefore go up after these two lines.
    min_seconds = count == 0 ? seconds : std::min(min_seconds, seconds);
    max_seconds = count == 0 ? seconds : std::max(max_seconds, seconds);
    ++count;
    sum_seconds += seconds;
}

void LatencyHistogram::merge(const LatencyHistogram& other) {
    // An empty histogram has no real minimum; merging it would pull this one's minimum towards a
    // time nobody measured.
    if (other.count == 0)
        return;
    for (size_t i = 0; i < buckets.size(); ++i)
        buckets[i] += other.buckets[i];
    min_seconds = count == 0 ? other.min_seconds : std::min(min_seconds, other.min_seconds);
    max_seconds = count == 0 ? other.max_seconds : std::max(max_seconds, other.max_seconds);
    count += other.count;
    sum_seconds += other.sum_seconds;
}

double LatencyHistogram::mean() const {
    return count > 0 ? sum_seconds / double(count) : 0.0;
}

double LatencyHistogram::percentile(double p) const {
    if (count == 0)
        return 0;
    // Nearest rank: with 10 samples and p = 0.95, 9.5 rounds up to 10, so the bucket holding the
    // 10th smallest sample is the answer.
    const double wanted = std::ceil(std::clamp(p, 0.0, 1.0) * double(count));
    int64_t seen = 0;
    for (int i = 0; i < kBucketCount; ++i) {
        seen += buckets[size_t(i)];
        // `seen > 0` matters for p = 0, where `wanted` is 0 and an empty first bucket would
        // otherwise match. The result is the bucket's upper edge, so it is an estimate; clamping
        // it to the measured range makes a histogram with a single sample return that sample
        // exactly.
        if (double(seen) >= wanted && seen > 0)
            return std::clamp(upper_edge(i), min_seconds, max_seconds);
    }
    // Reached when the buckets add up to less than `count`, as in a report whose latency was read
    // without a "buckets" object.
    return max_seconds;
}

// ---- AdReportRow and AdReportData -------------------------------------------------------------

bool AdReportRow::empty() const {
    // Looks at the counters alone; `to_json` and `text` leave out rows for which this holds.
    return std::all_of(counts.begin(), counts.end(), [](int64_t n) { return n == 0; });
}

void AdReportRow::merge(const AdReportRow& other) {
    for (size_t i = 0; i < counts.size(); ++i)
        counts[i] += other.counts[i];
    for (const auto& [currency, micros] : other.value_micros)
        value_micros[currency] += micros;
    latency.merge(other.latency);
    // The first known unit id wins; a later, different one is dropped.
    if (unit_id.empty())
        unit_id = other.unit_id;
    reloads += other.reloads;
    fanned_out_reloads += other.fanned_out_reloads;
    // A peak and not a sum, so it takes the larger of the two.
    most_requests_per_reload = std::max(most_requests_per_reload, other.most_requests_per_reload);
}

AdReportRow AdReportData::format_total(AdFormat format) const {
    AdReportRow total;
    for (Tier tier : kTiers)
        total.merge(row(format, tier));
    // The total spans several tiers, so the id picked up from the first of them would mislead.
    total.unit_id.clear();
    return total;
}

void AdReportData::merge(const AdReportData& other) {
    for (int f = 0; f < kAdFormatCount; ++f) {
        for (Tier tier : kTiers)
            row(AdFormat(f), tier).merge(other.row(AdFormat(f), tier));
        waterfalls[size_t(f)].waterfalls += other.waterfalls[size_t(f)].waterfalls;
        waterfalls[size_t(f)].filled += other.waterfalls[size_t(f)].filled;
    }
}

namespace {

Json latency_json(const LatencyHistogram& latency) {
    Json buckets = Json::object();
    // Only buckets in use are written, keyed by their number as text; the reader leaves an absent
    // bucket at zero.
    for (int i = 0; i < LatencyHistogram::kBucketCount; ++i)
        if (latency.buckets[size_t(i)] > 0)
            buckets[std::to_string(i)] = latency.buckets[size_t(i)];
    return {{"count", latency.count},
            {"sum_seconds", latency.sum_seconds},
            {"min_seconds", latency.min_seconds},
            {"max_seconds", latency.max_seconds},
            {"buckets", std::move(buckets)}};
}

// The row's counters and the figures that follow from them; from_json reads the counters
// and skips the figures.
Json row_json(const AdReportRow& row) {
    Json out = Json::object();
    for (int c = 0; c < kAdCounterCount; ++c)
        out[std::string(kCounterKeys[c])] = row.counts[size_t(c)];
    out["value_micros"] = row.value_micros;
    out["latency"] = latency_json(row.latency);
    out["reloads"] = row.reloads;
    out["fanned_out_reloads"] = row.fanned_out_reloads;
    out["most_requests_per_reload"] = row.most_requests_per_reload;
    out["fill_rate"] = ratio(row.get(AdCounter::Fills), row.get(AdCounter::Requests));
    out["show_rate"] = ratio(row.get(AdCounter::Shows), row.get(AdCounter::Fills));
    out["ecpm"] = ecpm(row);
    out["latency_mean_seconds"] = row.latency.mean();
    out["latency_p95_seconds"] = row.latency.percentile(0.95);
    return out;
}

// Each figure that `row_json` derives must be listed here, or ReportReader would refuse the
// program's own reports for an unknown key.
constexpr std::string_view kDerivedKeys[] = {"fill_rate", "show_rate", "ecpm",
                                             "latency_mean_seconds", "latency_p95_seconds"};

// Walks the JSON from the top and stops at the first problem. Each step returns false after
// writing `error_`, and its caller passes that straight up. The data may be partly filled by then,
// so it must not be used after a failure.
class ReportReader {
  public:
    explicit ReportReader(std::string& error) : error_(error) {}

    bool read(const Json& root, AdReportData& data) {
        const Json::json_pointer top;
        if (!root.is_object())
            return fail(top, "expected a JSON object");
        // "rows" is required and "waterfalls" is optional. Other top-level keys, such as the
        // "totals" that `to_json` writes, are not looked at, since totals follow from the rows.
        if (!root.contains("rows") || !root["rows"].is_array())
            return fail(top / "rows", "expected a list of rows");
        const Json& rows = root["rows"];
        for (size_t i = 0; i < rows.size(); ++i)
            if (!row(rows[i], top / "rows" / i, data))
                return false;
        if (root.contains("waterfalls")) {
            const Json& list = root["waterfalls"];
            if (!list.is_array())
                return fail(top / "waterfalls", "expected a list");
            for (size_t i = 0; i < list.size(); ++i)
                if (!waterfall(list[i], top / "waterfalls" / i, data))
                    return false;
        }
        return true;
    }

  private:
    bool fail(const Json::json_pointer& at, const std::string& problem) {
        // The path is a JSON pointer, so a bad tier in the first row reads "/rows/0/tier: expected
        // high, medium or low".
        error_ = (at.empty() ? std::string("top level") : at.to_string()) + ": " + problem;
        return false;
    }
    bool count(const Json& object, const Json::json_pointer& at, std::string_view key,
               int64_t& out) {
        // A missing key is not an error and leaves `out` as it was, which is zero for a fresh row.
        // The test also has to come first because operator[] on a const object needs the key to
        // exist.
        if (!object.contains(key))
            return true;
        const Json& value = object[std::string(key)];
        // A number written as 3.0 is refused, as it is not stored as an integer. An unsigned value
        // too big for int64_t turns negative in the conversion and fails the second test.
        if (!value.is_number_integer() || value.get<int64_t>() < 0)
            return fail(at / std::string(key), "expected a whole number >= 0");
        out = value.get<int64_t>();
        return true;
    }
    bool number(const Json& object, const Json::json_pointer& at, std::string_view key,
                double& out) {
        if (!object.contains(key))
            return true;
        const Json& value = object[std::string(key)];
        // The negated comparison refuses NaN as well as negative numbers.
        if (!value.is_number() || !(value.get<double>() >= 0))
            return fail(at / std::string(key), "expected a number >= 0");
        out = value.get<double>();
        return true;
    }
    bool format_of(const Json& object, const Json::json_pointer& at, AdFormat& out) {
        const std::optional<AdFormat> format =
            object.contains("format") && object["format"].is_string()
                ? parse_format(object["format"].get<std::string>())
                : std::nullopt;
        if (!format)
            return fail(at / "format", "expected an ad format name");
        out = *format;
        return true;
    }

    bool row(const Json& value, const Json::json_pointer& at, AdReportData& data) {
        if (!value.is_object())
            return fail(at, "expected an object");
        AdFormat format{};
        if (!format_of(value, at, format))
            return false;
        const std::optional<Tier> tier = value.contains("tier") && value["tier"].is_string()
                                             ? tier_from_name(value["tier"].get<std::string>())
                                             : std::nullopt;
        if (!tier)
            return fail(at / "tier", "expected high, medium or low");
        AdReportRow row;
        // Unknown keys are refused because a misspelt counter would otherwise pass as missing and
        // be read as zero.
        for (const auto& [key, item] : value.items()) {
            const bool known = key == "format" || key == "tier" || key == "unit_id" ||
                               key == "value_micros" || key == "latency" || key == "reloads" ||
                               key == "fanned_out_reloads" || key == "most_requests_per_reload" ||
                               std::find(std::begin(kCounterKeys), std::end(kCounterKeys), key) !=
                                   std::end(kCounterKeys) ||
                               std::find(std::begin(kDerivedKeys), std::end(kDerivedKeys), key) !=
                                   std::end(kDerivedKeys);
            if (!known)
                return fail(at / key, "unknown key");
        }
        for (int c = 0; c < kAdCounterCount; ++c)
            if (!count(value, at, kCounterKeys[c], row.counts[size_t(c)]))
                return false;
        if (!count(value, at, "reloads", row.reloads) ||
            !count(value, at, "fanned_out_reloads", row.fanned_out_reloads) ||
            !count(value, at, "most_requests_per_reload", row.most_requests_per_reload))
            return false;
        if (value.contains("unit_id")) {
            if (!value["unit_id"].is_string())
                return fail(at / "unit_id", "expected a text");
            row.unit_id = value["unit_id"].get<std::string>();
        }
        if (value.contains("value_micros")) {
            const Json& values = value["value_micros"];
            if (!values.is_object())
                return fail(at / "value_micros", "expected an object of currency: micros");
            for (const auto& [currency, micros] : values.items()) {
                int64_t amount = 0;
                if (!count(values, at / "value_micros", currency, amount))
                    return false;
                row.value_micros[currency] = amount;
            }
        }
        if (value.contains("latency") && !latency(value["latency"], at / "latency", row.latency))
            return false;
        // Merged and not assigned, so two rows for the same format and tier add up.
        data.row(format, *tier).merge(row);
        return true;
    }

    bool latency(const Json& value, const Json::json_pointer& at, LatencyHistogram& out) {
        if (!value.is_object())
            return fail(at, "expected an object");
        if (!count(value, at, "count", out.count) ||
            !number(value, at, "sum_seconds", out.sum_seconds) ||
            !number(value, at, "min_seconds", out.min_seconds) ||
            !number(value, at, "max_seconds", out.max_seconds))
            return false;
        // Without buckets the summary figures stand alone, and no check against `count` is made.
        if (!value.contains("buckets"))
            return true;
        const Json& buckets = value["buckets"];
        if (!buckets.is_object())
            return fail(at / "buckets", "expected an object of bucket: count");
        int64_t in_buckets = 0;
        for (const auto& [key, item] : buckets.items()) {
            size_t used = 0;
            int index = -1;
            // stoi throws on text that does not start with a number and on one too large for an
            // int; `index` then stays -1 and is refused below. Comparing `used` with the key's
            // length refuses trailing text such as "3x".
            try {
                index = std::stoi(key, &used);
            } catch (const std::exception&) {
            }
            if (used != key.size() || index < 0 || index >= LatencyHistogram::kBucketCount)
                return fail(at / "buckets" / key, fmt::format("expected a bucket number 0 to {}",
                                                              LatencyHistogram::kBucketCount - 1));
            if (!count(buckets, at / "buckets", key, out.buckets[size_t(index)]))
                return false;
            in_buckets += out.buckets[size_t(index)];
        }
        // `percentile` finds its rank by adding up buckets until it reaches a share of `count`, so
        // the two must agree.
        if (in_buckets != out.count)
            return fail(at / "count", "does not match the sum of the buckets");
        return true;
    }

    bool waterfall(const Json& value, const Json::json_pointer& at, AdReportData& data) {
        if (!value.is_object())
            return fail(at, "expected an object");
        AdFormat format{};
        if (!format_of(value, at, format))
            return false;
        WaterfallCounts counts;
        if (!count(value, at, "waterfalls", counts.waterfalls) ||
            !count(value, at, "filled", counts.filled))
            return false;
        // Repeated entries for a format add up, as rows do.
        data.waterfalls[size_t(format)].waterfalls += counts.waterfalls;
        data.waterfalls[size_t(format)].filled += counts.filled;
        return true;
    }

    std::string& error_;
};

std::string percent(int64_t part, int64_t whole) {
    // A dash means there was nothing to take a share of, which "0.0%" would hide. One of three
    // gives "33.3%".
    return whole > 0 ? fmt::format("{:.1f}%", 100.0 * ratio(part, whole)) : std::string("-");
}

std::string money(const AdReportRow& row) {
    if (row.value_micros.empty())
        return "-";
    std::string out;
    // Currencies are listed side by side with " + " between them; 1,250,000 micros of EUR shows as
    // "1.2500 EUR".
    for (const auto& [currency, micros] : row.value_micros)
        out += fmt::format("{}{:.4f} {}", out.empty() ? "" : " + ", double(micros) / 1e6, currency);
    return out;
}

std::string milliseconds(double seconds, bool any) {
    // `any` tells a measured time of 0 from no measurement at all, which shows as a dash.
    return any ? fmt::format("{:.0f}", seconds * 1000.0) : std::string("-");
}

std::string table_line(std::string_view format, std::string_view tier, const AdReportRow& r) {
    const bool timed = r.latency.count > 0;
    // The column widths must match those of the heading line in `AdReportData::text`, or the table
    // goes out of line.
    return fmt::format(
        "{:<22} {:<6} {:>8} {:>6} {:>7} {:>8} {:>7} {:>7} {:>6} {:>6} {:>7} {:>6} {:>6} {:>7} "
        "{:>16} {:>7} {:>6} {:>6}  {}\n",
        format, tier, r.get(AdCounter::Requests), r.get(AdCounter::Fills),
        percent(r.get(AdCounter::Fills), r.get(AdCounter::Requests)), r.get(AdCounter::NoFills),
        r.get(AdCounter::Dropped), r.get(AdCounter::Pending), r.get(AdCounter::Shows),
        r.get(AdCounter::FailedShows), percent(r.get(AdCounter::Shows), r.get(AdCounter::Fills)),
        r.get(AdCounter::Impressions), r.get(AdCounter::Clicks), r.get(AdCounter::Rewards),
        money(r),
        r.get(AdCounter::Impressions) > 0 ? fmt::format("{:.2f}", ecpm(r)) : std::string("-"),
        milliseconds(r.latency.mean(), timed), milliseconds(r.latency.percentile(0.95), timed),
        r.unit_id);
}

}  // namespace

Json AdReportData::to_json() const {
    Json out_rows = Json::array();
    Json totals = Json::array();
    Json out_waterfalls = Json::array();
    for (int f = 0; f < kAdFormatCount; ++f) {
        const AdFormat format = AdFormat(f);
        bool any = false;
        for (Tier tier : kTiers) {
            const AdReportRow& r = row(format, tier);
            if (r.empty())
                continue;
            any = true;
            Json line = {
                {"format", format_name(format)}, {"tier", tier_name(tier)}, {"unit_id", r.unit_id}};
            line.update(row_json(r));
            out_rows.push_back(std::move(line));
        }
        const WaterfallCounts& w = waterfalls[size_t(f)];
        // A format is kept if it has a row with counts or a waterfall, so a total can appear here
        // without any row of its own.
        if (!any && w.waterfalls == 0)
            continue;
        Json total = {{"format", format_name(format)}};
        total.update(row_json(format_total(format)));
        Json shares = Json::object();
        // Shares are of the format's own fills: 6 high, 3 medium and 1 low give 0.6, 0.3 and 0.1.
        // With no fills each share is 0.
        const int64_t fills = format_total(format).get(AdCounter::Fills);
        for (Tier tier : kTiers)
            shares[std::string(tier_name(tier))] =
                ratio(row(format, tier).get(AdCounter::Fills), fills);
        total["fill_share"] = std::move(shares);
        totals.push_back(std::move(total));
        out_waterfalls.push_back({{"format", format_name(format)},
                                  {"waterfalls", w.waterfalls},
                                  {"filled", w.filled},
                                  {"fill_rate", ratio(w.filled, w.waterfalls)}});
    }
    return {{"rows", std::move(out_rows)},
            {"totals", std::move(totals)},
            {"waterfalls", std::move(out_waterfalls)}};
}

std::optional<AdReportData> AdReportData::from_json(const Json& json, std::string& error) {
    AdReportData data;
    // Whatever was read before a failure is thrown away with `data`; the caller gets the error
    // text and no partial report.
    if (!ReportReader(error).read(json, data))
        return std::nullopt;
    return data;
}

std::string AdReportData::table() const {
    return text(true);
}

std::string AdReportData::format_table() const {
    return text(false);
}

std::string AdReportData::text(bool per_tier) const {
    std::string out = fmt::format(
        "{:<22} {:<6} {:>8} {:>6} {:>7} {:>8} {:>7} {:>7} {:>6} {:>6} {:>7} {:>6} {:>6} {:>7} "
        "{:>16} {:>7} {:>6} {:>6}  {}\n",
        "format", "tier", "requests", "fills", "fill%", "no-fills", "dropped", "pending", "shows",
        "failed", "show%", "impr", "clicks", "rewards", "paid", "eCPM", "lat ms", "p95 ms", "unit");
    // These two sections are gathered in the same pass as the table and appended after it.
    std::string waterfall_lines;
    std::string fan_out_lines;
    bool any = false;
    for (int f = 0; f < kAdFormatCount; ++f) {
        const AdFormat format = AdFormat(f);
        // This format is printed as having no tiers: a dash in the tier column and no split of
        // fills by tier.
        const bool single = format == AdFormat::AppOpenManager;
        int rows_shown = 0;
        for (Tier tier : kTiers) {
            const AdReportRow& r = row(format, tier);
            if (r.empty())
                continue;
            ++rows_shown;
            if (per_tier)
                out += table_line(kFormatNames[f], single ? "-" : tier_name(tier), r);
            if (r.fanned_out_reloads > 0)
                fan_out_lines += fmt::format(
                    "  {} {} ({}): {} of {} reloads asked more than once, at most {} requests\n",
                    kFormatNames[f], tier_name(tier), r.unit_id, r.fanned_out_reloads, r.reloads,
                    r.most_requests_per_reload);
        }
        if (rows_shown == 0)
            continue;
        any = true;
        const AdReportRow total = format_total(format);
        // With one tier in use the total would repeat the line just printed, so the per-tier table
        // leaves it out. The per-format table prints no tier lines and so needs it each time.
        if (rows_shown > 1 || !per_tier)
            out += table_line(kFormatNames[f], per_tier ? "all" : "-", total);
        const WaterfallCounts& w = waterfalls[size_t(f)];
        const int64_t fills = total.get(AdCounter::Fills);
        waterfall_lines +=
            fmt::format("  {:<22} {:>6} waterfalls, {:>6} filled ({:>6})", kFormatNames[f],
                        w.waterfalls, w.filled, percent(w.filled, w.waterfalls));
        if (!single)
            waterfall_lines +=
                fmt::format("; fills by tier high {} medium {} low {}",
                            percent(row(format, Tier::High).get(AdCounter::Fills), fills),
                            percent(row(format, Tier::Medium).get(AdCounter::Fills), fills),
                            percent(row(format, Tier::Low).get(AdCounter::Fills), fills));
        waterfall_lines += "\n";
    }
    if (!any)
        return out + "no ad was requested\n";
    out += "\nwhole waterfalls (a game request filled at any tier):\n" + waterfall_lines;
    if (!fan_out_lines.empty())
        out += "\nreload fan-out (one reload asked a row more than once):\n" + fan_out_lines;
    return out;
}

// ---- AdReport ----------------------------------------------------------------------------------

AdReport::Live& AdReport::live() {
    // Created on first use and shared by every static call. No lock is taken here, so calls must
    // not overlap on different threads.
    static Live state;
    return state;
}

void AdReport::requested(AdFormat format, Tier tier, const std::string& unit_id, double now) {
    Live& s = live();
    AdReportRow& row = s.data.row(format, tier);
    ++row.at(AdCounter::Requests);
    row.unit_id = unit_id;
    // Starts out in the waterfall of the latest answer. Example: a High request opens waterfall 5
    // and gets no fill; the Medium request made in the reload joins 5, and its fill marks 5 as
    // filled. That is two requests but one waterfall, filled once.
    OpenRequest request{now, s.latest_answer_waterfall};
    if (s.in_reload) {
        ++s.reload_requests[{int(format), int(tier)}];
    }
    // Outside a reload, the game is asking anew, so a new waterfall begins. The same happens in a
    // reload with no waterfall to continue, as after an answer that matched no open request.
    if (!s.in_reload || request.waterfall < 0) {
        request.waterfall = s.next_waterfall++;
        ++s.data.waterfalls[size_t(format)].waterfalls;
        s.unfilled_waterfalls.insert(request.waterfall);
    }
    s.open[size_t(format)][size_t(tier)].push_back(request);
}

AdReport::OpenRequest AdReport::take_oldest(AdFormat format, Tier tier) {
    std::vector<OpenRequest>& open = live().open[size_t(format)][size_t(tier)];
    // Answers carry no request id, so they are matched first in, first out within a format and
    // tier. The -1 pair tells the caller that nothing was open.
    if (open.empty())
        return {-1, -1};
    const OpenRequest oldest = open.front();
    open.erase(open.begin());
    return oldest;
}

void AdReport::answered(AdFormat format, Tier tier, AdCounter outcome, double now) {
    Live& s = live();
    AdReportRow& row = s.data.row(format, tier);
    ++row.at(outcome);
    const OpenRequest request = take_oldest(format, tier);
    // Set even when the request was not found: -1 then makes the next reload start a waterfall of
    // its own instead of joining an unrelated one.
    s.latest_answer_waterfall = request.waterfall;
    // An answer without an open request, for instance one arriving after `reset`, still counts as
    // an outcome but has no start time to measure from.
    if (request.started >= 0)
        row.latency.add(now - request.started);
    // Erasing succeeds once per waterfall, so a second fill in the same one, possible when a
    // reload asks more than once, does not raise `filled` again.
    if (outcome == AdCounter::Fills && s.unfilled_waterfalls.erase(request.waterfall) > 0)
        ++s.data.waterfalls[size_t(format)].filled;
}

void AdReport::abandoned(AdFormat format, Tier tier, int count) {
    for (int i = 0; i < count; ++i) {
        // Checked before counting, so a `count` larger than the queue records only as many drops
        // as there were open requests. Dropped requests add no latency and leave the latest
        // answer's waterfall alone.
        if (live().open[size_t(format)][size_t(tier)].empty())
            return;
        take_oldest(format, tier);
        ++live().data.row(format, tier).at(AdCounter::Dropped);
    }
}

void AdReport::paid(AdFormat format, Tier tier, const std::string& currency_code,
                    int64_t value_micros) {
    AdReportRow& row = live().data.row(format, tier);
    // The paid event is what counts an impression here, so calling `count` with Impressions for
    // the same showing would count it twice.
    ++row.at(AdCounter::Impressions);
    row.value_micros[currency_code] += value_micros;
}

void AdReport::count(AdFormat format, Tier tier, AdCounter counter) {
    ++live().data.row(format, tier).at(counter);
}

// Scopes can nest: the outer scope's tally is set aside and put back by the destructor. The clear
// is needed because a moved-from map is not guaranteed to be empty.
AdReport::ReloadScope::ReloadScope()
    : outer_(std::move(live().reload_requests)), outer_active_(live().in_reload) {
    live().reload_requests.clear();
    live().in_reload = true;
}

// Books the scope's tally onto the rows it asked. Three requests to one row add 1 to `reloads`, 1
// to `fanned_out_reloads`, and raise the peak to at least 3. Requests made in an inner scope are
// booked there and not again in the outer one.
AdReport::ReloadScope::~ReloadScope() {
    Live& s = live();
    for (const auto& [at, requests] : s.reload_requests) {
        AdReportRow& row = s.data.row(AdFormat(at.first), Tier(at.second));
        ++row.reloads;
        if (requests > 1)
            ++row.fanned_out_reloads;
        row.most_requests_per_reload = std::max(row.most_requests_per_reload, requests);
    }
    s.reload_requests = std::move(outer_);
    s.in_reload = outer_active_;
}

int64_t AdReport::get(AdFormat format, Tier tier, AdCounter counter) {
    // Pending is not kept as a running counter; it is the length of the open queue, which
    // `requested` grows and `take_oldest` shrinks.
    if (counter == AdCounter::Pending)
        return int64_t(live().open[size_t(format)][size_t(tier)].size());
    return live().data.get(format, tier, counter);
}

AdReportData AdReport::snapshot() {
    AdReportData data = live().data;
    // The copy needs the queue lengths filled in, because the live rows do not hold Pending and
    // the queues themselves are not part of the data.
    for (int f = 0; f < kAdFormatCount; ++f)
        for (Tier tier : kTiers)
            data.row(AdFormat(f), tier).at(AdCounter::Pending) =
                int64_t(live().open[size_t(f)][size_t(tier)].size());
    return data;
}

void AdReport::reset() {
    // Drops open requests and waterfall tracking along with the counts, so nothing from before can
    // add latency or a fill to the new report.
    live() = Live{};
}

}  // namespace vexo
