/*
 * Turns a player's record into one line of JSON and back, and adds up figures over its levels and
 * offers. Profile, levels, offers and actions are written as plain lists without names and read
 * back by position, so record_line and parse_record_line must be changed together. The parser
 * fills a record of its own and hands it over only when every field has been read.
 */
#include "app/sim/player_record.h"

#include <fmt/format.h>

#include <numeric>

namespace vexo::sim {

using Json = nlohmann::ordered_json;
using autopilot::Outcome;

// These names are stored in the record lines and compared when they are read, so changing one
// makes lines already written unreadable.
std::string_view end_name(PlayerEnd end) {
    switch (end) {
        case PlayerEnd::Finished:
            return "finished";
        case PlayerEnd::Quit:
            return "quit";
        case PlayerEnd::Failed:
            return "failed";
    }
    return "?";
}

// A level that is neither Won nor Lost is counted neither here nor in lost(), so the two need not
// add up to the number of levels.
int PlayerRecord::won() const {
    int n = 0;
    for (const autopilot::LevelRecord& r : levels)
        n += r.outcome == Outcome::Won ? 1 : 0;
    return n;
}

int PlayerRecord::lost() const {
    int n = 0;
    for (const autopilot::LevelRecord& r : levels)
        n += r.outcome == Outcome::Lost ? 1 : 0;
    return n;
}

int PlayerRecord::coins_picked_up() const {
    int n = 0;
    for (const autopilot::LevelRecord& r : levels)
        n += r.coins;
    return n;
}

// Adds up the watched offers of all kinds; those skipped do not count.
int PlayerRecord::offers_taken() const {
    int n = 0;
    for (const autopilot::OfferTally& t : offers)
        n += t.watched;
    return n;
}

std::string record_line(const PlayerRecord& r) {
    Json levels = Json::array();
    // The outcome goes out as a number, so the order of the enum's values is part of the file
    // format.
    for (const autopilot::LevelRecord& l : r.levels)
        levels.push_back({l.level, l.mode, int(l.outcome), l.kills, l.coins, l.seconds});
    Json offers = Json::array();
    for (const autopilot::OfferTally& t : r.offers)
        offers.push_back({t.offered, t.watched, t.skipped, t.paid});
    const Json line = {
        {"index", r.index},
        {"seed", r.seed},
        {"profile",
         {r.profile.skill, r.profile.patience, r.profile.appetite, r.profile.close_early}},
        {"end", end_name(r.end)},
        {"failure", r.failure},
        {"levels", std::move(levels)},
        {"offers", std::move(offers)},
        {"ads", r.ads.to_json()},
        {"game_seconds", r.game_seconds},
        {"coin_balance", r.coin_balance},
        {"actions", {r.shots, r.powers, r.form_changes}},
    };
    // Without an indent, dump writes no line breaks and escapes those inside the failure text, so
    // a record always stays on one line.
    return line.dump();
}

std::string parse_record_line(std::string_view text, PlayerRecord& out) {
    const Json json = Json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object())
        return "not a JSON object";
    try {
        PlayerRecord r;
        // at() throws when a key or a position is missing and get() when the type is wrong; the
        // catch below turns both into a message.
        r.index = json.at("index").get<int64_t>();
        r.seed = json.at("seed").get<uint64_t>();
        const Json& p = json.at("profile");
        r.profile = {p.at(0).get<double>(), p.at(1).get<double>(), p.at(2).get<double>(),
                     p.at(3).get<double>()};
        const std::string end = json.at("end").get<std::string>();
        bool known = false;
        // A new way to end must be added to this list as well as to end_name, or its records are
        // refused on reading.
        for (PlayerEnd e : {PlayerEnd::Finished, PlayerEnd::Quit, PlayerEnd::Failed})
            if (end == end_name(e)) {
                r.end = e;
                known = true;
            }
        if (!known)
            return fmt::format("\"{}\" is not how a player's run ends", end);
        r.failure = json.at("failure").get<std::string>();
        for (const Json& l : json.at("levels")) {
            const int outcome = l.at(2).get<int>();
            // Checked before the cast, which would accept any number.
            if (outcome < 0 || outcome > 2)
                return "a level's outcome is out of range";
            r.levels.push_back({l.at(0).get<int>(), l.at(1).get<int>(), Outcome(outcome),
                                l.at(3).get<int>(), l.at(4).get<int>(), l.at(5).get<double>()});
        }
        const Json& offers = json.at("offers");
        // The record has a fixed number of offer kinds; a line with more or fewer would be read
        // out of step or past its end.
        if (offers.size() != r.offers.size())
            return fmt::format("{} offer kinds where {} are known", offers.size(), r.offers.size());
        for (size_t i = 0; i < r.offers.size(); ++i)
            r.offers[i] = {offers[i].at(0).get<int>(), offers[i].at(1).get<int>(),
                           offers[i].at(2).get<int>(), offers[i].at(3).get<int>()};
        if (!AdTotals::from_json(json.at("ads"), r.ads))
            return "the ad figures are not per format and tier";
        r.game_seconds = json.at("game_seconds").get<double>();
        r.coin_balance = json.at("coin_balance").get<int>();
        const Json& actions = json.at("actions");
        r.shots = actions.at(0).get<int>();
        r.powers = actions.at(1).get<int>();
        r.form_changes = actions.at(2).get<int>();
        // The last step, so a line refused anywhere above leaves the caller's record untouched.
        out = std::move(r);
    } catch (const Json::exception& e) {
        return fmt::format("a field is missing or of the wrong kind ({})", e.what());
    }
    return {};
}

PlayerRecord failed_record(int64_t index, uint64_t seed, const Profile& profile,
                           std::string failure) {
    // Levels, offers and the other figures keep their defaults, so such a player adds no wins,
    // losses or coins to the counts.
    PlayerRecord r;
    r.index = index;
    r.seed = seed;
    r.profile = profile;
    r.end = PlayerEnd::Failed;
    r.failure = std::move(failure);
    return r;
}

}  // namespace vexo::sim
