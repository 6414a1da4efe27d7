#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/engine/static_ref.h"

namespace vexo {

class GameObject;

// The level screen: opens the entries of the chosen mode's open range and saves the level
// that is picked. Each entry has a button, a marker (child 0) and a lock picture (child 2).
class myLevel : public Reflected<myLevel> {
  public:
    static void describe(TypeBuilder<myLevel>& t);

    int32_t v = 0;
    std::vector<Ref<GameObject>> levels;
    bool Btn_Sel = false;
    Ref<GameObject> Select;

    void on_enable() override;
    void Level(int32_t levelno);

  private:
    void Lock();
    void Selection();
};

// The mode screen. "Mod_no" is both the mode chosen and the highest mode open. Each entry
// has a button, a marker (child 0) and a lock picture (child 1).
class Mode_Sel : public Reflected<Mode_Sel> {
  public:
    static void describe(TypeBuilder<Mode_Sel>& t);

    static inline StaticRef<Mode_Sel> instance;

    int32_t j = 0;
    std::vector<Ref<GameObject>> Modes;

    void awake() override;
    void on_enable() override;
    void Lock_Mode();
    void Mode(int32_t ModeNo);
};

// A lock that opens for good when its own button is pressed.
class myLockSystem : public Reflected<myLockSystem> {
  public:
    static void describe(TypeBuilder<myLockSystem>& t);

    bool useLock = false;
    std::string SetName;
    Ref<GameObject> Lock;

    void on_enable() override;
    void Btn_UnlockNow();

  private:
    void chk();
};

// A lock that opens for good after a watched rewarded video, or when "unLock_Mode_AD"
// names its number.
class myLock_System : public Reflected<myLock_System> {
  public:
    static void describe(TypeBuilder<myLock_System>& t);

    bool useLock = false;
    std::string SetName;
    Ref<GameObject> Lock;
    bool modelevel = false;
    bool hinT = false;
    Ref<GameObject> Hint_Img;
    bool unlock_ML = false;
    int32_t my_number = 0;
    int32_t unLock_number = 0;
    bool Game_Fight = false;
    std::vector<Ref<GameObject>> Game_Obj;
    float min_TimeR = 1;
    float TimeR = 8;
    Ref<GameObject> Reward;

    void on_enable() override;
    void Btn_UnlockNow();
    void Get_Coins();
    void waitAD_now();
    void waitAD();
    void off_Reward();
    void Chk_Coins();

  private:
    void chk();
    void unLocker();
    void show_open();
    void show_locked();
    void move_game_objects(const char* layer);
};

// A separate counter that guards loading scenes by index.
class Level_Locking : public Reflected<Level_Locking> {
  public:
    static void describe(TypeBuilder<Level_Locking>& t);

    std::vector<std::string> levelNames;

    void start() override;
    void LoadLevel(int32_t levelIndex);
    void UnlockLevel();

    int32_t unlocked_levels() const { return unlockedLevels; }

  private:
    int32_t unlockedLevels = 0;
};

// Starts the next level whenever the object carrying it is shown.
class NextLevel : public Reflected<NextLevel> {
  public:
    static void describe(TypeBuilder<NextLevel>& t);

    void on_enable() override;
};

}  // namespace vexo
