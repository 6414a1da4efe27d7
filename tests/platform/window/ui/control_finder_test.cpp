/*
 * Tests the lookup of controls by name pattern, and the choice of a button that can be used right
 * now from a list of such names. A button that is hidden, covered or locked is passed over.
 */
#include "platform/window/ui/control_finder.h"

#include <gtest/gtest.h>

#include <array>

#include "ui_scene.h"

namespace vexo::window::ui {
namespace {

using testing::UiScene;

// The full path of the button is Popup/RoadOffer_Tank/Skip. The last segment must match the object
// itself, so its parent's name alone fails, while earlier segments match ancestors in order and
// may leave some out, as Popup/Skip does. A trailing star matches any ending.
TEST(ControlFinder, NamesMatchByPathSegmentsAndPrefixes) {
    UiScene s;
    GameObject& canvas = s.canvas("Popup");
    GameObject& offer = s.element("RoadOffer_Tank", canvas, 0, 0, 10, 10);
    GameObject& skip = s.element("Skip", offer, 0, 0, 10, 10);
    struct Case {
        const char* pattern;
        bool matches;
    };
    const Case cases[] = {
        {"Skip", true},
        {"RoadOffer_Tank/Skip", true},
        {"RoadOffer_*/Skip", true},
        {"Popup/Skip", true},
        {"Popup/RoadOffer_*/Skip", true},
        {"Intro/Skip", false},
        {"RoadOffer_Tank", false},
        {"Sk*", true},
        {"Skip/RoadOffer_Tank", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(matches_name(skip, c.pattern), c.matches) << c.pattern;
}

TEST(ControlFinder, FindsOnlyButtonsAFingerCouldUse) {
    UiScene s;
    GameObject& hud = s.canvas("Hud");
    Button& pause = s.button("PauseButton", hud, 1800, 30, 90, 90);
    Button& resume = s.button("Resume", hud, 800, 500, 300, 130);
    const std::array<std::string_view, 2> escape{"PauseButton", "Resume"};

    resume.game_object().set_active(false);
    EXPECT_EQ(find_reachable_button(s.shown(), escape), &pause);

    // The pause panel's backdrop covers the pause button: Esc reaches Resume instead.
    resume.game_object().set_active(true);
    Image& backdrop = s.image("Backdrop", hud, 0, 0, 1920, 1080, "ui_dim");
    // The backdrop was added after Resume and would cover it as well. As a child of the backdrop,
    // Resume is drawn above it and can be reached.
    resume.game_object().set_parent(&backdrop.game_object());
    EXPECT_EQ(find_reachable_button(s.shown(), escape), &resume);

    resume.interactable = false;
    EXPECT_EQ(find_reachable_button(s.shown(), escape), nullptr);
}

}  // namespace
}  // namespace vexo::window::ui
