/*
 * Gives the ad tests an engine with its ads SDK, a wrapper that drives five kinds of ad through
 * the same calls, and one journal in which everything that happens lands in order. A test makes an
 * ad, loads or shows it, steps frames and compares the journal with the expected entries. The
 * wrapper's handlers capture its address and write through a reference to the journal, so the
 * journal must outlive the handlers' use and the wrapper must stay in place while answers can
 * still arrive.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "platform/ads_sdk/ads_sdk.h"
#include "platform/engine/engine.h"

namespace vexo::ads::testing {

// Writes the app's pause and focus hooks into a journal shared with the ad handlers.
class PauseProbe : public Reflected<PauseProbe> {
  public:
    static void describe(TypeBuilder<PauseProbe>& t) { t.name("AdsPauseProbe"); }
    void on_application_pause(bool paused) override {
        journal->push_back(paused ? "app.pause" : "app.resume");
    }
    void on_application_focus(bool focused) override {
        journal->push_back(focused ? "app.focus" : "app.blur");
    }
    // Must be set before the first hook runs, since the hooks use it without a check.
    // watch_app_pause() sets it before the frame that starts the probe.
    std::vector<std::string>* journal = nullptr;
};

enum class Kind { Interstitial, Rewarded, RewardedInterstitial, AppOpen, Banner };

inline std::string kind_name(Kind kind) {
    switch (kind) {
        case Kind::Interstitial:
            return "Interstitial";
        case Kind::Rewarded:
            return "Rewarded";
        case Kind::RewardedInterstitial:
            return "RewardedInterstitial";
        case Kind::AppOpen:
            return "AppOpen";
        case Kind::Banner:
            return "Banner";
    }
    // Reached only by a value outside the enumerators, since every named kind returns above.
    return "?";
}

// One ad of any kind behind one face. Its events go to the journal under common names:
// "loaded", "failed_to_load: TEXT", "opening" (opening or presented), "impression",
// "paid MICROS", "reward TYPE AMOUNT", "closed" (closed or dismissed), "failed_to_show: TEXT".
class AnyAd {
  public:
    // Interstitial, rewarded and banner ads exist from the start, so their handlers are attached
    // here, before any load. The other two kinds have no object yet and get their handlers in
    // take().
    AnyAd(MobileAds& ads, Kind kind, std::string unit, std::vector<std::string>& journal)
        : ads_(ads), kind_(kind), unit_(std::move(unit)), journal_(journal) {
        switch (kind_) {
            case Kind::Interstitial:
                interstitial_ = std::make_unique<InterstitialAd>(ads_, unit_);
                listen_loads(*interstitial_);
                listen_show(*interstitial_, interstitial_->on_ad_opening,
                            interstitial_->on_ad_closed, interstitial_->on_ad_failed_to_show);
                break;
            case Kind::Rewarded:
                rewarded_ = std::make_unique<RewardedAd>(ads_, unit_);
                listen_loads(*rewarded_);
                listen_show(*rewarded_, rewarded_->on_ad_opening, rewarded_->on_ad_closed,
                            rewarded_->on_ad_failed_to_show);
                // A rewarded ad reports its reward through an event, while a rewarded interstitial
                // takes a callback in show(). Both write the same "reward TYPE AMOUNT" entry.
                rewarded_->on_user_earned_reward.add([this](const Reward& r) {
                    note(fmt::format("reward {} {}", r.type, r.amount));
                });
                break;
            case Kind::Banner:
                banner_ = std::make_unique<BannerView>(ads_, unit_, BannerSize::Adaptive,
                                                       BannerPosition::Top);
                listen_loads(*banner_);
                // For a banner only load results and paid events are journaled. A test that wants
                // its opening and closing must add those handlers itself.
                banner_->on_paid_event.add(
                    [this](const AdValue& v) { note(fmt::format("paid {}", v.value_micros)); });
                break;
            case Kind::RewardedInterstitial:
            case Kind::AppOpen:
                break;  // the SDK hands the object over when loaded
        }
    }

    // Three kinds load into the object they already have. The other two call a static load whose
    // callback delivers a new object, and that callback captures this wrapper, which must still
    // exist when the answer comes.
    void load() {
        switch (kind_) {
            case Kind::Interstitial:
                interstitial_->load(AdRequest{});
                break;
            case Kind::Rewarded:
                rewarded_->load(AdRequest{});
                break;
            case Kind::Banner:
                banner_->load(AdRequest{});
                break;
            case Kind::RewardedInterstitial:
                RewardedInterstitialAd::load(
                    ads_, unit_, AdRequest{},
                    [this](std::shared_ptr<RewardedInterstitialAd> ad, const AdError* error) {
                        take(std::move(ad), error, rewarded_interstitial_);
                    });
                break;
            case Kind::AppOpen:
                AppOpenAd::load(ads_, unit_, AdRequest{},
                                [this](std::shared_ptr<AppOpenAd> ad, const AdError* error) {
                                    take(std::move(ad), error, app_open_);
                                });
                break;
        }
    }

    // The two kinds handed over by the SDK have no object until a load succeeds, so for them this
    // must follow a "loaded" entry. The other kinds may be shown before loading, as their object
    // exists from construction.
    void show() {
        switch (kind_) {
            case Kind::Interstitial:
                interstitial_->show();
                break;
            case Kind::Rewarded:
                rewarded_->show();
                break;
            case Kind::RewardedInterstitial:
                rewarded_interstitial_->show([this](const Reward& r) {
                    note(fmt::format("reward {} {}", r.type, r.amount));
                });
                break;
            case Kind::AppOpen:
                app_open_->show();
                break;
            case Kind::Banner:
                banner_->show();
                break;
        }
    }

    // Before the hand-over, the pointer of a rewarded interstitial or app-open ad is null, which
    // counts as not loaded.
    bool is_loaded() const {
        switch (kind_) {
            case Kind::Interstitial:
                return interstitial_->is_loaded();
            case Kind::Rewarded:
                return rewarded_->is_loaded();
            case Kind::RewardedInterstitial:
                return rewarded_interstitial_ && rewarded_interstitial_->is_loaded();
            case Kind::AppOpen:
                return app_open_ && app_open_->is_loaded();
            case Kind::Banner:
                return banner_->is_loaded();
        }
        return false;
    }

    // Ends the ad but keeps the object, so a test can still call it afterwards. release() is the
    // one that gives the object up. For the handed-over kinds it does nothing when no ad has
    // arrived.
    void destroy() {
        switch (kind_) {
            case Kind::Interstitial:
                interstitial_->destroy();
                break;
            case Kind::Rewarded:
                rewarded_->destroy();
                break;
            case Kind::RewardedInterstitial:
                if (rewarded_interstitial_)
                    rewarded_interstitial_->destroy();
                break;
            case Kind::AppOpen:
                if (app_open_)
                    app_open_->destroy();
                break;
            case Kind::Banner:
                banner_->destroy();
                break;
        }
    }

    // Lets go of the object itself, as a game dropping its last reference.
    void release() {
        // Only the pointer of this ad's kind can be set, so the other resets have no effect. For
        // the two shared kinds just this reference goes: a copy obtained from
        // rewarded_interstitial() or app_open() keeps the ad alive.
        interstitial_.reset();
        rewarded_.reset();
        rewarded_interstitial_.reset();
        app_open_.reset();
        banner_.reset();
    }

    // These three references are valid only for the matching kind and only until release(). The
    // shared accessors below return null instead when there is no ad.
    InterstitialAd& interstitial() { return *interstitial_; }
    RewardedAd& rewarded() { return *rewarded_; }
    BannerView& banner() { return *banner_; }
    std::shared_ptr<RewardedInterstitialAd> rewarded_interstitial() {
        return rewarded_interstitial_;
    }
    std::shared_ptr<AppOpenAd> app_open() { return app_open_; }

  private:
    void note(std::string entry) { journal_.push_back(std::move(entry)); }

    // Used only for the kinds whose object exists before loading; the handed-over kinds learn the
    // result in take().
    template <class Ad>
    void listen_loads(Ad& ad) {
        ad.on_ad_loaded.add([this] { note("loaded"); });
        ad.on_ad_failed_to_load.add(
            [this](const AdError& e) { note("failed_to_load: " + e.text()); });
    }
    // The opening, closed and failed events are passed in because their names differ between
    // kinds, such as on_ad_closed and on_ad_did_dismiss_full_screen_content. The impression and
    // paid events share one name and are read from the ad itself.
    template <class Ad>
    void listen_show(Ad& ad, AdEvent<>& opening, AdEvent<>& closed,
                     AdEvent<const AdError&>& failed) {
        opening.add([this] { note("opening"); });
        ad.on_ad_did_record_impression.add([this] { note("impression"); });
        ad.on_paid_event.add(
            [this](const AdValue& v) { note(fmt::format("paid {}", v.value_micros)); });
        failed.add([this](const AdError& e) { note("failed_to_show: " + e.text()); });
        closed.add([this] { note("closed"); });
    }
    // Receives the answer of a static load. A non-null error means failure and leaves the slot as
    // it was, so an ad from an earlier load stays available.
    template <class Ad>
    void take(std::shared_ptr<Ad> ad, const AdError* error, std::shared_ptr<Ad>& slot) {
        if (error) {
            note("failed_to_load: " + error->text());
            return;
        }
        // A second successful load replaces the earlier ad here and drops this wrapper's reference
        // to it. Each new object needs its own show handlers, which is why they are attached on
        // every hand-over.
        slot = std::move(ad);
        note("loaded");
        listen_show(*slot, slot->on_ad_did_present_full_screen_content,
                    slot->on_ad_did_dismiss_full_screen_content,
                    slot->on_ad_failed_to_present_full_screen_content);
    }

    MobileAds& ads_;
    Kind kind_;
    std::string unit_;
    std::vector<std::string>& journal_;
    // At most one of these five is set, chosen by kind_: the unique ones in the constructor, the
    // shared ones when a load succeeds.
    std::unique_ptr<InterstitialAd> interstitial_;
    std::unique_ptr<RewardedAd> rewarded_;
    std::unique_ptr<BannerView> banner_;
    std::shared_ptr<RewardedInterstitialAd> rewarded_interstitial_;
    std::shared_ptr<AppOpenAd> app_open_;
};

// An engine with its ads SDK and a journal that the ad handlers (on the SDK thread) and
// the app hooks (on the main thread) both write; the hand-off orders their turns.
class AdsTest : public ::testing::Test {
  protected:
    AdsTest() : ads(engine.service<MobileAds>()) { engine.diagnostics().quiet = true; }

    // A started behaviour that journals the app's pause and focus hooks.
    void watch_app_pause() {
        auto& probe = engine.world().create_object("PauseProbe").add_component<PauseProbe>();
        probe.journal = &journal;
        engine.step_frame();  // hooks reach started behaviours only
    }
    // All ads of a test write to the same journal. The default unit name matters to tests that set
    // up the fill plan or read the statistics for "unit".
    std::unique_ptr<AnyAd> make(Kind kind, std::string unit = "unit") {
        return std::make_unique<AnyAd>(ads, kind, std::move(unit), journal);
    }
    // Frames run until `done` holds, at most `limit`; returns how many ran.
    template <class Done>
    int frames_until(Done done, int limit = 1000) {
        // The condition is tested before the first frame, so one that already holds returns 0, and
        // one that comes true during the third frame returns 3. A result equal to limit can mean
        // that it never held, so the caller has to check the condition as well.
        int frames = 0;
        while (!done() && frames < limit) {
            engine.step_frame();
            ++frames;
        }
        return frames;
    }
    // Returns the entries so far and leaves the journal empty, so that the next comparison sees
    // only what follows.
    std::vector<std::string> take_journal() { return std::exchange(journal, {}); }

    // Declared before ads, because members are initialised in this order and ads is obtained from
    // the engine.
    Engine engine;
    MobileAds& ads;
    std::vector<std::string> journal;
};

}  // namespace vexo::ads::testing
