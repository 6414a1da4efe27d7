/*
 * Builds small UIs in code, so that a test needs no scene file. A UiScene owns the engine in whose
 * world the objects are made; its helpers create an object, give it a rectangle and, except for
 * plain elements, add the component that makes it a canvas, image, button, text or stick. Buttons
 * are bound to one shared Tally, so the clicks of several buttons add up in the same counter.
 * After building or changing the UI, a test calls shown() to collect what is on display.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/packages/touch_controls.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/window/ui/shown_elements.h"

namespace vexo::window::ui::testing {

// Counts the calls a button's bindings make on it.
class Tally : public Reflected<Tally> {
  public:
    // The bindings made by UiScene::button find these methods by their text names, so a name
    // changed here must change there too.
    static void describe(TypeBuilder<Tally>& t) {
        t.name("UiTally")
            .method("Clicked", &Tally::Clicked)
            .method("Pressed", &Tally::Pressed)
            .method("Released", &Tally::Released);
    }
    void Clicked() { ++clicks; }
    void Pressed() { ++presses; }
    void Released() { ++releases; }
    int clicks = 0, presses = 0, releases = 0;
};

// A hand-built UI on a bare engine: canvases with elements at reference rectangles.
struct UiScene {
    // The world in here holds the tally and whatever the helpers return references to, so none of
    // those may be used once the scene is gone.
    Engine engine;
    Tally* tally = nullptr;

    UiScene() { tally = &engine.world().create_object("Tally").add_component<Tally>(); }

    // Canvases all cover the same 1920 x 1080 rectangle and differ only in name and sort order.
    GameObject& canvas(const std::string& name, int sort_order = 0) {
        GameObject& o = engine.world().create_object(name);
        o.add_component<Canvas>().sort_order = sort_order;
        place(o, 0, 0, 1920, 1080);
        return o;
    }
    GameObject& element(const std::string& name, GameObject& parent, float x, float y, float w,
                        float h) {
        GameObject& o = engine.world().create_object(name, &parent);
        place(o, x, y, w, h);
        return o;
    }
    Image& image(const std::string& name, GameObject& parent, float x, float y, float w, float h,
                 const std::string& sprite = "ui_panel") {
        Image& image = element(name, parent, x, y, w, h).add_component<Image>();
        image.sprite = sprite;
        return image;
    }
    // A button whose click, press and release are counted by the tally.
    Button& button(const std::string& name, GameObject& parent, float x, float y, float w,
                   float h) {
        Button& b = element(name, parent, x, y, w, h).add_component<Button>();
        b.on_click.push_back(binding("Clicked"));
        b.on_press.push_back(binding("Pressed"));
        b.on_release.push_back(binding("Released"));
        return b;
    }
    Text& text(const std::string& name, GameObject& parent, float x, float y, float w, float h,
               const std::string& value) {
        Text& t = element(name, parent, x, y, w, h).add_component<Text>();
        t.text = value;
        return t;
    }
    // The image and the joystick sit on the same object and so share one rectangle.
    TouchJoystick& stick(const std::string& name, GameObject& parent, float x, float y, float w,
                         float h) {
        GameObject& o = element(name, parent, x, y, w, h);
        o.add_component<Image>().sprite = "ui_joystick";
        return o.add_component<TouchJoystick>();
    }

    // Collects afresh on each call; a list taken earlier does not follow later changes.
    std::vector<ShownElement> shown() {
        std::vector<ShownElement> out;
        collect_shown_elements(engine, out);
        return out;
    }

  private:
    // Adds a RectTransform instead of looking for one, so it is meant for an object that was just
    // created.
    static void place(GameObject& o, float x, float y, float w, float h) {
        RectTransform& r = o.add_component<RectTransform>();
        r.x = x;
        r.y = y;
        r.width = w;
        r.height = h;
    }
    MethodBinding binding(const std::string& method) {
        MethodBinding b;
        b.target = Ref<Component>(*tally);
        b.method = method;
        return b;
    }
};

}  // namespace vexo::window::ui::testing
