#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/ads_sdk/ad_types.h"
#include "platform/ads_sdk/banner_layout.h"
#include "platform/ads_sdk/fill_plan.h"
#include "platform/ads_sdk/unit_random.h"
#include "platform/engine/engine.h"

namespace vexo::ads {

class BannerView;

namespace detail {
class AdObject;
class FullScreenAd;
}  // namespace detail

// What the SDK did for one ad unit. Requests count when the load call is made; every
// other count when the SDK raises the matching event, whether or not the ad object still
// listens.
struct UnitStats {
    int requests = 0;
    int fills = 0;
    int no_fills = 0;
    int shows = 0;          // full-screen ads that went on screen
    int show_failures = 0;  // failed-to-show events
    int rewards = 0;        // rewards earned
    bool operator==(const UnitStats&) const = default;
};

// The full-screen ad on screen, as a front-end shows it to the player.
struct FullScreenAdOnScreen {
    std::string format;  // "interstitial", "rewarded", "rewarded_interstitial" or "app_open"
    std::string unit_id;
    double seconds_on_screen = 0;  // game seconds since the show was accepted
    double planned_seconds = 0;    // the plan's time on screen for this show
    // The player ends it (close_full_screen_ad, or waiting out the planned time); otherwise
    // the plan does.
    bool player_decides = false;
    bool operator==(const FullScreenAdOnScreen&) const = default;
};

// A loaded, unhidden banner, as a front-end draws it.
struct VisibleBanner {
    uint64_t id = 0;  // for click_banner; stays the banner's for its life
    std::string unit_id;
    BannerSize size = BannerSize::Banner;
    BannerPosition position = BannerPosition::Top;
    CanvasRect rect;  // on the reference canvas
    bool operator==(const VisibleBanner&) const = default;
};

struct AdapterConsent {
    std::string class_name;
    bool consent = false;
    bool operator==(const AdapterConsent&) const = default;
};

// The simulated phone ads SDK, one per engine: engine.service<MobileAds>().
//
// Threads. The SDK has a worker thread of its own and raises every event there. That
// thread runs only inside the per-frame hand-off: before the engine drains its
// main-thread queue, the main thread hands over the game time and waits until every
// event due by then has been raised, in (due time, order of scheduling) order. So
// the two threads never run at once, and the mutex and condition variable of the
// hand-off order every access either side makes (plain game fields included).
//
// Calls (loads, shows, initialize, ...) come from the main thread, scheduled against
// the engine's game time, or from inside an SDK callback, scheduled against the
// hand-off's time: an event due at once is raised in the same hand-off, after those
// already due. At time scale 0 game time stands still and nothing new comes due.
class MobileAds final : public EngineSystem {
  public:
    explicit MobileAds(Engine& engine);
    ~MobileAds() override;  // joins the SDK thread; events not yet raised are dropped
    MobileAds(const MobileAds&) = delete;
    MobileAds& operator=(const MobileAds&) = delete;

    // `on_complete` runs on the SDK thread after the plan's initialisation latency, with
    // the plan's adapter map.
    void initialize(std::function<void(const AdapterStatusMap&)> on_complete);
    bool initialized() const { return initialized_; }

    void set_adapter_consent(const std::string& adapter_class_name, bool consent);
    // Every consent call in order (main thread).
    const std::vector<AdapterConsent>& adapter_consents() const;
    // The last consent sent to the adapter, if any (main thread).
    std::optional<bool> adapter_consent(const std::string& adapter_class_name) const;

    // The SDK's main-thread queue: `step` runs in the engine's next drain of its
    // main-thread queue (this frame's when posted from an SDK callback).
    void post_to_main_thread(std::function<void()> step);

    // The scripted network (main thread, between frames or in game code).
    FillPlan& plan();
    const FillPlan& plan() const;

    bool on_sdk_thread() const { return std::this_thread::get_id() == sdk_thread_.get_id(); }
    bool on_main_thread() const { return std::this_thread::get_id() == main_thread_; }

    // Statistics per ad unit (main thread).
    UnitStats stats(const std::string& unit_id) const;
    const std::map<std::string, UnitStats>& all_stats() const;

    // A full-screen ad has been accepted for showing and has not ended yet.
    bool full_screen_ad_showing() const { return on_screen_.has_value(); }
    // Events scheduled and not yet raised.
    size_t pending_events() const;

    Engine& engine() { return engine_; }

    // What a front-end needs to show ads to a person (main thread, between frames).
    //
    // With the player deciding, a shown full-screen ad stays on screen until the player
    // closes it (its end is then Closed) or its planned time on screen runs out (Watched:
    // rewarded kinds pay). Either way it raises the very events, in the very order, of
    // the plan's ending of that name, one frame later at most. The plan's queued ends
    // still decide whether a show fails; its Watched and Closed are not used. Off by
    // default: the plan decides. A show keeps the mode it started in.
    void set_player_ends_full_screen_ads(bool on);
    bool player_ends_full_screen_ads() const { return player_ends_; }
    // From the accepted show until its end event has been raised.
    std::optional<FullScreenAdOnScreen> full_screen_ad_on_screen() const;
    // The player closes the ad on screen early. False (and nothing happens) when no ad is
    // on screen, the plan decides its end, or its end is already on its way.
    bool close_full_screen_ad();
    // In creation order, which is also the order to draw them in.
    std::vector<VisibleBanner> visible_banners() const;
    // The player taps the banner: what BannerView::simulate_click does. False when no
    // visible banner has the id.
    bool click_banner(uint64_t id);

    // The hand-off (engine frame loop, main thread). Afterwards the app pause and resume
    // that full-screen ads cause reach the engine, before its main-thread queue drains.
    void before_main_thread_queue(double real_time) override;

  private:
    friend class detail::AdObject;
    friend class detail::FullScreenAd;
    friend class BannerView;

    enum class AppStep : uint8_t { Pause, Resume };
    struct Scheduled {
        double due;
        uint64_t sequence;
        std::function<void()> step;
    };
    static bool later(const Scheduled& a, const Scheduled& b) {
        return a.due != b.due ? a.due > b.due : a.sequence > b.sequence;
    }

    void check_caller() const;
    void check_main_thread() const;
    void schedule(double delay, std::function<void()> step);
    // The time a step scheduled now counts its delay from: unscaled seconds, since the ad
    // network and an ad on screen do not stop when the game sets its time scale to 0.
    double now() const;
    void end_player_show_if_watched(double real_time);
    UnitStats& unit_stats(const std::string& unit_id) { return stats_[unit_id]; }
    // The unit's stream for one purpose ("load", "show"), made from the run's seed when
    // first asked.
    UnitRandom& unit_random(const std::string& unit_id, std::string_view purpose);
    void queue_app_step(AppStep step);
    void run_app_steps();
    void run_sdk_thread();
    void run_step(std::function<void()>& step);

    Engine& engine_;
    const std::thread::id main_thread_;

    // Touched by whichever thread has its turn; the hand-off orders the turns.
    FillPlan plan_;
    std::map<std::string, UnitStats> stats_;
    std::map<std::pair<std::string, std::string>, UnitRandom> random_;
    uint64_t random_seed_ = 0;  // the run's seed the streams were made from
    std::vector<AdapterConsent> consents_;
    bool initialized_ = false;
    // The accepted full-screen show until its end event; it holds the screen.
    struct ShowOnScreen {
        std::string format;
        std::string unit_id;
        double started = 0;
        double planned = 0;
        bool player_decides = false;
        bool end_decided = false;
        std::function<void(ShowEnd)> schedule_end;  // at once, on the ad's behalf
    };
    std::optional<ShowOnScreen> on_screen_;
    bool player_ends_ = false;
    std::vector<BannerView*> banners_;  // alive and not destroyed, in creation order
    uint64_t next_banner_id_ = 0;

    // Shared by both threads at once, under the mutex.
    mutable std::mutex mutex_;
    std::condition_variable wake_sdk_;
    std::condition_variable handoff_done_;
    std::vector<Scheduled> queue_;  // a min-heap by (due, sequence)
    uint64_t next_sequence_ = 0;
    double handoff_time_ = 0;
    bool handoff_requested_ = false;
    bool stopping_ = false;
    std::vector<AppStep> app_steps_;
    std::vector<AppStep> running_app_steps_;
    bool warned_runaway_ = false;

    std::thread sdk_thread_;  // last: it starts once everything above exists
};

}  // namespace vexo::ads
