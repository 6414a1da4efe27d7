/*
 * Judges a save after its writer died: SQLite's integrity check runs on the file first, then
 * KeyValueStore reopens it and its entries are compared with the acknowledged steps. The
 * comparison runs both ways, from values found to acknowledgements and back, so stale, unexpected
 * and missing values are all reported. An empty result means no fault was found.
 */
#include "platform/engine/crash/save_checks.h"

#include <sqlite3.h>

#include <memory>

#include <fmt/format.h>

#include "platform/engine/key_value_store.h"
#include "platform/engine/save_writer/save_steps.h"

namespace vexo::testing {
namespace {

// "ok", or what SQLite's full integrity check says is wrong (or why it could not run).
std::string integrity_verdict(const std::string& path) {
    sqlite3* db = nullptr;
    std::string verdict;
    // Without the create flag a missing file is an error, not a new empty database.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        verdict = fmt::format("cannot open: {}", sqlite3_errmsg(db));
    } else {
        sqlite3_stmt* check = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr) != SQLITE_OK) {
            verdict = fmt::format("cannot check: {}", sqlite3_errmsg(db));
        } else {
            while (sqlite3_step(check) == SQLITE_ROW) {
                const auto* line = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
                verdict += (verdict.empty() ? "" : "; ") + std::string(line ? line : "");
            }
            // No row at all means that the first step failed, so the connection's error is the
            // verdict.
            if (verdict.empty())
                verdict = fmt::format("no verdict: {}", sqlite3_errmsg(db));
        }
        sqlite3_finalize(check);
    }
    // Reached after a failed open too, since SQLite can hand out a handle even then and it must be
    // closed.
    sqlite3_close(db);
    return verdict;
}

}  // namespace

std::vector<std::string> check_save(const std::string& path, AcknowledgedSteps& acknowledged,
                                    std::optional<int64_t> in_flight) {
    std::vector<std::string> faults;
    if (std::string verdict = integrity_verdict(path); verdict != "ok")
        faults.push_back("integrity_check: " + verdict);

    std::vector<std::string> told;
    std::unique_ptr<KeyValueStore> store =
        KeyValueStore::open(path, [&told](const std::string& line) { told.push_back(line); });
    for (const std::string& line : told)
        faults.push_back("reopening the save: " + line);

    std::map<std::string, int64_t> found;
    for (const StoredValue& entry : store->entries()) {
        // The value must name a step, and that step must belong to this key. An entry that fails
        // stays out of `found`, so an acknowledged key is then reported as gone as well.
        std::optional<int64_t> step = save_steps::step_of(entry.value);
        if (!step || save_steps::key_of(*step) != entry.key)
            faults.push_back(fmt::format("{} holds a value no step wrote", entry.key));
        else
            found[entry.key] = *step;
    }
    const std::optional<std::string> flight_key =
        in_flight ? std::optional(save_steps::key_of(*in_flight)) : std::nullopt;
    for (const auto& [key, step] : found) {
        // With step 7 acknowledged and step 8 in flight for the same key, holding 7 or 8 passes, 6
        // is a loss and 9 was never acknowledged. Without a step in flight, flight_key is empty
        // and equals no key, so *in_flight is not read.
        if (key == flight_key && step == *in_flight) {
            acknowledged[key] = step;  // it made it: later checks expect it
            continue;
        }
        const auto it = acknowledged.find(key);
        if (it == acknowledged.end())
            faults.push_back(fmt::format("{} holds step {}, never acknowledged", key, step));
        else if (step < it->second)
            faults.push_back(fmt::format("{}: acknowledged step {} was lost; it holds step {}", key,
                                         it->second, step));
        else if (step > it->second)
            faults.push_back(fmt::format("{} holds step {}, never acknowledged (step {} was)", key,
                                         step, it->second));
    }
    for (const auto& [key, step] : acknowledged) {
        if (!found.contains(key))
            faults.push_back(fmt::format("{} is gone: acknowledged step {} was lost", key, step));
    }
    return faults;
}

}  // namespace vexo::testing
