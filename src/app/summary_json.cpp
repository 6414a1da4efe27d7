/*
 * Turns the results of a play session into ordered JSON, whose keys stay in the order written
 * here. play_summary_json is the outer layer: it joins the status text, the autopilot's summary
 * when there is one, and the current ad report snapshot.
 */
#include "app/summary_json.h"

#include "ads/mediation/ad_report.h"
#include "app/autopilot/run_summary.h"

namespace vexo {

using Json = nlohmann::ordered_json;

Json run_summary_json(const autopilot::RunSummary& summary) {
    using autopilot::Offer;
    // Made an array explicitly, so that a run without levels gives [] and not null.
    Json levels = Json::array();
    for (const autopilot::LevelRecord& r : summary.levels()) {
        levels.push_back({{"level", r.level + 1},
                          {"mode", r.mode},
                          {"outcome", autopilot::outcome_name(r.outcome)},
                          {"kills", r.kills},
                          {"coins", r.coins},
                          {"seconds", r.seconds}});
    }
    Json offers = Json::array();
    for (int kind = 0; kind < autopilot::kOfferKinds; ++kind) {
        const autopilot::OfferTally& t = summary.offers(Offer(kind));
        // A kind of offer that never came up gets no entry, so a reader must take a missing kind
        // as zero.
        if (t.offered == 0)
            continue;
        offers.push_back({{"offer", autopilot::offer_name(Offer(kind))},
                          {"offered", t.offered},
                          {"watched", t.watched},
                          {"skipped", t.skipped},
                          {"paid", t.paid}});
    }
    // The count comes from the summary itself, so it does not depend on the local array, which is
    // moved into the result further down.
    return {{"seed", summary.seed()},
            {"levels_played", summary.levels().size()},
            {"won", summary.won()},
            {"lost", summary.lost()},
            {"unfinished", summary.unfinished()},
            {"kills", summary.kills()},
            {"coins", summary.coins()},
            {"game_seconds", summary.game_time()},
            {"fire_presses", summary.shots()},
            {"super_powers", summary.powers()},
            {"form_changes", summary.form_changes()},
            {"route", summary.route()},
            {"levels", std::move(levels)},
            {"offers", std::move(offers)}};
}

Json ad_report_json() {
    return Json(AdReport::snapshot().to_json());
}

Json play_summary_json(const std::string& status, const autopilot::RunSummary* summary) {
    // Json(nullptr) gives both branches of the conditional the same type; the key "autopilot" is
    // present either way.
    return {{"status", status},
            {"autopilot", summary ? run_summary_json(*summary) : Json(nullptr)},
            {"ads", ad_report_json()}};
}

}  // namespace vexo
