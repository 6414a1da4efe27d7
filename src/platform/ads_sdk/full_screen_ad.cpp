/*
 * Runs a full-screen ad's load and show as steps queued on the SDK's clock. A load stores its
 * answer in the object; a show uses that answer up, takes the one screen slot in MobileAds, and
 * queues opening, impression, payment and end. Steps due at the same time run in the order they
 * were queued, so the order of the calls here is the order of the events. Counts and screen
 * changes happen even when the object is gone; its events do not.
 */
#include "platform/ads_sdk/full_screen_ad.h"

#include "platform/ads_sdk/mobile_ads.h"

namespace vexo::ads::detail {

void FullScreenAd::take_ad(const LoadAnswer& answer) {
    loaded_ = true;
    reward_ = answer.reward;
    value_ = answer.value;
}

void FullScreenAd::load_into_self() {
    if (is_destroyed())
        return;
    // Drawn at the call, so a plan changed during the latency does not alter this request.
    const LoadAnswer answer = answer_load(sdk(), unit_id());
    ++link()->loads_in_flight;
    after<FullScreenAd>(answer.latency, [ads = &sdk(), unit = unit_id(), link = link(),
                                         answer](FullScreenAd* self) {
        --link->loads_in_flight;
        count_answer(*ads, unit, answer.filled);
        if (!self)
            return;
        // The object holds the answer to its latest request.
        if (answer.filled) {
            self->take_ad(answer);
            self->raise_loaded();
        } else {
            // A failed reload also drops an ad that an earlier load left unshown.
            self->loaded_ = false;
            self->raise_failed_to_load(answer.error);
        }
    });
}

// A reference would not copy less: the deferred call keeps a copy of its own.
// NOLINTNEXTLINE(performance-unnecessary-value-param)
void FullScreenAd::fail_show(AdError error) {
    // Even with no delay the failure goes through the queue, so the handler never runs inside
    // show().
    after<FullScreenAd>(0, [ads = &sdk(), unit = unit_id(), error](FullScreenAd* self) {
        ++stats_of(*ads, unit).show_failures;
        if (self)
            self->raise_failed_to_show(error);
    });
}

// Copies all it needs at show time, as the end may come after the object is gone or loaded again.
// For a watched rewarded ad with PaidEvent::AtEnd and a delay of 5, reward, payment and close all
// fall due at 5 seconds, in that order.
FullScreenAd::EndScheduler FullScreenAd::end_scheduler(RewardCallback on_reward) const {
    return [ads = &sdk(), link = link(), unit = unit_id(), paid = plan_of(sdk()).paid_event,
            value = value_, reward = reward_, pays = pays_reward(),
            on_reward = std::move(on_reward)](ShowEnd end, double delay) {
        if (end == ShowEnd::Watched && pays) {
            after_for<FullScreenAd>(*ads, link, delay,
                                    [ads, unit, reward, on_reward](FullScreenAd* self) {
                                        ++stats_of(*ads, unit).rewards;
                                        if (self)
                                            self->raise_reward(reward, on_reward);
                                    });
        }
        if (paid == PaidEvent::AtEnd) {
            after_for<FullScreenAd>(*ads, link, delay, [value](FullScreenAd* self) {
                if (self)
                    self->raise_paid(value);
            });
        }
        after_for<FullScreenAd>(*ads, link, delay, [ads](FullScreenAd* self) {
            // The screen is free before anyone hears of the end, so a handler of the end
            // event may show the next ad at once.
            ads->on_screen_.reset();
            ads->queue_app_step(MobileAds::AppStep::Resume);
            if (self)
                self->raise_closed();
        });
    };
}

void FullScreenAd::show_full_screen(RewardCallback on_reward) {
    if (is_destroyed())
        return;
    check_caller();
    MobileAds& ads = sdk();
    if (!loaded_)
        return fail_show({AdError::kAdNotReady, "The ad is not ready to be shown."});
    // Both refusals come before the ad is used up, so an ad refused because the screen is taken
    // stays loaded.
    if (ads.on_screen_)
        return fail_show({AdError::kFullScreenAdShowing, "Another full-screen ad is showing."});
    loaded_ = false;
    // The draw is made even if a queued end decides, so queued ends do not shift the unit's later
    // draws.
    const ShowEnd end =
        ads.plan_.take_next_end(unit_id(), ads.unit_random(unit_id(), "show").uniform());
    if (end == ShowEnd::Failed)
        return fail_show({AdError::kShowFailed, "The ad failed to show."});

    const PaidEvent paid = ads.plan_.paid_event;
    const double on_screen = ads.plan_.on_screen_seconds_for(unit_id());
    EndScheduler schedule_end = end_scheduler(std::move(on_reward));
    ads.on_screen_ = MobileAds::ShowOnScreen{};
    MobileAds::ShowOnScreen& shown = *ads.on_screen_;
    shown.format = format_name();
    shown.unit_id = unit_id();
    shown.started = ads.now();
    shown.planned = on_screen;
    shown.player_decides = ads.player_ends_;

    // The screen is taken (and the app paused) even if the object is destroyed meanwhile:
    // only its events are dropped.
    after<FullScreenAd>(0, [sdk = &ads, unit = unit_id()](FullScreenAd* self) {
        ++stats_of(*sdk, unit).shows;
        sdk->queue_app_step(MobileAds::AppStep::Pause);
        if (self)
            self->raise_opened();
    });
    after<FullScreenAd>(0, [](FullScreenAd* self) {
        if (self)
            self->raise_impression();
    });
    if (paid == PaidEvent::AtShow) {
        after<FullScreenAd>(0, [value = value_](FullScreenAd* self) {
            if (self)
                self->raise_paid(value);
        });
    }
    if (shown.player_decides) {
        // MobileAds calls this when the player closes the ad or the planned time runs out. The end
        // is queued behind the opening steps above, and it resets the slot only after this
        // function has returned.
        shown.schedule_end = [schedule_end = std::move(schedule_end)](ShowEnd player_end) {
            schedule_end(player_end, 0);
        };
    } else {
        schedule_end(end, on_screen);
    }
}

}  // namespace vexo::ads::detail
