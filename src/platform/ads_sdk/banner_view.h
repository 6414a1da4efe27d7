#pragma once

#include <cstdint>
#include <string>

#include "platform/ads_sdk/ad_event.h"
#include "platform/ads_sdk/ad_object.h"

namespace vexo::ads {

class MobileAds;

// A banner on a screen edge or corner. It is shown from creation: once loaded it is
// visible at its position unless hidden. show, hide and set_position only change that
// state and raise nothing. Every event is raised on the SDK thread.
class BannerView final : public detail::AdObject {
  public:
    BannerView(MobileAds& ads, std::string unit_id, BannerSize size, BannerPosition position);
    ~BannerView() override;

    // Each load asks again; the banner holds the answer to its latest request.
    void load(const AdRequest& request);
    void show();
    void hide();
    void set_position(BannerPosition position);
    // Pending events are dropped, the handlers are removed, the banner leaves the screen
    // and later calls do nothing.
    void destroy();
    // The player taps the visible banner: opening now, closed after the plan's on-screen
    // time. The app is not paused. Does nothing while the banner is not visible.
    void simulate_click();

    bool is_loaded() const { return loaded_ && !is_destroyed(); }
    bool is_hidden() const { return hidden_; }
    bool is_visible() const { return is_loaded() && !hidden_; }
    BannerPosition position() const { return position_; }
    BannerSize size() const { return size_; }
    // Names the banner in MobileAds::visible_banners.
    uint64_t id() const { return id_; }

    AdEvent<> on_ad_loaded;
    AdEvent<const AdError&> on_ad_failed_to_load;
    AdEvent<> on_ad_opening;
    AdEvent<> on_ad_closed;
    // The impression's revenue: once per loaded ad, when it is first visible.
    AdEvent<const AdValue&> on_paid_event;

  private:
    bool impression_due() const;
    void leave_screen();

    uint64_t id_ = 0;
    BannerSize size_;
    BannerPosition position_;
    bool loaded_ = false;
    bool hidden_ = false;
    bool impression_recorded_ = false;
    AdValue value_;
};

}  // namespace vexo::ads
