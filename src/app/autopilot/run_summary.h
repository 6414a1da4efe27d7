#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vexo::autopilot {

// How a level ended; Unfinished: the run stopped while it was being played.
enum class Outcome { Won, Lost, Unfinished };

// "won", "lost", "unfinished".
std::string_view outcome_name(Outcome outcome);

// The ad offers a player meets, by kind.
enum class Offer { IntroSkip, DoubleCoins, FailDouble, Road, NextMode, YellowCover };
inline constexpr int kOfferKinds = 6;
// Its name in the summary ("2X COINS" as on the button).
std::string_view offer_name(Offer offer);

// How the offers of one kind went: shown, taken (the video let play), declined, and
// paid: the reward's effect showed on screen afterwards.
struct OfferTally {
    int offered = 0;
    int watched = 0;
    int skipped = 0;
    int paid = 0;
    bool operator==(const OfferTally&) const = default;
};

// One level as it ended on screen.
struct LevelRecord {
    int level = 0;  // zero-based, as the game counts
    int mode = 0;
    Outcome outcome = Outcome::Won;
    int kills = 0;
    int coins = 0;       // picked up in the level
    double seconds = 0;  // game time from the level's start to its panel
    bool operator==(const LevelRecord&) const = default;
};

// What a run did: the levels it played and the way it went through the screens, as a
// person would tell it ("Startup > policy accepted > MainMenu > Play > ...").
class RunSummary {
  public:
    void add_step(std::string step);
    void add_level(const LevelRecord& record);
    void set_game_time(double seconds) { game_time_ = seconds; }
    // The run's seed, shown so that a run can be played again.
    void set_seed(uint64_t seed) { seed_ = seed; }
    // Presses of the fire buttons (a held trigger counts once), super powers, forms.
    void count_shot() { ++shots_; }
    void count_power() { ++powers_; }
    void count_form_change() { ++form_changes_; }
    // An offer's course: seen once, then taken or declined, then paid or not.
    void offer_seen(Offer offer) { ++tally(offer).offered; }
    void offer_taken(Offer offer) { ++tally(offer).watched; }
    void offer_declined(Offer offer) { ++tally(offer).skipped; }
    void offer_paid(Offer offer) { ++tally(offer).paid; }
    const OfferTally& offers(Offer offer) const { return offers_[size_t(offer)]; }

    const std::vector<std::string>& route() const { return route_; }
    const std::vector<LevelRecord>& levels() const { return levels_; }
    int won() const;
    int lost() const;
    int unfinished() const;
    int ended() const { return won() + lost(); }
    int kills() const;
    int coins() const;
    int shots() const { return shots_; }
    int powers() const { return powers_; }
    int form_changes() const { return form_changes_; }
    double game_time() const { return game_time_; }
    uint64_t seed() const { return seed_; }

    // The route joined with " > ", wrapped before `width` columns; continuation lines
    // are indented by `indent`.
    std::string route_text(size_t width = 96, size_t indent = 18) const;
    // The totals, the route, one row per level and one per kind of offer met; ends with
    // a newline.
    std::string table() const;

  private:
    OfferTally& tally(Offer offer) { return offers_[size_t(offer)]; }

    std::vector<std::string> route_;
    std::array<OfferTally, kOfferKinds> offers_{};
    std::vector<LevelRecord> levels_;
    double game_time_ = 0;
    uint64_t seed_ = 0;
    int shots_ = 0;
    int powers_ = 0;
    int form_changes_ = 0;
};

}  // namespace vexo::autopilot
