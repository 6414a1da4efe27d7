/*
 * Checks when a Button accepts a click or a press and what it then calls. The button sits under a
 * menu with a canvas, while its bindings act on a probe and a title outside that menu, which keep
 * working when the menu is switched off. A click runs on_click at once; pointer_down and
 * pointer_up instead run on_press and on_release around a held state. Refusals show as a false
 * result, bindings that cannot run as warnings, and bad scene data as an error text from write.
 */
#include <functional>

#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"
#include "support/heard_inputs.h"
#include "ui_test_support.h"

namespace vexo::testing {
namespace {

class ButtonClicks : public UiWorld {
  protected:
    // Members are initialised in the order they are declared, so menu has to stay above canvas and
    // play_object, and play_object above button.
    GameObject& menu = world.create_object("Menu");
    Canvas& canvas = menu.add_component<Canvas>();
    GameObject& play_object = world.create_object("Play", &menu);
    Button& button = play_object.add_component<Button>();
    Text& title = world.create_object("Title").add_component<Text>();
    Probe& probe = world.create_object("Game").add_component<Probe>();
};

TEST_F(ButtonClicks, ClickRunsEveryBindingInOrderWithItsArgument) {
    button.on_click = {bind(probe, "note", Value("first")), bind(title, "set_text", Value("hi")),
                       bind(probe, "note", Value("third"))};
    EXPECT_TRUE(button.click());
    EXPECT_EQ(title.text, "hi");
    EXPECT_EQ(probe.notes, (Notes{"first", "third"}));
    call(button, "click");
    EXPECT_EQ(probe.notes, (Notes{"first", "third", "first", "third"}))
        << "scripts click through the listed method";
    EXPECT_TRUE(warnings().empty());
}

TEST_F(ButtonClicks, ClickIsRefusedUnlessInteractableActiveEnabledAndShown) {
    struct Case {
        const char* what;
        std::function<void()> block, unblock;
    };
    // Each case takes away one condition and gives it back, so the accepted click afterwards shows
    // that this condition alone caused the refusal. The first case is undone through the listed
    // method, as a script would do it.
    const Case cases[] = {
        {"not interactable", [&] { button.interactable = false; },
         [&] { call(button, "set_interactable", Value(true)); }},
        {"button disabled", [&] { button.set_enabled(false); }, [&] { button.set_enabled(true); }},
        {"object inactive", [&] { play_object.set_active(false); },
         [&] { play_object.set_active(true); }},
        {"parent inactive", [&] { menu.set_active(false); }, [&] { menu.set_active(true); }},
        {"canvas hidden", [&] { canvas.set_enabled(false); }, [&] { canvas.set_enabled(true); }},
    };
    button.on_click = {bind(title, "set_text", Value("clicked"))};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case; otherwise the text left by the previous accepted click would look
        // like a click that got through.
        title.text.clear();
        c.block();
        EXPECT_FALSE(button.click());
        EXPECT_EQ(title.text, "");
        c.unblock();
        EXPECT_TRUE(button.click());
        EXPECT_EQ(title.text, "clicked");
    }
}

TEST_F(ButtonClicks, InteractableDefaultsToTrueAndClickWithoutBindingsStillGoesThrough) {
    EXPECT_TRUE(button.interactable);
    // True means that the click was accepted, not that a binding ran.
    EXPECT_TRUE(button.click());
}

TEST_F(ButtonClicks, BindingsThatCannotRunAreReportedAndTheOthersStillRun) {
    GameObject& gone = world.create_object("Gone");
    Text& dead = gone.add_component<Text>();
    // The first three bindings fail for different reasons: a target destroyed below, an unknown
    // method, and a number where a text is expected. The fourth is sound and stands last, so it
    // shows that the failures before it do not end the click.
    button.on_click = {bind(dead, "set_text", Value("x")), bind(title, "no_such_method"),
                       bind(title, "set_text", Value(3)), bind(probe, "note", Value("ran"))};
    world.destroy_immediate(gone);

    // The click still counts as accepted; each failed binding is skipped with a warning that gives
    // its index in the list.
    EXPECT_TRUE(button.click());
    EXPECT_EQ(probe.notes, Notes{"ran"});
    EXPECT_EQ(title.text, "") << "an argument of the wrong kind must not reach the method";
    EXPECT_EQ(warnings().size(), 3u);
    EXPECT_EQ(warnings_with({"/Menu/Play", "on_click[0]", "no longer exists"}), 1u);
    EXPECT_EQ(warnings_with({"on_click[1]", "unknown method \"no_such_method\""}), 1u);
    EXPECT_EQ(warnings_with({"on_click[2]", "takes a text"}), 1u);
}

TEST_F(ButtonClicks, HandlerMayDeactivateOrDestroyTheButtonMidClick) {
    probe.victim = &play_object;
    // The first binding switches off the very button that is being clicked. The rest of the list
    // still runs, unlike an animator's events, which are dropped in that case.
    button.on_click = {bind(probe, "deactivate_victim"), bind(probe, "note", Value("after"))};
    EXPECT_TRUE(button.click());
    EXPECT_EQ(probe.notes, (Notes{"deactivate", "after"}));
    EXPECT_FALSE(button.click()) << "now inactive";

    // The first half left the object inactive, and an inactive button would refuse the next click.
    play_object.set_active(true);
    probe.notes.clear();
    button.on_click = {bind(probe, "destroy_victim_now"), bind(probe, "note", Value("after"))};
    // After the click the button no longer exists, so the fixture's button and play_object must
    // not be used any more. The Ref is what can still be asked.
    Ref<Button> ref(&button);
    EXPECT_TRUE(button.click());
    EXPECT_EQ(probe.notes, (Notes{"destroy", "after"}));
    EXPECT_FALSE(ref);
}

TEST_F(ButtonClicks, HoldRunsPressThenReleaseOnceEachAndNoClick) {
    button.on_click = {bind(probe, "note", Value("click"))};
    button.on_press = {bind(probe, "note", Value("down"))};
    button.on_release = {bind(probe, "note", Value("up"))};
    EXPECT_FALSE(button.pointer_up()) << "nothing is held yet";
    EXPECT_TRUE(button.pointer_down());
    EXPECT_TRUE(button.held());
    EXPECT_FALSE(button.pointer_down()) << "a held button is not pressed again";
    EXPECT_TRUE(button.pointer_up());
    EXPECT_FALSE(button.pointer_up());
    // One note for each accepted call: the refused repeats ran nothing, and letting go did not add
    // a click.
    EXPECT_EQ(probe.notes, (Notes{"down", "up"}));
}

TEST_F(ButtonClicks, PressIsRefusedAsAClickIsButAHeldButtonIsAlwaysReleased) {
    struct Case {
        const char* what;
        std::function<void()> block, unblock;
        bool releases_at_once;  // the block itself lets go of the button
    };
    // Clearing interactable only sets a member, so the button stays held until pointer_up. The
    // other four cases leave it disabled, inactive or hidden, and that lets go of it without a
    // pointer_up.
    const Case cases[] = {
        {"not interactable", [&] { button.interactable = false; },
         [&] { button.interactable = true; }, false},
        {"button disabled", [&] { button.set_enabled(false); }, [&] { button.set_enabled(true); },
         true},
        {"object inactive", [&] { play_object.set_active(false); },
         [&] { play_object.set_active(true); }, true},
        {"parent inactive", [&] { menu.set_active(false); }, [&] { menu.set_active(true); }, true},
        {"canvas hidden", [&] { canvas.set_enabled(false); }, [&] { canvas.set_enabled(true); },
         true},
    };
    button.on_press = {bind(probe, "note", Value("down"))};
    button.on_release = {bind(probe, "note", Value("up"))};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        probe.notes.clear();
        c.block();
        // First half of a case: a press on a blocked button is refused and runs no binding.
        EXPECT_FALSE(button.pointer_down());
        EXPECT_TRUE(probe.notes.empty());
        c.unblock();

        // Second half: the block now arrives while the button is held. The test stops here if the
        // press fails, since what follows needs a held button.
        ASSERT_TRUE(button.pointer_down());
        c.block();
        if (c.releases_at_once) {
            EXPECT_FALSE(button.held()) << "the finger that held it is gone";
            EXPECT_FALSE(button.pointer_up());
        } else {
            EXPECT_TRUE(button.pointer_up()) << "a trigger held before is let go";
        }
        // Whichever way the hold ended, on_release ran exactly once, so something started by
        // on_press does not stay on.
        EXPECT_EQ(probe.notes, (Notes{"down", "up"}));
        c.unblock();
    }
}

TEST_F(ButtonClicks, ThePlayersUsesAreHeardButNotRefusedOnesOrThoseTheGameCauses) {
    HeardInputs heard(engine.input());
    Button& other = world.create_object("Other", &menu).add_component<Button>();
    // A click on Play presses Other and lets go of it: the game's doing, not the player's.
    button.on_click = {bind(other, "click"), bind(other, "pointer_down"),
                       bind(other, "pointer_up")};
    EXPECT_TRUE(button.click());
    EXPECT_TRUE(button.pointer_down());
    EXPECT_FALSE(button.pointer_down()) << "held already: refused";
    EXPECT_TRUE(button.pointer_up());
    EXPECT_FALSE(button.pointer_up()) << "not held: refused";
    button.interactable = false;
    EXPECT_FALSE(button.click());
    button.interactable = true;
    // Starts a second hold, which the block below ends without a pointer_up.
    EXPECT_TRUE(button.pointer_down());
    {
        // The game hides the menu while the finger is down: its release is the game's.
        const GameCodeRunning game(engine.input());
        menu.set_active(false);
    }
    EXPECT_FALSE(button.held());
    // Only accepted uses by the player are listed: the click, the first hold with its release, and
    // the second hold. The second release is missing because the menu was hidden while
    // GameCodeRunning was in scope, and the three calls on Other are missing because a binding
    // made them.
    EXPECT_EQ(heard.lines, (HeardLines{"press /Menu/Play", "hold /Menu/Play", "release /Menu/Play",
                                       "hold /Menu/Play"}));
}

TEST_F(ButtonClicks, PressAndReleaseListsAreFilledFromSceneData) {
    // Builds one binding to the probe in the form scene data gives it.
    auto binding = [&](const char* method, Value argument) {
        return Value(ValueRecord{{"target", Value(probe.handle())},
                                 {"method", Value(method)},
                                 {"argument", std::move(argument)}});
    };
    // An empty result means that the data was accepted.
    EXPECT_EQ(write(button, "on_press", Value(ValueList{binding("note", Value("fire"))})), "");
    EXPECT_EQ(write(button, "on_release", Value(ValueList{binding("note", Value("cease"))})), "");
    call(button, "pointer_down");
    call(button, "pointer_up");
    EXPECT_EQ(probe.notes, (Notes{"fire", "cease"}));
    // An unknown method is refused as soon as the data is written, whereas a binding assigned in
    // code is reported when the button is clicked.
    std::string error = write(button, "on_release", Value(ValueList{binding("nope", Value())}));
    EXPECT_NE(error.find("unknown method \"nope\""), std::string::npos) << error;
}

TEST_F(ButtonClicks, OnClickIsFilledFromSceneDataAndCheckedThere) {
    auto binding = [&](const char* method, Value argument) {
        return Value(ValueRecord{{"target", Value(title.handle())},
                                 {"method", Value(method)},
                                 {"argument", std::move(argument)}});
    };
    // Writing only fills the list; set_text runs with the click below.
    EXPECT_EQ(write(button, "on_click", Value(ValueList{binding("set_text", Value("loaded"))})),
              "");
    ASSERT_EQ(button.on_click.size(), 1u);
    EXPECT_TRUE(button.click());
    EXPECT_EQ(title.text, "loaded");

    std::string error = write(button, "on_click", Value(ValueList{binding("set_txt", Value("x"))}));
    EXPECT_NE(error.find("unknown method \"set_txt\""), std::string::npos) << error;
    EXPECT_EQ(button.on_click.size(), 1u) << "a refused list leaves the old one";
}

TEST_F(ButtonClicks, InstantiatedCopyCallsIntoItsOwnCopies) {
    GameObject& prefab = world.create_unborn("Dialog");
    Button& prefab_button = prefab.add_component<Button>();
    GameObject& prefab_label = world.create_unborn("Label", &prefab);
    Text& prefab_text = prefab_label.add_component<Text>();
    // The target lies inside the prefab itself. Instantiating has to point the copied binding at
    // the copy's own label, or a click on the copy would change the prefab's text.
    prefab_button.on_click = {bind(prefab_text, "set_text", Value("pressed"))};
    world.make_template(prefab);

    GameObject& copy = world.instantiate(prefab);
    Button* copy_button = copy.get_component<Button>();
    Text* copy_text = copy.find("Label")->get_component<Text>();
    // Both pointers are used below, so the test stops here if either component is missing.
    ASSERT_TRUE(copy_button && copy_text);
    EXPECT_FALSE(prefab_button.click()) << "a template is never live";
    EXPECT_TRUE(copy_button->click());
    EXPECT_EQ(copy_text->text, "pressed");
    // Still empty: neither the refused click on the template nor the click on the copy reached
    // this text.
    EXPECT_EQ(prefab_text.text, "");
}

}  // namespace
}  // namespace vexo::testing
