/*
 * Loads the game's real scenes, switches panels to bring up each screen a player meets, and checks
 * that its controls are shown, reachable, big enough and clear of one another. The table of
 * screens is plain data: each entry names a scene, the objects to switch on and off, and the
 * controls to check. The test then works on one snapshot of the shown elements for each entry,
 * taken right after the switching. A new screen or control only needs a line in the table.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ads_sdk/banner_layout.h"
#include "platform/ui/rect_transform.h"
#include "platform/window/ui/control_finder.h"
#include "platform/window/ui/shown_elements.h"
#include "ui_game.h"

namespace vexo::window::ui {
namespace {

// A screen a player meets, as the game's scenes lay it out: the panels switched on and
// off to reach it, and the controls on it that a finger must be able to press.
struct Screen {
    const char* what;
    const char* scene;
    // Paths here are switched on after those in hide are switched off, so a path named in both
    // lists ends up shown.
    std::vector<const char*> show;
    std::vector<const char*> hide;
    // Each path must lead to an object that is itself in the list of shown elements; a control
    // that is missing from it ends the whole test.
    std::vector<const char*> controls;
    // The panel shows the medium banner at the bottom left, which covers what is under it.
    bool medium_banner = false;
};

// Any two rectangles with x, y, width and height on the reference canvas.
template <class A, class B>
bool overlap(const A& a, const B& b) {
    // The comparisons are strict, so rectangles that only share an edge do not overlap: one from 0
    // to 100 and one starting at 100 are fine side by side.
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

// Objects are matched by address, not by name, since names such as ToTank occur under several
// panels. The result points into the given vector and is valid only while that is unchanged; null
// means the object is not shown.
const ShownElement* shown(const std::vector<ShownElement>& elements, const GameObject& object) {
    for (const ShownElement& e : elements)
        if (e.object == &object)
            return &e;
    return nullptr;
}

// Switching on a parent does not switch on children that are off themselves, which is why some
// entries also name inner objects, such as Car_Shoot under Car_Controlls. The pause panel and the
// shop hide nothing: they open over what is there, so their controls must also win against the
// screen underneath. Where a screen replaces another, as the car HUD does the robot one, the old
// one has to be in the hide list.
std::vector<Screen> screens() {
    return {
        {"robot HUD",
         "GamePlay",
         {},
         {},
         {"/Canvas/Hud/TopBar/PauseButton", "/Canvas/Hud/Robot_Canvas/MoveStick",
          "/Canvas/Hud/Robot_Canvas/Fire", "/Canvas/Hud/Robot_Canvas/Robot_UI/Jump",
          "/Canvas/Hud/Robot_Canvas/Powers/Power1", "/Canvas/Hud/Robot_Canvas/Powers/Power2",
          "/Canvas/Hud/Robot_Canvas/Powers/Power3", "/Canvas/Hud/Robot_Canvas/Powers/Power4",
          "/Canvas/Hud/Robot_Canvas/Powers/Boost", "/Canvas/Hud/Robot_Canvas/FormButtons/ToCar",
          "/Canvas/Hud/Robot_Canvas/FormButtons/ToFlyingVehicle",
          "/Canvas/Hud/Robot_Canvas/FormButtons/ToTank",
          "/Canvas/Hud/Robot_Canvas/FormButtons/ToCrane"}},
        {"car HUD",
         "GamePlay",
         {"/Canvas/Hud/Car_Controlls", "/Canvas/Hud/Car_Controlls/Car_Shoot",
          "/Canvas/Hud/Car_Controlls/Car_to_Robot"},
         {"/Canvas/Hud/Robot_Canvas"},
         {"/Canvas/Hud/TopBar/PauseButton", "/Canvas/Hud/Car_Controlls/SteerLeft",
          "/Canvas/Hud/Car_Controlls/SteerRight", "/Canvas/Hud/Car_Controlls/Brake",
          "/Canvas/Hud/Car_Controlls/Accelerate", "/Canvas/Hud/Car_Controlls/Car_Shoot",
          "/Canvas/Hud/Car_Controlls/Car_to_Robot/ToRobot",
          "/Canvas/Hud/Car_Controlls/Car_to_Robot/ToFlyingVehicle",
          "/Canvas/Hud/Car_Controlls/Car_to_Robot/ToTank",
          "/Canvas/Hud/Car_Controlls/Car_to_Robot/ToCrane"}},
        {"flying HUD",
         "GamePlay",
         {"/Canvas/Hud/FlyControls"},
         {"/Canvas/Hud/Robot_Canvas"},
         {"/Canvas/Hud/TopBar/PauseButton", "/Canvas/Hud/FlyControls/FlyStick",
          "/Canvas/Hud/FlyControls/Ascend", "/Canvas/Hud/FlyControls/Descend",
          "/Canvas/Hud/FlyControls/FlyShoot", "/Canvas/Hud/FlyControls/FlyForms/ToRobot",
          "/Canvas/Hud/FlyControls/FlyForms/ToCar", "/Canvas/Hud/FlyControls/FlyForms/ToTank",
          "/Canvas/Hud/FlyControls/FlyForms/ToCrane"}},
        {"pause panel",
         "GamePlay",
         {"/PopupCanvas/Pause_Panal"},
         {},
         {"/PopupCanvas/Pause_Panal/Resume", "/PopupCanvas/Pause_Panal/Restart",
          "/PopupCanvas/Pause_Panal/Sound", "/PopupCanvas/Pause_Panal/Home"},
         true},
        {"level complete panel",
         "GamePlay",
         {"/PopupCanvas/Complete_Panal", "/PopupCanvas/Complete_Panal/Complete"},
         {"/PopupCanvas/Complete_Panal/AdBreak"},
         {"/PopupCanvas/Complete_Panal/Complete/Rate",
          "/PopupCanvas/Complete_Panal/Complete/Double",
          "/PopupCanvas/Complete_Panal/Complete/Home", "/PopupCanvas/Complete_Panal/Complete/Next"},
         true},
        {"main menu",
         "MainMenu",
         {},
         {},
         {"/Canvas/MainMenu/Play", "/Canvas/MainMenu/Shop", "/Canvas/MainMenu/Garage/Lock",
          "/Canvas/MainMenu/PrivacyPolicy", "/Canvas/MainMenu/RateUs", "/Canvas/MainMenu/Sound",
          "/Canvas/MainMenu/Exit", "/Canvas/MainMenu/MoreGames"}},
        {"player screen",
         "MainMenu",
         {"/Canvas/PlayerSelection"},
         {"/Canvas/MainMenu"},
         {"/Canvas/PlayerSelection/Previous", "/Canvas/PlayerSelection/Next",
          "/Canvas/PlayerSelection/Select0", "/Canvas/PlayerSelection/ColourRed",
          "/Canvas/PlayerSelection/ColourBlue", "/Canvas/PlayerSelection/ColourGreen/Lock",
          "/Canvas/PlayerSelection/YellowAdCover", "/Canvas/PlayerSelection/ColourDefault"}},
        {"level screen",
         "MainMenu",
         {"/Canvas/LevelSelection", "/Canvas/LevelSelection/Play"},
         {"/Canvas/MainMenu"},
         {"/Canvas/LevelSelection/Level0", "/Canvas/LevelSelection/Level4",
          "/Canvas/LevelSelection/Level15", "/Canvas/LevelSelection/Level19",
          "/Canvas/LevelSelection/Bonus0", "/Canvas/LevelSelection/Bonus3",
          "/Canvas/LevelSelection/Play"}},
        {"shop",
         "MainMenu",
         {"/Canvas/Shop", "/Canvas/Shop/Double"},
         {},
         {"/Canvas/Shop/Close", "/Canvas/Shop/Previous", "/Canvas/Shop/Next", "/Canvas/Shop/Select",
          "/Canvas/Shop/Try", "/Canvas/Shop/Double"},
         true},
    };
}

// The faults this guards against: a power button lying over a form button so that the
// form cannot be pressed, an arrow or a lock lying over another control, and buttons put
// where the medium banner covers them.
TEST(SceneLayout, EveryControlOnAScreenIsReachableAndClearOfTheOthers) {
    for (const Screen& screen : screens()) {
        SCOPED_TRACE(screen.what);
        std::string error;
        // Each screen gets a freshly loaded game, so panels switched for one entry cannot affect
        // the next.
        auto host = testing::game_in_scene(screen.scene, 2, error);
        ASSERT_NE(host, nullptr) << error;
        Engine& engine = host->engine();
        // The scene runs first and the panels are switched afterwards. No frame runs between the
        // switching and the snapshot, so the game's own code gets no chance to change the panels
        // back.
        engine.run_frames(30);
        for (const char* path : screen.hide)
            testing::object_at(engine, path).set_active(false);
        for (const char* path : screen.show)
            testing::object_at(engine, path).set_active(true);
        std::vector<ShownElement> elements;
        // The snapshot is taken once for each screen. The pointers gathered in controls lead into
        // this vector, so it must not grow or be refilled while they are in use.
        collect_shown_elements(engine, elements);

        std::vector<const ShownElement*> controls;
        for (const char* path : screen.controls) {
            const ShownElement* e = shown(elements, testing::object_at(engine, path));
            // A fatal check, because e is dereferenced below. It leaves the whole test and not
            // just this screen, so later screens go unchecked until it passes.
            ASSERT_NE(e, nullptr) << path << " is not on screen";
            // This looks only at the centre of the control. Something lying over a corner gets
            // past it, and the pairwise check further down catches that when the other thing is a
            // listed control too.
            EXPECT_TRUE(reachable(elements, *e)) << path << " is covered at its centre";
            const RectTransform& r = *e->rect;
            // The HUD's controls are pressed in the heat of play; menu buttons may be smaller.
            const float smallest = std::string_view(screen.scene) == "GamePlay" ? 120 : 80;
            // The shorter side decides: a 300 x 100 button passes in the menus, where 80 is
            // enough, but fails in GamePlay, where 120 is needed. The pause and level complete
            // panels belong to GamePlay and are held to the larger size as well.
            EXPECT_GE(std::min(r.width, r.height), smallest) << path << " is too small to press";
            if (screen.medium_banner) {
                // The banner's place comes from the ads layout and not from the collected
                // elements, so reachable cannot notice it and it needs a check of its own.
                const ads::CanvasRect banner = ads::banner_rect(ads::BannerSize::MediumRectangle,
                                                                ads::BannerPosition::BottomLeft);
                EXPECT_FALSE(overlap(r, banner)) << path << " lies under the medium banner";
            }
            // A control is added for each path in turn, and a missing one has already ended the
            // test, so an index in this list is the same as in screen.controls. The messages below
            // rely on that to name both controls.
            controls.push_back(e);
        }
        // Starting j at i + 1 takes each pair once and never compares a control with itself; the
        // 13 controls of the robot HUD make 13 * 12 / 2 = 78 pairs.
        for (size_t i = 0; i < controls.size(); ++i)
            for (size_t j = i + 1; j < controls.size(); ++j)
                EXPECT_FALSE(overlap(*controls[i]->rect, *controls[j]->rect))
                    << screen.controls[i] << " overlaps " << screen.controls[j];
    }
}

}  // namespace
}  // namespace vexo::window::ui
