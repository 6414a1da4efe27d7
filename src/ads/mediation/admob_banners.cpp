#include <exception>
#include <string>

#include "ads/mediation/ad_report_hooks.h"
#include "ads/mediation/admob_ads_manager.h"
#include "ads/mediation/admob_ads_manager_impl.h"

namespace vexo {

using Ev = AdmobGAEvents;
using A = AdmobAdsManager;

// Everything that tells one banner kind from another: its members, units, lines and event
// values. The four kinds share one load, show, hide and handler path.
struct BannerKind {
    using Slot = std::shared_ptr<ads::BannerView> A::*;
    using Lines = std::string_view[3];

    AdFormat format;
    TierFlags (*flags)();
    A::Reload* next_event[3];  // the reload event a tier's failure fires; none below low
    AdLoadingStatus* status;
    bool& (*loaded)(A&);
    Slot slots[3];
    std::string AdmobId::*units[3];
    ads::BannerSize size;
    ads::BannerPosition position;
    void (A::*load)();
    bool destroy_before_create;
    bool paid_subscribed;
    bool failure_wraps_to_high;  // else a failure at low stays at low
    AdLoadingStatus failure_status;
    bool hide_current_only;

    Lines request, loaded_line, displayed, closed, no_inventory, show_call, will_display;
    std::string_view clicked;
    std::string_view not_loaded_low;  // "": a show without a low object requests nothing
    std::string_view hide;
    std::string_view error_prefix;

    Ev request_event, loaded_event, displayed_event, closed_event, no_inventory_event, show_event,
        clicked_event;

    std::shared_ptr<ads::BannerView>& slot(A& manager, Tier tier) const {
        return manager.*slots[int(tier)];
    }
};

namespace {

enum BannerEvent { kLoaded, kFailed, kOpening, kClosed, kPaid };

bool& small_loaded(A&) {
    return A::isSmallBannerLoaded;
}
bool& adaptive_loaded(A& m) {
    return m.isSmallAdaptiveBannerLoaded;
}
bool& smart_loaded(A& m) {
    return m.isSmallSmartBannerLoaded;
}
bool& medium_loaded(A&) {
    return A::isMediumBannerLoaded;
}

const BannerKind kSmallBanner{
    AdFormat::SmallBanner,
    [] {
        return TierFlags{A::SmallBanner_High_Ecpm, A::SmallBanner_Medium_Ecpm,
                         A::SmallBanner_LowEcpm};
    },
    {&A::SmallBannerMediumECPM, &A::SmallBannerLowEcpm, nullptr},
    &A::smallBannerStatus,
    small_loaded,
    {&A::SmallBanner_High_ECPM, &A::SmallBanner_Medium_ECPM, &A::SmallBanner_Low_ECPM},
    {&AdmobId::ADMOB_BANNER_AD_ID_HIGH__ECPM, &AdmobId::ADMOB_BANNER_AD_ID_MEDIUM__ECPM,
     &AdmobId::ADMOB_BANNER_AD_ID_LOW__ECPM},
    ads::BannerSize::Adaptive,
    ads::BannerPosition::Top,
    &A::LoadSmallBanner,
    false,
    false,
    true,
    AdLoadingStatus::NoInventory,
    false,
    {"Tolva >> Admob:smallBanner:LoadRequest_H_Ecpm",
     "Tolva >> Admob:smallBanner:LoadRequest_M_Ecpm",
     "Tolva >> Admob:smallBanner:LoadRequest_L_Ecpm"},
    {"Tolva >> Admob:smallBanner:Loaded_H_Ecpm", "Tolva >> Admob:smallBanner:Loaded_M_Ecpm",
     "Tolva >> Admob:smallBanner:Loaded_L_Ecpm"},
    {"Tolva >> Admob:smallBanner:Displayed_H_Ecpm", "Tolva >> Admob:smallBanner:Displayed_M_Ecpm",
     "Tolva >> Admob:smallBanner:Displayed_L_Ecpm"},
    {"Tolva >> Admob:smallBanner:Closed_H_Ecpm", "Tolva >> Admob:smallBanner:Closed_M_Ecpm",
     "Tolva >> Admob:smallBanner:Closed_L_Ecpm"},
    {"Tolva >> Admob:smallBanner:NoInventory_H_Ecpm :: ",
     "Tolva >> Admob:smallBanner:NoInventory_M_Ecpm :: ",
     "Tolva >> Admob:smallBanner:NoInventory_L_Ecpm :: "},
    {"Tolva >> Admob:smallBanner:ShowCall_H_Ecpm", "Tolva >> Admob:smallBanner:ShowCall_M_Ecpm",
     "Tolva >> Admob:smallBanner:ShowCall_L_Ecpm"},
    {"Tolva >> Admob:smallBanner:WillDisplay", "Tolva >> Admob:smallBanner:WillDisplay_M_Ecpm",
     "Tolva >> Admob:smallBanner:WillDisplay_L_Ecpm"},
    "",
    "",
    "Tolva >> Admob:smallBanner:Hide",
    "Small Banner Error: ",
    Ev::LoadSmallBanner_H_Ecpm,
    Ev::SmallBannerLoaded_H_Ecpm,
    Ev::SmallBannerDisplayed_H_Ecpm,
    Ev::SmallBannerClosed_H_Ecpm,
    Ev::SmallBannerNoInventory_H_Ecpm,
    Ev::ShowSmallBanner_H_Ecpm,
    Ev::SmallBannerClicked,
};

const BannerKind kSmallAdaptiveBanner{
    AdFormat::SmallAdaptiveBanner,
    [] {
        return TierFlags{A::smallAdaptiveBanner_High_Ecpm, A::SmallAdaptiveBanner_Medium_Ecpm,
                         A::SmallAdaptiveBanner_Low_Ecpm};
    },
    {&A::SmallAdaptivebannerMediumEcpm, &A::SmallAdaptivebannerLowEcpm, nullptr},
    &A::smallAdaptiveBannerStatus,
    adaptive_loaded,
    {&A::SmallAdaptiveBannerhighEcpm, &A::SmallAdaptiveBannerMediumEcpm,
     &A::SmallAdaptiveBannerLowEcpm},
    {&AdmobId::ADMOB_BANNER_AD_ID_HIGH__ECPM, &AdmobId::ADMOB_BANNER_AD_ID_MEDIUM__ECPM,
     &AdmobId::ADMOB_BANNER_AD_ID_LOW__ECPM},
    ads::BannerSize::Adaptive,
    ads::BannerPosition::Top,
    &A::LoadSmallAdaptiveBanner,
    true,
    true,
    false,
    AdLoadingStatus::NoInventory,
    false,
    {"Tolva >> Admob:smallAdaptiveBanner:LoadRequest_H_Ecpm",
     "Tolva >> Admob:smallAdaptiveBanner:LoadRequest_M_Ecpm",
     "Tolva >> Admob:smallAdaptiveBanner:LoadRequest_L_Ecpm"},
    {"Tolva >> Admob:smallAdaptiveBanner:Loaded_H_Ecpm",
     "Tolva >> Admob:smallAdaptiveBanner:Loaded_M_Ecpm",
     "Tolva >> Admob:smallAdaptiveBanner:Loaded_L_Ecpm"},
    // The medium tier writes no line for an opening.
    {"Tolva >> Admob:smallAdaptiveBanner:Displayed_H_Ecpm", "",
     "Tolva >> Admob:smallAdaptiveBanner:Displayed_L_Ecpm"},
    {"Tolva >> Admob:smallAdaptiveBanner:Closed", "Tolva >> Admob:smallAdaptiveBanner:Closed",
     "Tolva >> Admob:smallAdaptiveBanner:Closed"},
    {"Tolva >> Admob:smallAdaptiveBanner:NoInventory_H_Ecpm :: ",
     "Tolva >> Admob:smallAdaptiveBanner:NoInventory_M_Ecpm :: ",
     "Tolva >> Admob:smallAdaptiveBanner:NoInventory_L_Ecpm :: "},
    {"Tolva >> Admob:smallAdaptiveBanner:ShowCall_H_Ecpm",
     "Tolva >> Admob:smallAdaptiveBanner:ShowCall_M_Ecpm",
     "Tolva >> Admob:smallAdaptiveBanner:ShowCall_L_Ecpm"},
    {"Tolva >> Admob:smallAdaptiveBanner:WillDisplay_H_Ecpm",
     "Tolva >> Admob:smallAdaptiveBanner:WillDisplay_M_Ecpm",
     "Tolva >> Admob:smallAdaptiveBanner:WillDisplay_L_Ecpm"},
    "Tolva >> Admob:smallAdaptiveBanner:Clicked",
    "Tolva >> Admob:smallAdaptiveBanner:AdNotLoaded_L_Ecpm",
    "Tolva >> Admob:smallAdaptiveBanner:Hide",
    "Small Adaptive Banner Error: ",
    Ev::LoadSmallAdaptiveBanner_H_Ecpm,
    Ev::SmallAdaptiveBannerLoaded_H_Ecpm,
    Ev::SmallAdaptiveBannerDisplayed_H_Ecpm,
    Ev::SmallAdaptiveBannerClosed_H_Ecpm,
    Ev::SmallAdaptiveBannerNoInventory_H_Ecpm,
    Ev::ShowSmallAdaptiveBanner_H_Ecpm,
    Ev::SmallAdaptiveBannerClicked,
};

const BannerKind kSmallSmartBanner{
    AdFormat::SmallSmartBanner,
    [] {
        return TierFlags{A::SmallSmartBanner_High_Ecpm, A::SmallSmartBanner_Medium_Ecpm,
                         A::SmallSmartBanner_Low_Ecpm};
    },
    {&A::SmallsmartBannermediumEcpm, &A::SmallsmartBannerLowEcpm, nullptr},
    &A::smallSmartBannerStatus,
    smart_loaded,
    {&A::SmallSmartBannerHighEcpm, &A::SmallSmartBannermediumEcpm, &A::SmallSmartBannerLowEcpm},
    {&AdmobId::ADMOB_BANNER_AD_ID_HIGH__ECPM, &AdmobId::ADMOB_BANNER_AD_ID_MEDIUM__ECPM,
     &AdmobId::ADMOB_BANNER_AD_ID_LOW__ECPM},
    ads::BannerSize::Adaptive,
    ads::BannerPosition::Top,
    &A::LoadSmallSmartBanner,
    true,
    true,
    false,
    AdLoadingStatus::NoInventory,
    true,
    {"Tolva >> Admob:smallSmartBanner:LoadRequest",
     "Tolva >> Admob:smallSmartBanner:LoadRequest_M_Ecpm",
     "Tolva >> Admob:smallSmartBanner:LoadRequest_L_Ecpm"},
    {"Tolva >> Admob:smallSmartBanner:Loaded", "Tolva >> Admob:smallSmartBanner:Loaded_M_Ecpm)",
     "Tolva >> Admob:smallSmartBanner:Loaded_L_Ecpm)"},
    {"Tolva >> Admob:smallSmartBanner:Displayed",
     "Tolva >> Admob:smallSmartBanner:Displayed_M_Ecpm",
     "Tolva >> Admob:smallSmartBanner:Displayed_L_Ecpm"},
    {"Tolva >> Admob:smallSmartBanner:Closed", "Tolva >> Admob:smallSmartBanner:Closed",
     "Tolva >> Admob:smallSmartBanner:Closed"},
    {"Tolva >> Admob:smallSmartBanner:NoInventory_H_Ecpm :: ",
     "Tolva >> Admob:smallSmartBanner:NoInventory_M_Ecpm :: ",
     "Tolva >> Admob:smallSmartBanner:NoInventory_L_Ecpm :: "},
    {"Tolva >> Admob:smallSmartBanner:ShowCall_H_Ecpm",
     "Tolva >> Admob:smallSmartBanner:ShowCall_M_Ecpm",
     "Tolva >> Admob:smallSmartBanner:ShowCall_L_Ecpm"},
    {"Tolva >> Admob:smallSmartBanner:WillDisplay_H_Ecpm",
     "Tolva >> Admob:smallSmartBanner:WillDisplay_M_Ecpm",
     "Tolva >> Admob:smallSmartBanner:WillDisplay_L_Ecpm"},
    "Tolva >> Admob:smallSmartBanner:Clicked",
    "Tolva >> Admob:smallSmartBanner:AdNotLoaded",
    "Tolva >> Admob:smallSmartBanner:Hide",
    "Small Smart Banner Error: ",
    Ev::LoadSmallSmartBanner_H_Ecpm,
    Ev::SmallSmartBannerLoaded_H_Ecpm,
    Ev::SmallSmartBannerDisplayed_H_Ecpm,
    Ev::SmallSmartBannerClosed_H_Ecpm,
    Ev::SmallSmartBannerNoInventory_H_Ecpm,
    Ev::ShowSmallSmartBanner_H_Ecpm,
    Ev::SmallSmartBannerClicked,
};

const BannerKind kMediumBanner{
    AdFormat::MediumBanner,
    [] {
        return TierFlags{A::MediumBanner_High_Ecpm, A::MediumBanner_Medium_Ecpm,
                         A::MediumBanner_Low_Ecpm};
    },
    {&A::MediumbannerMediumEcpm, &A::MediumbannerLowEcpm, nullptr},
    &A::mediumBannerStatus,
    medium_loaded,
    {&A::MediumBannerHighEcpm, &A::MediumBannerMediumEcpm, &A::MediumBannerLowEcpm},
    {&AdmobId::ADMOB_MEDIUMBANNER_AD_ID_HIGH__ECPM, &AdmobId::ADMOB_MEDIUMBANNER_AD_ID_MEDIUM__ECPM,
     &AdmobId::ADMOB_MEDIUMBANNER_AD_ID_LOW__ECPM},
    ads::BannerSize::MediumRectangle,
    ads::BannerPosition::BottomLeft,
    &A::LoadMediumBanner,
    false,
    false,
    true,
    AdLoadingStatus::NotLoaded,
    false,
    {"Tolva >> Admob:mediumBanner:LoadRequest_H_Ecpm",
     "Tolva >> Admob:mediumBanner:LoadRequest_M_Ecpm",
     "Tolva >> Admob:mediumBanner:LoadRequest_L_Ecpm"},
    {"Tolva >> Admob:mediumBanner:Loaded_H_Ecpm", "Tolva >> Admob:mediumBanner:Loaded_M_Ecpm",
     "Tolva >> Admob:mediumBanner:Loaded_L_Ecpm"},
    {"Tolva >> Admob:mediumBanner:Displayed_H_Ecpm", "Tolva >> Admob:mediumBanner:Displayed_M_Ecpm",
     "Tolva >> Admob:mediumBanner:Displayed_L_Ecpm"},
    {"Tolva >> Admob:mediumBanner:Closed", "Tolva >> Admob:mediumBanner:Closed",
     "Tolva >> Admob:mediumBanner:Closed"},
    {"Tolva >> Admob:mediumBanner:NoInventory_H_Ecpm :: ",
     "Tolva >> Admob:mediumBanner:NoInventory_M_Ecpm :: ",
     "Tolva >> Admob:mediumBanner:NoInventory_L_Ecpm :: "},
    {"Tolva >> Admob:mediumBanner:ShowCall_H_Ecpm", "Tolva >> Admob:mediumBanner:ShowCall_M_Ecpm",
     "Tolva >> Admob:mediumBanner:ShowCall_L_Ecpm"},
    {"Tolva >> Admob:mediumBanner:WillDisplay_H_Ecpm",
     "Tolva >> Admob:mediumBanner:WillDisplay_M_Ecpm",
     "Tolva >> Admob:mediumBanner:WillDisplay_L_Ecpm"},
    "",
    "Tolva >> Admob:mediumBanner:AdNotLoaded",
    "Tolva >> Admob:mediumBanner:Hide",
    "Medium Banner Error: ",
    Ev::LoadMediumBanner_H_Ecpm,
    Ev::MediumBannerLoaded_H_Ecpm,
    Ev::MediumBannerDisplayed_H_Ecpm,
    Ev::MediumBannerClosed_H_Ecpm,
    Ev::MediumBannerNoInventory_H_Ecpm,
    Ev::ShowMediumBanner_H_Ecpm,
    Ev::MediumBannerClicked,
};

}  // namespace

// ---- Load ---------------------------------------------------------------------------------------

void AdmobAdsManager::load_banner(const BannerKind& kind) {
    if (!ads_allowed() || kind.loaded(*this) || *kind.status == AdLoadingStatus::Loading ||
        !isAdmobInitialized || !online())
        return;
    const std::optional<Tier> in_use = kind.flags().in_use();
    if (!in_use)
        return;
    const Tier tier = *in_use;
    log(kind.request[int(tier)]);
    raise(tiered(kind.request_event, tier));
    if (Reload* next = kind.next_event[int(tier)])
        next->subscribe(*this, kind.load);
    std::shared_ptr<ads::BannerView>& slot = kind.slot(*this, tier);
    if (slot && kind.destroy_before_create) {
        report_abandoned(slot, kind.format, tier);
        slot->destroy();
    } else if (slot)
        replaced_banners_.push_back(slot);
    const ads::BannerSize size = kind.size == ads::BannerSize::Adaptive
                                     ? ads::anchored_adaptive_banner_size(ads::kFullWidth)
                                     : kind.size;
    slot = std::make_shared<ads::BannerView>(sdk(), ADMOB_ID.*kind.units[int(tier)], size,
                                             kind.position);
    // Handlers hold the banner weakly: the slot (or the replaced list) owns it.
    const BannerKind* k = &kind;
    const std::weak_ptr<ads::BannerView> banner = slot;
    auto on = [this, k, tier, banner](int event) {
        return [life = life_, k, tier, event, banner] {
            if (AdmobAdsManager* self = life->self)
                self->post([self, k, tier, event, banner] {
                    self->banner_event(*k, tier, event, nullptr, banner);
                });
        };
    };
    slot->on_ad_loaded.add(on(kLoaded));
    slot->on_ad_failed_to_load.add([life = life_, k, tier, banner](const ads::AdError& error) {
        if (AdmobAdsManager* self = life->self)
            self->post([self, k, tier, error, banner] {
                self->banner_event(*k, tier, kFailed, &error, banner);
            });
    });
    slot->on_ad_opening.add(on(kOpening));
    slot->on_ad_closed.add(on(kClosed));
    if (kind.paid_subscribed)
        slot->on_paid_event.add([life = life_, k, tier, banner](const ads::AdValue&) {
            if (AdmobAdsManager* self = life->self)
                self->post([self, k, tier, banner] {
                    self->banner_event(*k, tier, kPaid, nullptr, banner);
                });
        });
    report_banner(*slot, kind.format, tier, banner);
    slot->load(ads::AdRequest{});
    slot->hide();
    AdReport::requested(kind.format, tier, ADMOB_ID.*kind.units[int(tier)], report_now());
}

// ---- Handler steps, on the main thread: each acts only while its tier is current ----------

void AdmobAdsManager::banner_event(const BannerKind& kind, Tier tier, int event,
                                   const ads::AdError* error,
                                   const std::weak_ptr<ads::BannerView>& banner) {
    // A replaced banner is let go once its load is answered, whatever its tier does.
    if (event == kLoaded || event == kFailed) {
        const std::shared_ptr<ads::BannerView> answered = banner.lock();
        std::erase_if(replaced_banners_, [&](const auto& kept) { return kept == answered; });
    }
    const TierFlags flags = kind.flags();
    if (!flags.is(tier)) {
        if (event == kLoaded || event == kFailed)
            AdReport::answered(kind.format, tier, AdCounter::Dropped, report_now());
        return;
    }
    Reload* next = kind.next_event[int(tier)];
    auto unsubscribe = [&] {
        if (next)
            next->unsubscribe(*this, kind.load);
    };
    switch (event) {
        case kLoaded:
            *kind.status = AdLoadingStatus::Loaded;
            log(kind.loaded_line[int(tier)]);
            raise(tiered(kind.loaded_event, tier));
            unsubscribe();
            kind.loaded(*this) = true;
            AdReport::answered(kind.format, tier, AdCounter::Fills, report_now());
            break;
        case kOpening:
            if (!kind.displayed[int(tier)].empty())
                log(kind.displayed[int(tier)]);
            raise(tiered(kind.displayed_event, tier));
            unsubscribe();
            break;
        case kClosed:
            log(kind.closed[int(tier)]);
            raise(tiered(kind.closed_event, tier));
            unsubscribe();
            break;
        case kPaid:
            log(kind.clicked);
            raise(kind.clicked_event);
            unsubscribe();
            break;
        case kFailed:
            *kind.status = kind.failure_status;
            log(std::string(kind.no_inventory[int(tier)]) + (error ? failure_text(*error) : ""));
            raise(tiered(kind.no_inventory_event, tier));
            kind.loaded(*this) = false;
            AdReport::answered(kind.format, tier, AdCounter::NoFills, report_now());
            if (tier == Tier::High) {
                flags.only(Tier::Medium);
                fire_reload(*next);
            } else if (tier == Tier::Medium) {
                flags.only(Tier::Low);
                fire_reload(*next);
            } else if (kind.failure_wraps_to_high) {
                flags.only(Tier::High);
            }
            break;
    }
}

// ---- Show and hide ------------------------------------------------------------------------------

void AdmobAdsManager::show_banner(const BannerKind& kind, ads::BannerPosition position) {
    try {
        if (!ads_allowed() || !isAdmobInitialized)
            return;
        const std::optional<Tier> in_use = kind.flags().in_use();
        if (!in_use)
            return;
        const Tier tier = *in_use;
        log(kind.show_call[int(tier)]);
        raise(tiered(kind.show_event, tier));
        std::shared_ptr<ads::BannerView>& slot = kind.slot(*this, tier);
        if (slot) {
            log(kind.will_display[int(tier)]);
            const bool was_visible = slot->is_visible();
            slot->hide();
            slot->show();
            slot->set_position(position);
            // A show call on a banner that is loading, failed or already visible shows
            // nothing new; one still loading counts when it becomes visible.
            if (!was_visible && slot->is_visible())
                AdReport::count(kind.format, tier, AdCounter::Shows);
        } else if (tier == Tier::Low && !kind.not_loaded_low.empty()) {
            log(kind.not_loaded_low);
            (this->*kind.load)();
        }
    } catch (const std::exception& e) {
        log(std::string(kind.error_prefix) + e.what());
    }
}

void AdmobAdsManager::hide_banner(const BannerKind& kind) {
    if (kind.hide_current_only) {
        const std::optional<Tier> tier = kind.flags().in_use();
        if (!tier)
            return;
        if (std::shared_ptr<ads::BannerView>& slot = kind.slot(*this, *tier)) {
            log(kind.hide);
            slot->hide();
        }
        return;
    }
    for (Tier tier : kTiers) {
        if (std::shared_ptr<ads::BannerView>& slot = kind.slot(*this, tier)) {
            log(kind.hide);
            slot->hide();
        }
    }
}

// ---- The contract's operations ---------------------------------------------------------------

void AdmobAdsManager::LoadSmallBanner() {
    load_banner(kSmallBanner);
}
void AdmobAdsManager::LoadSmallAdaptiveBanner() {
    load_banner(kSmallAdaptiveBanner);
}
void AdmobAdsManager::LoadSmallSmartBanner() {
    load_banner(kSmallSmartBanner);
}
void AdmobAdsManager::LoadMediumBanner() {
    load_banner(kMediumBanner);
}

void AdmobAdsManager::ShowSmallBanner(ads::BannerPosition position) {
    show_banner(kSmallBanner, position);
}
void AdmobAdsManager::ShowSmallAdaptiveBanner(ads::BannerPosition position) {
    show_banner(kSmallAdaptiveBanner, position);
}
void AdmobAdsManager::ShowSmallSmartBanner(ads::BannerPosition position) {
    show_banner(kSmallSmartBanner, position);
}
void AdmobAdsManager::ShowMediumBanner(ads::BannerPosition position) {
    show_banner(kMediumBanner, position);
}

void AdmobAdsManager::HideSmallBannerEvent() {
    hide_banner(kSmallBanner);
}
void AdmobAdsManager::HideSmallAdaptiveBannerEvent() {
    hide_banner(kSmallAdaptiveBanner);
}
void AdmobAdsManager::HideSmallSmartBannerEvent() {
    hide_banner(kSmallSmartBanner);
}
void AdmobAdsManager::HideMediumBannerEvent() {
    hide_banner(kMediumBanner);
}

bool AdmobAdsManager::IsSmallBannerReady() {
    return isSmallBannerLoaded;
}
bool AdmobAdsManager::IsSmallAdaptiveBannerReady() {
    return isSmallAdaptiveBannerLoaded;
}
bool AdmobAdsManager::IsSmallSmartBannerReady() {
    return isSmallSmartBannerLoaded;
}
bool AdmobAdsManager::IsMediumBannerReady() {
    return isMediumBannerLoaded;
}

}  // namespace vexo
