// Arbitrary bytes as the save file: the store must open it (or move it aside and start a
// fresh save), read it without writing, and take writes afterwards, whatever the file held.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <variant>

#include "platform/engine/key_value_store.h"
#include "scratch_folder.h"

using namespace vexo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::error_code ec;
    std::filesystem::remove_all(fuzz::scratch_folder(), ec);
    std::filesystem::create_directories(fuzz::scratch_folder(), ec);
    const std::string path = fuzz::write_scratch_file("save.db", fuzz::as_text(data, size));

    KeyValueStore::read_only(path);
    bool persistent = false;
    int32_t coins = 0;
    {
        std::unique_ptr<KeyValueStore> store = KeyValueStore::open(path, nullptr);
        persistent = store->persistent();
        for (const StoredValue& entry : store->entries())
            store->has_key(entry.key);
        coins = store->get_int("tt_coin") == 7 ? 8 : 7;  // a real change, so a real write
        store->set_int("tt_coin", coins);
        store->set_string("name", store->get_string("name") + "x");
        store->remove("name");
        store->flush();
    }
    // A save the store took on (or started afresh) and wrote to must read back as one.
    const SaveContents after = KeyValueStore::read_only(path);
    const std::variant<int32_t, std::string> written = coins;
    const bool kept = std::any_of(
        after.entries.begin(), after.entries.end(),
        [&](const StoredValue& entry) { return entry.key == "tt_coin" && entry.value == written; });
    if (persistent && (after.status != SaveContents::Status::Read || !kept)) {
        std::fprintf(stderr, "the store left a save that does not read back: %s\n",
                     after.reason.c_str());
        std::abort();
    }
    return 0;
}
