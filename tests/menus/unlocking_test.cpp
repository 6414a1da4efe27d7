/*
 * Checks the menu screens that open locked entries according to numbers and flags kept in the
 * engine's key-value store. A test writes the saved keys first, then makes the component with a
 * lambda that fills its fields, and finally looks at the buttons, pictures and stored values that
 * result. Some effects are there as soon as make() returns, while others need frames to run, so
 * the places where a test steps the engine are part of what it checks.
 */
#include "menus/unlocking.h"

#include "gameplay/game_manager.h"
#include "gameplay/saved_keys.h"
#include "menus/menus_fixture.h"
#include "platform/engine/key_value_store.h"
#include "platform/ui/button.h"

namespace vexo {
namespace {

using testing::MenusFixture;

// Entries as the scene builds them: locked (button off, lock picture on), marker shown.
class EntriesTest : public MenusFixture {
  protected:
    // Children are found by index, not by name: the marker is child 0 and the lock picture is
    // child lock_child. With lock_child 2 a third child is added for it; with lock_child 1 the
    // object named "Second" serves as the lock picture.
    std::vector<Ref<GameObject>> entries(int count, size_t lock_child) {
        std::vector<Ref<GameObject>> out;
        for (int i = 0; i < count; ++i) {
            GameObject& e = object("Entry" + std::to_string(i));
            e.add_component<Button>().interactable = false;
            object("Marker", &e);
            object("Second", &e);
            if (lock_child == 2)
                object("Lock", &e);
            out.emplace_back(&e);
        }
        return out;
    }
    // Both signs must agree: an entry whose button works but whose lock picture is still shown
    // does not count as open.
    static bool open(const Ref<GameObject>& e, size_t lock_child) {
        return e->get_component<Button>()->interactable && !e->child(lock_child)->active_self();
    }
    static bool marker(const Ref<GameObject>& e) { return e->child(0)->active_self(); }
};

TEST_F(EntriesTest, LevelScreenOpensTheModesInclusiveRangeOrEverythingWhenPurchased) {
    struct Case {
        int mode, unlocked, purchased, open_count;
    };
    const Case cases[] = {
        {0, 0, 0, 1},   // fresh save: level 0 only
        {0, 3, 0, 4},   // inclusive range
        {2, 1, 0, 2},   // keyed by the mode
        {0, 50, 0, 6},  // a range past the end opens every entry and stops
        {0, 0, 1, 6},   // a bought pack opens everything
        {0, 0, 2, 1},   // only the value 1 means bought
    };
    for (const Case& c : cases) {
        engine.store().reset();
        keys::Mod_no.write(engine.store(), c.mode);
        keys::unlockedlevels.write(engine.store(), c.mode, c.unlocked);
        // A range of 5 covers entries 0 to 5, which is all six. A screen that read the key of the
        // wrong mode would therefore open everything and miss the expected count, such as 2 for
        // mode 2 with range 1.
        keys::unlockedlevels.write(engine.store(), c.mode + 1, 5);  // another mode's range
        keys::LevelPurchased.write(engine.store(), c.purchased);
        auto levels = entries(6, 2);
        // No frame runs between this call and the checks, so the saved range must have been
        // applied by the time make() returns.
        make<myLevel>("Levels", [&](myLevel& l, GameObject&) { l.levels = levels; });
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(open(levels[size_t(i)], 2), i < c.open_count)
                << "mode " << c.mode << " unlocked " << c.unlocked << " entry " << i;
    }
    EXPECT_TRUE(logged("Mode no0"));
    EXPECT_TRUE(logged("Mode no2"));
    EXPECT_TRUE(logged("unlock no3"));
}

TEST_F(EntriesTest, ChoosingALevelMarksOnlyItSavesItAndOffersTheConfirmButton) {
    auto levels = entries(6, 2);
    GameObject& confirm = object("Select", nullptr, false);
    // Btn_Sel goes together with Select: the confirm object starts inactive and is expected to be
    // shown once a level is chosen.
    myLevel& screen = make<myLevel>("Levels", [&](myLevel& l, GameObject&) {
        l.levels = levels;
        l.Btn_Sel = true;
        l.Select = &confirm;
    });
    // On a fresh save only entry 0 is open, so this picks a locked entry. The choice is saved and
    // marked all the same.
    screen.Level(5);
    EXPECT_EQ(keys::level_No.read(engine.store()), 5) << "whether or not it is open";
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(marker(levels[size_t(i)]), i == 5) << i;
    EXPECT_TRUE(confirm.active_self());
    screen.Level(40);  // an index without an entry hides every marker and still saves
    for (int i = 0; i < 6; ++i)
        EXPECT_FALSE(marker(levels[size_t(i)])) << i;
    EXPECT_EQ(keys::level_No.read(engine.store()), 40);
}

TEST_F(EntriesTest, ModeScreenOpensModesUpToTheSavedModeAndModeHidesTheMarkersBelow) {
    keys::Mod_no.write(engine.store(), 1);
    auto modes = entries(4, 1);
    Mode_Sel& screen = make<Mode_Sel>("Modes", [&](Mode_Sel& m, GameObject&) { m.Modes = modes; });
    EXPECT_EQ(Mode_Sel::instance.get(), &screen);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(open(modes[size_t(i)], 1), i <= 1) << i;
    // Markers start shown and Mode(2) only hides those below index 2, so 2 and 3 both stay
    // visible. This differs from Level(), which leaves at most one marker.
    screen.Mode(2);
    EXPECT_EQ(keys::Mod_no.read(engine.store()), 2);
    EXPECT_EQ(screen.j, 2);
    EXPECT_FALSE(marker(modes[0]));
    EXPECT_FALSE(marker(modes[1]));
    EXPECT_TRUE(marker(modes[2]));
    EXPECT_TRUE(marker(modes[3]));
    // The mode reward raises the number and asks the screen to open it.
    keys::Mod_no.write(engine.store(), 9);
    // The saved number 9 lies past the last of the four entries, so every one opens. Nothing
    // changes until Lock_Mode() is called, because writing the key does not by itself refresh the
    // screen.
    Mode_Sel::instance->Lock_Mode();
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(open(modes[size_t(i)], 1)) << i;
}

TEST_F(MenusFixture, SimpleLockOpensForGoodAQuarterSecondAfterItsButton) {
    GameObject& lock_image = object("Lock");
    // Called twice to play two visits: both locks share the saved name and the lock picture, so
    // only the stored flag and the picture carry over.
    auto make_lock = [&] {
        return &make<myLockSystem>("Item", [&](myLockSystem& l, GameObject& o) {
            o.add_component<Button>();
            l.useLock = true;
            l.SetName = "Item_Open";
            l.Lock = &lock_image;
        });
    };
    myLockSystem* lock = make_lock();
    Button* button = lock->get_component<Button>();
    EXPECT_FALSE(button->interactable);
    EXPECT_TRUE(lock_image.active_self());
    // The flag is saved at once, but the picture and button follow later. The checks at 0.2 and
    // about 0.3 seconds bracket the quarter-second delay.
    lock->Btn_UnlockNow();
    EXPECT_EQ(engine.store().get_int("Item_Open"), 1);
    run_for(0.2);
    EXPECT_TRUE(lock_image.active_self());
    run_for(0.1);
    EXPECT_FALSE(lock_image.active_self());
    EXPECT_TRUE(button->interactable);

    // The picture is put back as a newly loaded scene would show it. The second lock gets no
    // button press, so only the stored "Item_Open" can open it.
    lock_image.set_active(true);
    EXPECT_TRUE(make_lock()->get_component<Button>()->interactable) << "open on a later visit";
    EXPECT_FALSE(lock_image.active_self());
}

TEST_F(MenusFixture, RewardLockNumberedByTheModeAdIsOpenOnAFreshSave) {
    GameObject& lock_image = object("Lock");
    GameObject& hint = object("Hint", nullptr, false);
    myLock_System& lock = make<myLock_System>("Item", [&](myLock_System& l, GameObject& o) {
        o.add_component<Button>();
        l.useLock = l.modelevel = l.unlock_ML = true;
        l.hinT = false;
        l.my_number = 0;
        l.SetName = "Mode_Item";
        l.Lock = &lock_image;
        l.Hint_Img = &hint;
    });
    EXPECT_TRUE(lock.get_component<Button>()->interactable);
    EXPECT_TRUE(hint.active_self()) << "shown whatever hinT says";
    EXPECT_FALSE(lock_image.active_self());
    // The item's own flag is still 0, so it was opened by its number and not by a saved unlock.
    EXPECT_EQ(read_item_flag(engine.store(), "Mode_Item"), 0);
}

TEST_F(MenusFixture, RewardLockWithoutTheAdManagerClosesItsPanelAfterTheSecondTry) {
    GameObject& panel = object("Reward", nullptr, false);
    GameObject& fighter = object("Fighter");
    fighter.set_layer(engine.world().layer_index("Player"));
    myLock_System& lock = make<myLock_System>("Item", [&](myLock_System& l, GameObject&) {
        l.useLock = true;
        l.SetName = "Item";
        l.Reward = &panel;
        l.Game_Fight = true;
        l.Game_Obj = {Ref<GameObject>(&fighter)};
    });
    // Opening the panel moves the listed fighters from the "Player" layer to "Default"; closing it
    // must put them back.
    lock.Get_Coins();
    EXPECT_TRUE(panel.active_self());
    EXPECT_EQ(fighter.layer(), engine.world().layer_index("Default"));
    run_for(1.05);
    EXPECT_TRUE(panel.active_self()) << "no answer: a second try follows";
    run_for(8);
    EXPECT_FALSE(panel.active_self());
    EXPECT_EQ(fighter.layer(), engine.world().layer_index("Player"));
    EXPECT_EQ(read_item_flag(engine.store(), "Item"), 0);
    // A reward that arrives late still opens the item.
    lock.Chk_Coins();
    run_for(0.3);
    EXPECT_EQ(read_item_flag(engine.store(), "Item"), 1);
}

TEST_F(MenusFixture, LevelLockingLoadsUpToItsCounterAndGuardsTheRest) {
    Level_Locking& locking = make<Level_Locking>("Locking", [](Level_Locking& l, GameObject&) {
        l.levelNames = {"MainMenu", "GamePlay"};
    });
    engine.step_frame();
    EXPECT_EQ(locking.unlocked_levels(), 1) << "a fresh save allows indices 0 and 1";
    // The counter is 1, so index 2 is refused with a log line and requests no scene, while index 1
    // passes.
    locking.LoadLevel(2);
    EXPECT_TRUE(logged("Level locked! You need to unlock it first."));
    locking.LoadLevel(1);
    engine.step_frame();
    EXPECT_EQ(scenes.requested, std::vector<std::string>{"GamePlay"});
    locking.UnlockLevel();
    EXPECT_EQ(keys::UnlockedLevels.read(engine.store()), 2);
    // The counter is now 2, yet levelNames holds only indices 0 and 1. The request count staying
    // at 1 shows that both this index and -1 are dropped.
    locking.LoadLevel(2);  // allowed, but there is no scene for it
    locking.LoadLevel(-1);
    engine.step_frame();
    EXPECT_EQ(scenes.requested.size(), 1u);
}

TEST_F(MenusFixture, NextLevelScreenStartsTheNextLevelWhenShownAndIsHarmlessWithoutPlay) {
    make<NextLevel>("Early");  // no gameplay controller yet
    EXPECT_TRUE(scenes.requested.empty());
    keys::level_No.write(engine.store(), 3);
    engine.world().create_object("GameManager").add_component<Game_Manager>();
    engine.step_frame();
    // The level number goes from 3 to 4 before make() returns, while the scene request is checked
    // only after a further frame.
    make<NextLevel>("Next");
    EXPECT_EQ(keys::level_No.read(engine.store()), 4);
    engine.step_frame();
    EXPECT_EQ(scenes.requested, std::vector<std::string>{"GamePlay"});
}

}  // namespace
}  // namespace vexo
