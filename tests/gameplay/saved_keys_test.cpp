/*
 * Pins down the names and the defaults under which progress is stored, because a renamed key would
 * no longer find the value saved under its old name. Each test that reads values opens an empty
 * store of its own.
 */
#include <gtest/gtest.h>

#include <set>

#include "gameplay/saved_keys.h"

namespace vexo {
namespace {

// The callback ignores the text it is given, so whatever the store reports through it does not
// fail a test.
std::unique_ptr<KeyValueStore> fresh_store() {
    return KeyValueStore::open(":memory:", [](const std::string&) {});
}

TEST(SavedKeys, FreshInstallReadsZeroExceptTheLevelLockCounter) {
    auto store = fresh_store();
    for (const SavedKey& key : keys::all) {
        SCOPED_TRACE(std::string(key.name));
        EXPECT_EQ(key.read(*store), key.name == "UnlockedLevels" ? 1 : 0);
    }
    for (const SavedKeyFamily& family : keys::families)
        for (int n = 0; n < 8; ++n)
            EXPECT_EQ(family.read(*store, n), 0);
}

TEST(SavedKeys, FamiliesAppendTheNumberInDecimalWithoutASeparator) {
    EXPECT_EQ(keys::unlockedlevels.name(0), "unlockedlevels0");
    EXPECT_EQ(keys::unlockedlevels.name(12), "unlockedlevels12");
    EXPECT_EQ(keys::Robo.name(7), "Robo7");
    auto store = fresh_store();
    keys::unlockedlevels.write(*store, 1, 5);
    EXPECT_EQ(store->get_int("unlockedlevels1"), 5);
    // Writing number 1 must leave number 0 of the same family at its default.
    EXPECT_EQ(keys::unlockedlevels.read(*store, 0), 0);
}

// insert() reports false for a name already in the set, which is how a duplicate shows up.
TEST(SavedKeys, EveryKeyIsListedOnceAndCaseMatters) {
    std::set<std::string_view> names;
    for (const SavedKey& key : keys::all)
        EXPECT_TRUE(names.insert(key.name).second) << key.name;
    // Two different counters that differ only in case.
    EXPECT_TRUE(names.count("UnlockedLevels"));
    EXPECT_FALSE(names.count("unlockedlevels")) << "that one is a family keyed by mode";
}

}  // namespace
}  // namespace vexo
