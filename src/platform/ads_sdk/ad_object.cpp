/*
 * Gives the ad kinds their shared lifetime handling and the simulated network's answers. The
 * constructor points a shared link at the object and the destructor cuts it, so steps still
 * scheduled find null. The static helpers reach the scheduler, plan and unit statistics inside
 * MobileAds.
 */
#include "platform/ads_sdk/ad_object.h"

#include "platform/ads_sdk/mobile_ads.h"
#include "platform/ads_sdk/unit_random.h"

namespace vexo::ads::detail {

AdObject::AdObject(MobileAds& ads, std::string unit_id)
    : ads_(ads), unit_id_(std::move(unit_id)), link_(std::make_shared<AdLink>()) {
    ads_.check_caller();
    link_->object = this;
}

AdObject::~AdObject() {
    end_life();
}

void AdObject::check_caller() const {
    ads_.check_caller();
}

void AdObject::schedule(MobileAds& ads, double delay, std::function<void()> step) {
    ads.schedule(delay, std::move(step));
}

LoadAnswer AdObject::answer_load(MobileAds& ads, const std::string& unit_id) {
    ads.check_caller();
    UnitStats& stats = ads.unit_stats(unit_id);
    // Counted before the rule is applied, so numbering starts at 1: with no_fill_every = 3,
    // requests 3, 6 and 9 go unfilled.
    ++stats.requests;
    const FillPlan& plan = ads.plan_;
    const UnitRule& rule = plan.rule_for(unit_id);
    const LoadDraws draws = LoadDraws::take(ads.unit_random(unit_id, "load"));
    LoadAnswer answer;
    answer.filled = rule.fill &&
                    !(rule.no_fill_every > 0 && stats.requests % rule.no_fill_every == 0) &&
                    draws_fill(rule, draws);
    answer.error = {rule.code, rule.message};
    answer.latency = draw_latency(rule, draws);
    answer.reward = rule.reward;
    answer.value = {plan.currency_code, draw_value_micros(rule, draws), AdValue::kEstimated};
    // Checked last so that being offline overrides a fill and replaces the rule's error.
    if (!ads.engine_.device().online() || plan.offline_at(ads.now())) {
        answer.filled = false;
        answer.error = {AdError::kNetworkError, "Network error."};
    }
    return answer;
}

UnitStats& AdObject::stats_of(MobileAds& ads, const std::string& unit_id) {
    return ads.unit_stats(unit_id);
}

void AdObject::count_answer(MobileAds& ads, const std::string& unit_id, bool filled) {
    // Requests are counted separately in answer_load, so they can exceed fills plus no_fills.
    UnitStats& stats = ads.unit_stats(unit_id);
    ++(filled ? stats.fills : stats.no_fills);
}

const FillPlan& AdObject::plan_of(const MobileAds& ads) {
    return ads.plan_;
}

}  // namespace vexo::ads::detail
