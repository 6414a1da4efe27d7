#include "app/prefs_command.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <optional>
#include <variant>

#include "platform/engine/key_value_store.h"
#include "platform/engine/save_path.h"

namespace vexo {

namespace {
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
    return fmt::format("\"{}\"", std::get<std::string>(value));
}
}  // namespace

int prefs_command(const PrefsOptions& options) {
    std::string path = options.save.empty() ? default_save_path() : options.save;
    bool failed = false;
    auto store = KeyValueStore::open(path, [&](const std::string& line) {
        fmt::print(stderr, "vexo: {}\n", line);
        failed = true;
    });
    switch (options.action) {
        case PrefsAction::List:
            for (const StoredValue& entry : store->entries())
                fmt::print("{} = {}\n", entry.key, show(entry.value));
            break;
        case PrefsAction::Get: {
            auto entries = store->entries();
            auto it = std::find_if(entries.begin(), entries.end(),
                                   [&](const StoredValue& e) { return e.key == options.key; });
            if (it == entries.end()) {
                fmt::print(stderr, "vexo: no saved key \"{}\" in {}\n", options.key, path);
                return 1;
            }
            fmt::print("{}\n", show(it->value));
            break;
        }
        case PrefsAction::Set: {
            auto number = options.as_text ? std::nullopt : parse_int(options.value);
            if (number)
                store->set_int(options.key, *number);
            else
                store->set_string(options.key, options.value);
            store->flush();
            break;
        }
        case PrefsAction::Reset:
            store->reset();
            store->flush();
            break;
    }
    return failed ? 1 : 0;
}

}  // namespace vexo
