/*
 * Lists, reads, sets or resets the values in a save from the command line. List and get go through
 * a read-only path that prints entries without opening a store. Changes first check their
 * arguments and the save file, then open the store, apply one change and flush it. Messages go to
 * stderr and results to stdout, and the exit code reports a write that failed after opening.
 */
#include "app/prefs_command.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <nlohmann/json.hpp>
#include <optional>
#include <variant>

#include "app/json_output.h"
#include "app/save_check.h"
#include "platform/engine/key_value_store.h"
#include "platform/engine/save_path.h"

namespace vexo {

namespace {

// Accepts only text that is an integer from end to end: "-12" gives -12, while "12a" leaves
// characters over, and "", "+5" and "2147483648" are refused by from_chars.
std::optional<int32_t> parse_int(const std::string& text) {
    int32_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::string show(const std::variant<int32_t, std::string>& value) {
    if (const auto* i = std::get_if<int32_t>(&value))
        return fmt::format("{}", *i);
    // Text is printed as a quoted JSON string, so the text "5" stays distinct from the number 5;
    // indent -1 keeps it on one line, with line breaks escaped.
    return json_text(std::get<std::string>(value), -1);
}

// Reads the save for list and get; nullopt after telling why there is nothing to read.
std::optional<std::vector<StoredValue>> read_save(const std::string& path) {
    SaveContents contents = KeyValueStore::read_only(path);
    switch (contents.status) {
        case SaveContents::Status::Read:
            // A save that was read but holds no entries still returns a list, an empty one;
            // nullopt is kept for the cases below.
            return std::move(contents.entries);
        case SaveContents::Status::NoSave:
            fmt::print(stderr, "vexo: there is no save at {}{}: nothing has been saved yet\n", path,
                       contents.reason.empty() ? "" : " (" + contents.reason + ")");
            break;
        case SaveContents::Status::NotASave:
            fmt::print(stderr, "vexo: {} is not a save ({}); it is left as it is\n", path,
                       contents.reason);
            break;
        case SaveContents::Status::CannotRead:
            fmt::print(stderr, "vexo: cannot read the save {} ({})\n", path, contents.reason);
            break;
    }
    return std::nullopt;
}

int list(const std::string& path, bool json) {
    auto entries = read_save(path);
    if (!entries)
        return kPrefsFailed;
    if (json) {
        // Starting from an explicit object makes an empty save print as {} and not as null.
        nlohmann::ordered_json out = nlohmann::ordered_json::object();
        for (const StoredValue& entry : *entries)
            std::visit([&](const auto& value) { out[entry.key] = value; }, entry.value);
        fmt::print("{}\n", json_text(out));
        return kPrefsDone;
    }
    for (const StoredValue& entry : *entries)
        fmt::print("{} = {}\n", entry.key, show(entry.value));
    return kPrefsDone;
}

int get(const std::string& path, const std::string& key) {
    auto entries = read_save(path);
    if (!entries)
        return kPrefsFailed;
    auto it = std::find_if(entries->begin(), entries->end(),
                           [&](const StoredValue& e) { return e.key == key; });
    // A missing key prints nothing on stdout and fails, which tells it apart from a saved empty
    // text, printed as "".
    if (it == entries->end()) {
        fmt::print(stderr, "vexo: no saved key \"{}\" in {}\n", key, path);
        return kPrefsFailed;
    }
    fmt::print("{}\n", show(it->value));
    return kPrefsDone;
}

}  // namespace

int prefs_command(const PrefsOptions& options) {
    const bool reading = options.action == PrefsAction::List || options.action == PrefsAction::Get;
    // A read looks where the game would save, without making the folder for it.
    std::string path = !options.save.empty() ? options.save
                       : reading             ? default_save_location(std::getenv)
                                             : default_save_path();
    if (options.action == PrefsAction::List)
        return list(path, options.json);
    if (options.action == PrefsAction::Get)
        return get(path, options.key);

    // Parsed before the store is opened, so a refused value leaves the save untouched. It stays
    // unset for text and for a reset, and the write below picks set_int or set_string by that.
    std::optional<int32_t> number;
    if (options.action == PrefsAction::Set && !options.as_text) {
        number = parse_int(options.value);
        if (!number) {
            fmt::print(stderr,
                       "vexo: prefs set: \"{}\" is not an integer (-2147483648 to 2147483647); "
                       "add --text to store it as text\n",
                       options.value);
            return kPrefsBadArguments;
        }
    }
    if (std::string fault = unusable_save(path, false); !fault.empty()) {
        fmt::print(stderr, "vexo: {}\n", fault);
        return kPrefsFailed;
    }
    // What opening tells (a file that was no save, moved aside for a new one) is news; a
    // write that fails after it is a failure.
    bool opened = false;
    // Both flags are declared before the store because its callback refers to them and they must
    // outlive it.
    bool failed = false;
    auto store = KeyValueStore::open(path, [&](const std::string& line) {
        fmt::print(stderr, "vexo: {}\n", line);
        // While open() runs, opened is false and a message leaves failed as it was; from then on
        // one message is enough to set it for good.
        failed = failed || opened;
    });
    opened = true;
    // A store that fell back to memory would lose the change on exit, so that counts as failure
    // unless ":memory:" was asked for.
    if (path != ":memory:" && !store->persistent())
        return kPrefsFailed;
    if (options.action == PrefsAction::Set) {
        if (number)
            store->set_int(options.key, *number);
        else
            store->set_string(options.key, options.value);
    } else {
        // Whatever is not List, Get or Set ends here, so a new PrefsAction needs its own branch or
        // it would reset the save.
        store->reset();
    }
    // Flushed before failed is read, so that a write error told during the flush still reaches the
    // exit code.
    store->flush();
    return failed ? kPrefsFailed : kPrefsDone;
}

}  // namespace vexo
