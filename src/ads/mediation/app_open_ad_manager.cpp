/*
 * Keeps one app-open ad in a slot, loading and showing it on the app's focus and pause events. A
 * focus change calls LoadAd, which picks a unit and asks the SDK; the answer arrives in
 * load_result, which fills the slot and stamps the time. A pause or resume calls
 * ShowAdIfAvailable, which binds the handlers once per ad and shows it. The dismiss and failure
 * handlers empty the slot, and a later focus change fills it again. SDK callbacks reach the
 * manager through a shared Life record, whose pointer is cleared when the manager goes away.
 */
#include "ads/mediation/app_open_ad_manager.h"

#include <fmt/format.h>

#include <algorithm>

#include "ads/mediation/ad_report.h"
#include "ads/mediation/ad_report_hooks.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"

namespace vexo {

namespace {
constexpr double kLifetimeHours = 4.0;
constexpr int kUnitsDrawnFrom = 3;
}  // namespace

void AppOpenAdManager::describe(TypeBuilder<AppOpenAdManager>& t) {
    using M = AppOpenAdManager;
    t.name("AppOpenAdManager")
        .field("loadTime", &M::loadTime)
        .field("isShowingAd", &M::isShowingAd)
        .field("ADs_Test", &M::ADs_Test)
        .field("ID_Test", &M::ID_Test)
        .field("ID", &M::ID)
        .field("xXx", &M::xXx)
        .field("AD_UNIT_ID", &M::AD_UNIT_ID)
        .method("LoadAd", &M::LoadAd)
        .method("ShowAdIfAvailable", &M::ShowAdIfAvailable)
        .method("chk", &M::chk);
}

AppOpenAdManager::AppOpenAdManager() : life_(std::make_shared<Life>(Life{this})) {}

AppOpenAdManager::~AppOpenAdManager() {
    life_->self = nullptr;
}

AppOpenAdManager& AppOpenAdManager::Instance(Engine& engine) {
    if (AppOpenAdManager* existing = instance.get())
        return *existing;
    // A manager made here has no units and test mode off, so LoadAd requests nothing until its
    // fields are filled. Its object is kept across scene loads because the stored ad has to
    // outlast the scene it was loaded in.
    GameObject& holder = engine.world().create_object("AppOpenAdManager");
    engine.world().keep_across_scene_loads(holder);
    AppOpenAdManager& created = holder.add_component<AppOpenAdManager>();
    instance = &created;
    return created;
}

void AppOpenAdManager::on_application_focus(bool) {
    LoadAd();
}

void AppOpenAdManager::on_application_pause(bool) {
    ShowAdIfAvailable();
}

void AppOpenAdManager::on_destroy() {
    // Pending SDK callbacks share ownership of the record, so it can outlive the component; with
    // the pointer cleared, a late answer does nothing.
    life_->self = nullptr;
}

bool AppOpenAdManager::IsAdAvailable() const {
    if (!ad)
        return false;
    // The clock counts seconds, hence the division. An ad loaded at 1000 is still available at
    // 15399 and no longer at 15400, exactly four hours on; LoadAd then requests a new one.
    return (engine().clock().utc_now() - loadTime) / 3600.0 < kLifetimeHours;
}

void AppOpenAdManager::chk() {
    if (ADs_Test) {
        AD_UNIT_ID = ID_Test;
        return;
    }
    // Scene data should give three units; with fewer, draw among those there are.
    const int count = std::min<int>(kUnitsDrawnFrom, int(ID.size()));
    if (count == 0) {
        AD_UNIT_ID.clear();
        return;
    }
    // The draw indexes ID directly, so it has to stay below count: five units give count 3 and an
    // index from 0 to 2, two units give 0 or 1.
    xXx = engine().random().range(0, count);
    AD_UNIT_ID = ID[size_t(xXx)];
}

void AppOpenAdManager::LoadAd() {
    if (IsAdAvailable())
        return;
    chk();
    if (!ADs_Test && ID.empty())
        return;  // no unit to ask
    if (!sdk_)
        sdk_ = &engine().service<ads::MobileAds>();
    // No test for a load under way: each success replaces the stored ad.
    ads::AppOpenAd::load(
        *sdk_, AD_UNIT_ID, ads::ScreenOrientation::LandscapeLeft, ads::AdRequest{},
        [life = life_](std::shared_ptr<ads::AppOpenAd> loaded, const ads::AdError* error) {
            if (AppOpenAdManager* self = life->self)
                self->load_result(std::move(loaded), error);
        });
    AdReport::requested(AdFormat::AppOpenManager, Tier::High, AD_UNIT_ID,
                        engine().clock().unscaled_time());
}

void AppOpenAdManager::load_result(std::shared_ptr<ads::AppOpenAd> loaded,
                                   const ads::AdError* error) {
    if (error || !loaded) {
        // A failure leaves the slot and loadTime as they were, and nothing retries here; the next
        // focus change does.
        engine().log().log(fmt::format("Failed to load the ad. (reason: {})",
                                       error ? error->get_message() : std::string()));
        AdReport::answered(AdFormat::AppOpenManager, Tier::High, AdCounter::NoFills,
                           engine().clock().unscaled_time());
        return;
    }
    ad = nullptr;
    ad = std::move(loaded);
    report_full_screen_ad(*ad, AdFormat::AppOpenManager, Tier::High);
    // The new ad carries none of this manager's handlers yet, so the next show has to bind them.
    ad_bound_ = false;
    loadTime = engine().clock().utc_now();
    AdReport::answered(AdFormat::AppOpenManager, Tier::High, AdCounter::Fills,
                       engine().clock().unscaled_time());
}

void AppOpenAdManager::ShowAdIfAvailable() {
    if (!IsAdAvailable() || isShowingAd)
        return;
    // One set of handlers per ad, however often it is asked to show.
    if (!ad_bound_) {
        ad_bound_ = true;
        // Wraps a member function so that it is called through the life record, never through a
        // captured this that might dangle.
        auto guard = [life = life_](auto handler) {
            return [life, handler](auto&&... args) {
                if (AppOpenAdManager* self = life->self)
                    (self->*handler)(args...);
            };
        };
        using M = AppOpenAdManager;
        ad->on_ad_did_dismiss_full_screen_content.add(
            guard(&M::HandleAdDidDismissFullScreenContent));
        ad->on_ad_failed_to_present_full_screen_content.add(
            guard(&M::HandleAdFailedToPresentFullScreenContent));
        ad->on_ad_did_present_full_screen_content.add(
            guard(&M::HandleAdDidPresentFullScreenContent));
        ad->on_ad_did_record_impression.add(guard(&M::HandleAdDidRecordImpression));
        ad->on_paid_event.add(guard(&M::HandlePaidEvent));
    }
    ad->show();
}

void AppOpenAdManager::HandleAdDidDismissFullScreenContent() {
    engine().log().log("Closed app open ad");
    // With the slot empty, IsAdAvailable fails, so the next focus change loads a replacement.
    ad = nullptr;
    isShowingAd = false;
}

void AppOpenAdManager::HandleAdFailedToPresentFullScreenContent(const ads::AdError& error) {
    engine().log().log(fmt::format("Failed to present the ad (reason: {})", error.get_message()));
    ad = nullptr;
}

void AppOpenAdManager::HandleAdDidPresentFullScreenContent() {
    engine().log().log("Displayed app open ad");
    isShowingAd = true;
}

void AppOpenAdManager::HandleAdDidRecordImpression() {
    engine().log().log("Recorded ad impression");
}

void AppOpenAdManager::HandlePaidEvent(const ads::AdValue& value) {
    engine().log().log(fmt::format("Received paid event. (currency: {}, value: {}",
                                   value.currency_code, value.value_micros));
}

}  // namespace vexo
