#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vexo::autopilot {

enum class Outcome { Won, Lost };

// One level as it ended on screen.
struct LevelRecord {
    int level = 0;  // zero-based, as the game counts
    int mode = 0;
    Outcome outcome = Outcome::Won;
    int kills = 0;
    int coins = 0;       // picked up in the level
    double seconds = 0;  // game time from the level's start to its panel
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

    const std::vector<std::string>& route() const { return route_; }
    const std::vector<LevelRecord>& levels() const { return levels_; }
    int won() const;
    int lost() const;
    int kills() const;
    int coins() const;
    int shots() const { return shots_; }

    // The route joined with " > ", wrapped before `width` columns; continuation lines
    // are indented by `indent`.
    std::string route_text(size_t width = 96, size_t indent = 18) const;
    // The totals, the route and one row per level; ends with a newline.
    std::string table() const;

  private:
    std::vector<std::string> route_;
    std::vector<LevelRecord> levels_;
    double game_time_ = 0;
    uint64_t seed_ = 0;
    int shots_ = 0;
    int powers_ = 0;
    int form_changes_ = 0;
};

}  // namespace vexo::autopilot
