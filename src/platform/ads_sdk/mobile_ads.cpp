#include "platform/ads_sdk/mobile_ads.h"

#include <algorithm>
#include <cassert>
#include <exception>

#include "platform/ads_sdk/banner_view.h"
#include "platform/engine/input_observer.h"

#include <fmt/format.h>

namespace vexo::ads {

namespace {
// Game times come from summed frame times; a due time may sit a rounding error above
// the frame it was meant for.
constexpr double kDueTolerance = 1e-7;
// A handler that answers every event with another one due at once would keep a
// hand-off going for ever; past this many events the rest waits for the next frame.
constexpr size_t kMaxEventsPerHandoff = 10000;
}  // namespace

MobileAds::MobileAds(Engine& engine)
    : engine_(engine),
      main_thread_(std::this_thread::get_id()),
      sdk_thread_([this] { run_sdk_thread(); }) {
    app_steps_.reserve(8);
    running_app_steps_.reserve(8);
    engine_.add_system(*this);
}

MobileAds::~MobileAds() {
    check_main_thread();
    engine_.remove_system(*this);
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_sdk_.notify_one();
    sdk_thread_.join();
}

void MobileAds::check_caller() const {
    assert((on_main_thread() || on_sdk_thread()) &&
           "ads SDK: call it from the engine's main thread or from inside an SDK callback");
}

void MobileAds::check_main_thread() const {
    assert(on_main_thread() &&
           "ads SDK: the plan, the statistics, the consents and the hand-off belong to the "
           "engine's main thread");
}

void MobileAds::initialize(std::function<void(const AdapterStatusMap&)> on_complete) {
    check_caller();
    // A second call after initialisation completes at once, as on a phone.
    const double latency = initialized_ ? 0.0 : plan_.init_latency;
    schedule(latency, [this, adapters = plan_.adapters, done = std::move(on_complete)] {
        initialized_ = true;
        if (done)
            done(adapters);
    });
}

void MobileAds::set_adapter_consent(const std::string& adapter_class_name, bool consent) {
    check_caller();
    consents_.push_back({adapter_class_name, consent});
}

const std::vector<AdapterConsent>& MobileAds::adapter_consents() const {
    check_main_thread();
    return consents_;
}

std::optional<bool> MobileAds::adapter_consent(const std::string& adapter_class_name) const {
    check_main_thread();
    for (auto it = consents_.rbegin(); it != consents_.rend(); ++it)
        if (it->class_name == adapter_class_name)
            return it->consent;
    return std::nullopt;
}

void MobileAds::post_to_main_thread(std::function<void()> step) {
    check_caller();
    engine_.main_thread_queue().post(std::move(step));
}

FillPlan& MobileAds::plan() {
    check_main_thread();
    return plan_;
}

const FillPlan& MobileAds::plan() const {
    check_main_thread();
    return plan_;
}

UnitRandom& MobileAds::unit_random(const std::string& unit_id, std::string_view purpose) {
    // A run that seeds the game again (a script's `seed`) starts the units' streams over.
    if (engine_.random().seed() != random_seed_) {
        random_.clear();
        random_seed_ = engine_.random().seed();
    }
    auto key = std::make_pair(unit_id, std::string(purpose));
    auto it = random_.find(key);
    if (it == random_.end())
        it = random_.emplace(key, UnitRandom(engine_.random().seed(), unit_id, purpose)).first;
    return it->second;
}

UnitStats MobileAds::stats(const std::string& unit_id) const {
    check_main_thread();
    auto it = stats_.find(unit_id);
    return it == stats_.end() ? UnitStats{} : it->second;
}

const std::map<std::string, UnitStats>& MobileAds::all_stats() const {
    check_main_thread();
    return stats_;
}

size_t MobileAds::pending_events() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

void MobileAds::set_player_ends_full_screen_ads(bool on) {
    check_main_thread();
    player_ends_ = on;
}

std::optional<FullScreenAdOnScreen> MobileAds::full_screen_ad_on_screen() const {
    check_main_thread();
    if (!on_screen_)
        return std::nullopt;
    FullScreenAdOnScreen shown;
    shown.format = on_screen_->format;
    shown.unit_id = on_screen_->unit_id;
    shown.seconds_on_screen = std::max(0.0, engine_.clock().unscaled_time() - on_screen_->started);
    shown.planned_seconds = on_screen_->planned;
    shown.player_decides = on_screen_->player_decides;
    return shown;
}

bool MobileAds::close_full_screen_ad() {
    check_main_thread();
    if (!on_screen_ || !on_screen_->player_decides || on_screen_->end_decided)
        return false;
    PlayerInput input(engine_.input());
    if (InputObserver* observer = input.observer())
        observer->full_screen_ad_closed();
    on_screen_->end_decided = true;
    on_screen_->schedule_end(ShowEnd::Closed);
    return true;
}

void MobileAds::end_player_show_if_watched(double real_time) {
    if (!on_screen_ || !on_screen_->player_decides || on_screen_->end_decided)
        return;
    if (real_time + kDueTolerance < on_screen_->started + on_screen_->planned)
        return;
    on_screen_->end_decided = true;
    on_screen_->schedule_end(ShowEnd::Watched);
}

std::vector<VisibleBanner> MobileAds::visible_banners() const {
    check_main_thread();
    std::vector<VisibleBanner> visible;
    for (const BannerView* banner : banners_) {
        if (!banner->is_visible())
            continue;
        visible.push_back({banner->id(), banner->unit_id(), banner->size(), banner->position(),
                           banner_rect(banner->size(), banner->position())});
    }
    return visible;
}

bool MobileAds::click_banner(uint64_t id) {
    check_main_thread();
    for (BannerView* banner : banners_) {
        if (banner->id() != id || !banner->is_visible())
            continue;
        PlayerInput input(engine_.input());
        if (InputObserver* observer = input.observer())
            observer->banner_clicked(banner->unit_id());
        banner->simulate_click();
        return true;
    }
    return false;
}

double MobileAds::now() const {
    if (!on_sdk_thread())
        return engine_.clock().unscaled_time();
    std::lock_guard lock(mutex_);
    return handoff_time_;
}

void MobileAds::schedule(double delay, std::function<void()> step) {
    check_caller();
    const bool from_callback = on_sdk_thread();
    // Read before locking: the clock is main-thread state, and the main thread is the
    // only one that runs while the SDK thread is idle.
    const double main_time = from_callback ? 0.0 : engine_.clock().unscaled_time();
    std::lock_guard lock(mutex_);
    const double now = from_callback ? handoff_time_ : main_time;
    queue_.push_back({now + std::max(0.0, delay), next_sequence_++, std::move(step)});
    std::push_heap(queue_.begin(), queue_.end(), later);
}

void MobileAds::queue_app_step(AppStep step) {
    std::lock_guard lock(mutex_);
    app_steps_.push_back(step);
}

void MobileAds::before_main_thread_queue(double real_time) {
    check_main_thread();
    // Decided before the hand-off, so that the end's events are raised in it.
    end_player_show_if_watched(real_time);
    {
        std::unique_lock lock(mutex_);
        // Waking the SDK thread for nothing would cost every idle frame a round trip.
        if (!queue_.empty() && queue_.front().due <= real_time + kDueTolerance) {
            handoff_time_ = real_time;
            handoff_requested_ = true;
            wake_sdk_.notify_one();
            handoff_done_.wait(lock, [this] { return !handoff_requested_; });
        }
        running_app_steps_.swap(app_steps_);
    }
    run_app_steps();
}

void MobileAds::run_app_steps() {
    // The hooks may call the SDK; whatever they schedule waits for the next hand-off.
    for (AppStep step : running_app_steps_) {
        if (step == AppStep::Pause) {
            engine_.set_application_paused(true);
            engine_.set_application_focus(false);
        } else {
            engine_.set_application_paused(false);
            engine_.set_application_focus(true);
        }
    }
    running_app_steps_.clear();
}

void MobileAds::run_sdk_thread() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_sdk_.wait(lock, [this] { return handoff_requested_ || stopping_; });
        if (stopping_)
            return;
        size_t raised = 0;
        while (!queue_.empty() && queue_.front().due <= handoff_time_ + kDueTolerance) {
            if (raised == kMaxEventsPerHandoff) {
                if (!warned_runaway_) {
                    warned_runaway_ = true;
                    engine_.diagnostics().warn(fmt::format(
                        "ads SDK: more than {} events due in one frame; the rest wait for the "
                        "next frame (a handler answering each event with another at once?)",
                        kMaxEventsPerHandoff));
                }
                break;
            }
            std::pop_heap(queue_.begin(), queue_.end(), later);
            std::function<void()> step = std::move(queue_.back().step);
            queue_.pop_back();
            ++raised;
            // Unlocked while game handlers run: they may call the SDK, which schedules.
            lock.unlock();
            run_step(step);
            step = nullptr;  // what the step held goes before the lock is taken again
            lock.lock();
        }
        handoff_requested_ = false;
        handoff_done_.notify_one();
    }
}

void MobileAds::run_step(std::function<void()>& step) {
    // A handler's exception would end the process on this thread; report it instead, as
    // a fault of the game's handler, and go on with the next event.
    try {
        step();
    } catch (const std::exception& e) {
        engine_.diagnostics().error(
            fmt::format("ads SDK: a handler on the SDK thread threw: {}", e.what()));
    } catch (...) {
        engine_.diagnostics().error("ads SDK: a handler on the SDK thread threw");
    }
}

}  // namespace vexo::ads
