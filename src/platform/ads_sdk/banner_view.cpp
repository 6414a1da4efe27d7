/*
 * Keeps a banner's state and raises its events through callbacks queued with after(). Each load
 * takes its answer at once but applies it after the latency. The paid event is due once per loaded
 * ad, and either the load callback or show() claims it, whichever first finds the banner visible.
 */
#include "platform/ads_sdk/banner_view.h"

#include <vector>

#include "platform/ads_sdk/mobile_ads.h"

namespace vexo::ads {

using detail::EventAccess;

BannerView::BannerView(MobileAds& ads, std::string unit_id, BannerSize size,
                       BannerPosition position)
    : AdObject(ads, std::move(unit_id)),
      id_(++ads.next_banner_id_),
      size_(size),
      position_(position) {
    // The list holds a raw pointer, so the destructor must take it out again.
    ads.banners_.push_back(this);
}

BannerView::~BannerView() {
    leave_screen();
}

void BannerView::leave_screen() {
    std::vector<BannerView*>& banners = sdk().banners_;
    // Erasing an absent pointer does nothing, so destroy() and then the destructor can both come
    // here.
    std::erase(banners, this);
}

bool BannerView::impression_due() const {
    return is_visible() && !impression_recorded_ && plan_of(sdk()).paid_event != PaidEvent::Never;
}

void BannerView::load(const AdRequest& /*request*/) {
    if (is_destroyed())
        return;
    const detail::LoadAnswer answer = answer_load(sdk(), unit_id());
    // The callback lowers this count through its own copy of link before it tests self, so the
    // count balances even when the banner is gone.
    ++link()->loads_in_flight;
    after<BannerView>(answer.latency,
                      [ads = &sdk(), unit = unit_id(), link = link(), answer](BannerView* self) {
                          --link->loads_in_flight;
                          count_answer(*ads, unit, answer.filled);
                          if (!self)
                              return;
                          if (!answer.filled) {
                              // A failed reload also takes down the ad that was showing.
                              self->loaded_ = false;
                              EventAccess::raise(self->on_ad_failed_to_load, answer.error);
                              return;
                          }
                          self->loaded_ = true;
                          self->impression_recorded_ = false;
                          self->value_ = answer.value;
                          EventAccess::raise(self->on_ad_loaded);
                          // A loaded handler may have hidden or destroyed the banner.
                          if (!link->object || !self->impression_due())
                              return;
                          // Set before the event, so a handler that calls show() does not queue a
                          // second one.
                          self->impression_recorded_ = true;
                          EventAccess::raise(self->on_paid_event, self->value_);
                      });
}

void BannerView::show() {
    if (is_destroyed())
        return;
    check_caller();
    hidden_ = false;
    if (!impression_due())
        return;
    impression_recorded_ = true;
    // The value is copied now because a later load may replace value_ before the callback runs.
    after<BannerView>(0, [value = value_](BannerView* self) {
        if (self)
            EventAccess::raise(self->on_paid_event, value);
    });
}

void BannerView::hide() {
    if (is_destroyed())
        return;
    check_caller();
    hidden_ = true;
}

void BannerView::set_position(BannerPosition position) {
    if (is_destroyed())
        return;
    check_caller();
    position_ = position;
}

void BannerView::destroy() {
    if (is_destroyed())
        return;
    check_caller();
    end_life();
    loaded_ = false;
    leave_screen();
    on_ad_loaded.clear();
    on_ad_failed_to_load.clear();
    on_ad_opening.clear();
    on_ad_closed.clear();
    on_paid_event.clear();
}

void BannerView::simulate_click() {
    if (!is_visible())
        return;
    check_caller();
    after<BannerView>(0, [](BannerView* self) {
        if (self)
            EventAccess::raise(self->on_ad_opening);
    });
    // The unit's own on-screen time wins over the plan's general one.
    after<BannerView>(plan_of(sdk()).on_screen_seconds_for(unit_id()), [](BannerView* self) {
        if (self)
            EventAccess::raise(self->on_ad_closed);
    });
}

}  // namespace vexo::ads
