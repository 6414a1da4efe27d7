/*
 * Opens and locks menu entries from progress kept in the settings store, and writes that progress
 * back when the player picks or unlocks something. The level and mode screens share open_entries,
 * which opens a leading range of a list, and set_marker. The two lock components each read a flag
 * named by SetName and redraw through chk after writing it. The rewarded-video lock adds a timed
 * chain: Get_Coins shows the panel, waitAD_now tries an ad, waitAD tries again, and the reward
 * callback stores the flag. A separate counter guards scene loading by index.
 */
#include "menus/unlocking.h"

#include <fmt/format.h>

#include <algorithm>

#include "ads/mediation/admob_ads_manager.h"
#include "gameplay/game_manager.h"
#include "gameplay/saved_keys.h"
#include "menus/menu_support.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"

namespace vexo {

namespace {
constexpr size_t kMarkerChild = 0;
constexpr size_t kLevelLockChild = 2;
constexpr size_t kModeLockChild = 1;

// Opens entries 0..last (inclusive), stopping at the end of the list.
void open_entries(const std::vector<Ref<GameObject>>& entries, int32_t last, size_t lock_child) {
    // A negative index opens nothing. Without this test, -2 would convert to a huge size_t and
    // open the whole list.
    if (last < 0)
        return;
    // With 10 entries, last = 3 gives end = 4 and opens 0 to 3, while last = 20 is cut to 10.
    const size_t end = std::min(entries.size(), size_t(last) + 1);
    for (size_t i = 0; i < end; ++i) {
        GameObject* entry = entries[i].get();
        if (!entry)
            continue;
        if (GameObject* lock = entry->child(lock_child))
            lock->set_active(false);
        menus::set_interactable(entry, true);
    }
}

void set_marker(const Ref<GameObject>& entry, bool shown) {
    if (GameObject* marker = menus::child_of(entry, kMarkerChild))
        marker->set_active(shown);
}
}  // namespace

// ---- myLevel ---------------------------------------------------------------------------

void myLevel::describe(TypeBuilder<myLevel>& t) {
    t.name("myLevel")
        .field("v", &myLevel::v)
        .field("levels", &myLevel::levels)
        .field("Btn_Sel", &myLevel::Btn_Sel)
        .field("Select", &myLevel::Select)
        .method("Level", &myLevel::Level);
}

void myLevel::on_enable() {
    const int32_t mode = keys::Mod_no.read(engine().store());
    engine().log().log(fmt::format("Mode no{}", mode));
    // The open range is stored per mode, so the mode has to be read first. Here v is the highest
    // open index; Level later reuses it for the picked level.
    v = keys::unlockedlevels.read(engine().store(), mode);
    Lock();
}

void myLevel::Lock() {
    engine().log().log(fmt::format("unlock no{}", v));
    open_entries(levels, v, kLevelLockChild);
    // The purchase opens the full list on top of the saved range. For an empty list the last index
    // is -1, which open_entries ignores.
    if (keys::LevelPurchased.read(engine().store()) == 1)
        open_entries(levels, int32_t(levels.size()) - 1, kLevelLockChild);
}

void myLevel::Level(int32_t levelno) {
    v = levelno;
    // Clearing all the markers first leaves at most one shown. A number outside the list shows
    // none, yet it is still saved below.
    for (const auto& entry : levels)
        set_marker(entry, false);
    if (v >= 0 && size_t(v) < levels.size())
        set_marker(levels[size_t(v)], true);
    keys::level_No.write(engine().store(), v);
    Selection();
}

void myLevel::Selection() {
    if (Btn_Sel)
        set_active(Select, true);
}

// ---- Mode_Sel --------------------------------------------------------------------------

void Mode_Sel::describe(TypeBuilder<Mode_Sel>& t) {
    t.name("Mode_Sel")
        .field("j", &Mode_Sel::j)
        .field("Modes", &Mode_Sel::Modes)
        .method("Lock_Mode", &Mode_Sel::Lock_Mode)
        .method("Mode", &Mode_Sel::Mode);
}

void Mode_Sel::awake() {
    instance = this;
}

void Mode_Sel::on_enable() {
    j = keys::Mod_no.read(engine().store());
    Lock_Mode();
}

void Mode_Sel::Lock_Mode() {
    // Read again here because Lock_Mode is also registered as a method and can run without
    // on_enable.
    j = keys::Mod_no.read(engine().store());
    open_entries(Modes, j, kModeLockChild);
}

void Mode_Sel::Mode(int32_t ModeNo) {
    j = ModeNo;
    // Only markers before ModeNo are hidden: for ModeNo = 2 in a list of 5, entries 0 and 1. Zero
    // or a negative number hides none.
    const size_t below = ModeNo > 0 ? std::min(Modes.size(), size_t(ModeNo)) : 0;
    for (size_t i = 0; i < below; ++i)
        set_marker(Modes[i], false);
    keys::Mod_no.write(engine().store(), ModeNo);
}

// ---- myLockSystem ----------------------------------------------------------------------

void myLockSystem::describe(TypeBuilder<myLockSystem>& t) {
    t.name("myLockSystem")
        .field("useLock", &myLockSystem::useLock)
        .field("SetName", &myLockSystem::SetName)
        .field("Lock", &myLockSystem::Lock)
        .method("Btn_UnlockNow", &myLockSystem::Btn_UnlockNow);
}

void myLockSystem::on_enable() {
    if (useLock)
        chk();
    else
        set_active(Lock, false);
}

void myLockSystem::chk() {
    // Only the value 1 counts as open; the button and the lock picture are both set from this one
    // result, so they agree.
    const bool open = read_item_flag(engine().store(), SetName) == 1;
    menus::set_interactable(&game_object(), open);
    set_active(Lock, !open);
}

void myLockSystem::Btn_UnlockNow() {
    // The flag is stored before the delayed chk, which reads it back from the store to redraw the
    // lock.
    engine().store().set_int(SetName, 1);
    engine().store().flush();
    start_routine(0.25f, [this] { chk(); });
}

// ---- myLock_System ---------------------------------------------------------------------

void myLock_System::describe(TypeBuilder<myLock_System>& t) {
    using L = myLock_System;
    // waitAD_now and waitAD are started by name through invoke, so the strings here must match the
    // ones passed there.
    t.name("myLock_System")
        .field("useLock", &L::useLock)
        .field("SetName", &L::SetName)
        .field("Lock", &L::Lock)
        .field("modelevel", &L::modelevel)
        .field("hinT", &L::hinT)
        .field("Hint_Img", &L::Hint_Img)
        .field("unlock_ML", &L::unlock_ML)
        .field("my_number", &L::my_number)
        .field("unLock_number", &L::unLock_number)
        .field("Game_Fight", &L::Game_Fight)
        .field("Game_Obj", &L::Game_Obj)
        .field("min_TimeR", &L::min_TimeR)
        .field("TimeR", &L::TimeR)
        .field("Reward", &L::Reward)
        .method("Btn_UnlockNow", &L::Btn_UnlockNow)
        .method("Get_Coins", &L::Get_Coins)
        .method("waitAD_now", &L::waitAD_now)
        .method("waitAD", &L::waitAD)
        .method("off_Reward", &L::off_Reward)
        .method("Chk_Coins", &L::Chk_Coins);
}

// Without useLock the entry is drawn open and neither the store nor the button state is touched.
// With modelevel the lock is the Lock object; otherwise it is this object's first child.
void myLock_System::on_enable() {
    if (useLock) {
        chk();
        return;
    }
    if (!modelevel) {
        if (GameObject* first = game_object().child(0))
            first->set_active(false);
    } else {
        if (hinT)
            set_active(Hint_Img, true);
        set_active(Lock, false);
    }
}

void myLock_System::show_open() {
    if (modelevel) {
        if (hinT)
            set_active(Hint_Img, true);
        set_active(Lock, false);
    } else if (GameObject* first = game_object().child(0)) {
        first->set_active(false);
    }
}

void myLock_System::show_locked() {
    if (modelevel) {
        if (hinT)
            set_active(Hint_Img, false);
        set_active(Lock, true);
    } else if (GameObject* first = game_object().child(0)) {
        first->set_active(true);
    }
}

// Draws the state from the saved flag first and calls unLocker last, so that a matching number can
// override a locked result.
void myLock_System::chk() {
    const bool open = read_item_flag(engine().store(), SetName) == 1;
    menus::set_interactable(&game_object(), open);
    if (open)
        show_open();
    else
        show_locked();
    unLocker();
}

void myLock_System::unLocker() {
    unLock_number = keys::unLock_Mode_AD.read(engine().store());
    // Opens the view only and leaves the SetName flag as it was, so a later chk shows the entry
    // open only while the stored number still matches or the flag is set.
    if (unlock_ML && unLock_number == my_number) {
        menus::set_interactable(&game_object(), true);
        set_active(Hint_Img, true);
        set_active(Lock, false);
    }
}

void myLock_System::Btn_UnlockNow() {
    Get_Coins();
}

void myLock_System::move_game_objects(const char* layer) {
    // A negative index means there is no such layer, and the objects then stay where they are.
    const int index = engine().world().layer_index(layer);
    if (index < 0)
        return;
    for (const auto& object : Game_Obj)
        if (GameObject* o = object.get())
            o->set_layer(index);
}

void myLock_System::Get_Coins() {
    if (Game_Fight)
        move_game_objects("Default");
    // Cleared before the wait starts, so a non-zero value read in waitAD_now was written during
    // this attempt and is not left from an earlier one.
    keys::LoadReward.write(engine().store(), 0);
    set_active(Reward, true);
    invoke("waitAD_now", min_TimeR);
}

namespace {
// The reward may arrive long after the request; the lock may be gone by then.
RewardUserDelegate unlock_callback(myLock_System& lock) {
    Ref<myLock_System> self(lock);
    return [self] {
        if (myLock_System* l = self.get())
            l->Chk_Coins();
    };
}
}  // namespace

// First of two tries. With the default times it runs 1 second after Get_Coins; if LoadReward is
// still 0 it requests another video and leaves the second try to waitAD, 8 seconds later.
void myLock_System::waitAD_now() {
    AdmobAdsManager* ads = AdmobAdsManager::Instance.get();
    if (ads)
        ads->ShowRewardedVideo(unlock_callback(*this));
    if (keys::LoadReward.read(engine().store()) != 0) {
        off_Reward();
        return;
    }
    if (ads)
        ads->LoadRewardedVideo();
    invoke("waitAD", TimeR);
}

// The last try. The panel is closed whether or not an ads manager exists, so the player isn't left
// behind it.
void myLock_System::waitAD() {
    if (AdmobAdsManager* ads = AdmobAdsManager::Instance.get())
        ads->ShowRewardedVideo(unlock_callback(*this));
    off_Reward();
}

void myLock_System::off_Reward() {
    if (Game_Fight)
        move_game_objects("Player");
    set_active(Reward, false);
}

// Runs from the reward callback, independently of the panel's timers, and makes the unlock
// permanent by storing the flag before chk redraws.
void myLock_System::Chk_Coins() {
    engine().store().set_int(SetName, 1);
    engine().store().flush();
    start_routine(0.25f, [this] { chk(); });
}

// ---- Level_Locking ---------------------------------------------------------------------

void Level_Locking::describe(TypeBuilder<Level_Locking>& t) {
    t.name("Level_Locking")
        .field("levelNames", &Level_Locking::levelNames)
        .method("LoadLevel", &Level_Locking::LoadLevel)
        .method("UnlockLevel", &Level_Locking::UnlockLevel);
}

void Level_Locking::start() {
    // Read once; LoadLevel then relies on this copy, which UnlockLevel keeps in step with the
    // store.
    unlockedLevels = keys::UnlockedLevels.read(engine().store());
}

void Level_Locking::LoadLevel(int32_t levelIndex) {
    // The counter is the highest index allowed: a value of 2 admits 0, 1 and 2.
    if (unlockedLevels < levelIndex) {
        engine().log().log("Level locked! You need to unlock it first.");
        return;
    }
    // Needed besides the lock test, because the counter can grow past the list and a negative
    // index can pass that test.
    if (levelIndex < 0 || size_t(levelIndex) >= levelNames.size()) {
        engine().diagnostics().warn(
            fmt::format("Level_Locking: no scene name for level index {}", levelIndex));
        return;
    }
    engine().scenes().load(levelNames[size_t(levelIndex)]);
}

void Level_Locking::UnlockLevel() {
    unlockedLevels += 1;
    keys::UnlockedLevels.write(engine().store(), unlockedLevels);
    engine().store().flush();
}

// ---- NextLevel -------------------------------------------------------------------------

void NextLevel::describe(TypeBuilder<NextLevel>& t) {
    t.name("NextLevel");
}

void NextLevel::on_enable() {
    // With no game manager alive, showing the object does nothing.
    if (Game_Manager* game = Game_Manager::instance.get())
        game->Next_Level();
}

}  // namespace vexo
