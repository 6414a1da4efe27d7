// Arbitrary bytes as the save file: the store must open it (or move it aside and start a
// fresh save), read it without writing, and take writes afterwards, whatever the file held.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/engine/key_value_store.h"
#include "scratch_folder.h"

using namespace vexo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::error_code ec;
    std::filesystem::remove_all(fuzz::scratch_folder(), ec);
    std::filesystem::create_directories(fuzz::scratch_folder(), ec);
    const std::string path = fuzz::write_scratch_file("save.db", fuzz::as_text(data, size));

    KeyValueStore::read_only(path);
    {
        std::unique_ptr<KeyValueStore> store = KeyValueStore::open(path, nullptr);
        for (const StoredValue& entry : store->entries())
            store->has_key(entry.key);
        store->set_int("tt_coin", store->get_int("tt_coin") + 1);
        store->set_string("name", store->get_string("name") + "x");
        store->remove("name");
        store->flush();
    }
    // What the store left must open again as a save.
    KeyValueStore::read_only(path);
    return 0;
}
