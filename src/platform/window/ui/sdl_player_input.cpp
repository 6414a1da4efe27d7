/*
 * Turns SDL events into presses on the scene's buttons and pushes on its touch sticks. handle
 * converts mouse positions to reference units and passes each event to a pointer or key method. A
 * press stores what it landed on in pointer_, and later moves and the release act on that record,
 * not on what is under the mouse by then. Stick keys are just noted as down; drive_sticks adds
 * them up into axes, and before_step repeats this so that held keys follow controls as they appear
 * and vanish. Controls held across events are kept as Refs and checked before use.
 */
#include "platform/window/ui/sdl_player_input.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/ads_sdk/mobile_ads.h"
#include "platform/engine/engine.h"
#include "platform/ui/rect_transform.h"
#include "platform/window/ui/ad_screen.h"
#include "platform/window/ui/control_finder.h"
#include "platform/window/ui/hit_test.h"

namespace vexo::window {

std::unique_ptr<PlayerInput> PlayerInput::create(Engine& engine) {
    return std::make_unique<ui::SdlPlayerInput>(engine);
}

}  // namespace vexo::window

namespace vexo::window::ui {

namespace {

// A drag on the 3D view shorter than this (reference units) is still a click.
constexpr float kDragStart = 12;

bool has_look_entry(int32_t key) {
    for (const StickKey& k : look_keys())
        if (k.key == key)
            return true;
    return false;
}

// key_down asks this before it looks through button_keys, so a key listed in both tables works the
// stick and not the button.
bool is_stick_key(int32_t key) {
    for (const StickKey& k : move_keys())
        if (k.key == key)
            return true;
    return has_look_entry(key);
}

}  // namespace

// Refills elements_ from the scene as it is now and returns that same vector, so the next call
// overwrites an earlier result. Within one event, later searches can read elements_ directly
// instead of walking the scene again.
const std::vector<ShownElement>& SdlPlayerInput::look_at_screen() {
    collect_shown_elements(engine_, elements_);
    return elements_;
}

// False as well when the engine has no ad service.
bool SdlPlayerInput::screen_taken() const {
    const auto* ads = engine_.find_service<ads::MobileAds>();
    return ads && ad_covers_screen(*ads);
}

void SdlPlayerInput::handle(const SDL_Event& event, int width, int height, float pixel_scale) {
    // Fitted again on each event, so a resized window takes effect at once.
    view_ = CanvasView::fit(width, height);
    // SDL reports window coordinates: with a pixel_scale of 2, x = 150 is drawable pixel 300,
    // which the view then maps to reference units.
    const auto to_x = [&](int x) { return view_.to_reference_x(float(x) * pixel_scale); };
    const auto to_y = [&](int y) { return view_.to_reference_y(float(y) * pixel_scale); };
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT || event.button.button == SDL_BUTTON_RIGHT)
                pointer_down(to_x(event.button.x), to_y(event.button.y),
                             event.button.button == SDL_BUTTON_LEFT);
            break;
        case SDL_MOUSEMOTION:
            if (pointer_.down)
                pointer_move(to_x(event.motion.x), to_y(event.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT || event.button.button == SDL_BUTTON_RIGHT)
                pointer_up(to_x(event.button.x), to_y(event.button.y));
            break;
        case SDL_KEYDOWN:
            // The system repeats a key that is held. Without this check, holding F1 would flip the
            // overlay on and off.
            if (event.key.repeat != 0)
                break;
            if (event.key.keysym.sym == SDLK_F1) {
                key_map_shown_ = !key_map_shown_;
                break;
            }
            key_down(event.key.keysym.sym, (event.key.keysym.mod & KMOD_SHIFT) != 0);
            break;
        case SDL_KEYUP:
            key_up(event.key.keysym.sym);
            break;
        default:
            break;
    }
}

// `primary` is the left button. The right one can also grab a stick or drag the view to look, but
// it neither presses a button nor fires.
void SdlPlayerInput::pointer_down(float x, float y, bool primary) {
    if (pointer_.down)
        return;  // one finger: the other mouse button waits for this one to lift
    pointer_ = PointerPress{};
    pointer_.down = true;
    pointer_.start_x = x;
    pointer_.start_y = y;
    Input& input = engine_.input();
    // The touch is recorded before the ad check, so the release still sets the count back to 0
    // when an ad takes the press. After such a press the record holds no button, stick or world
    // flag, and moves do nothing.
    input.set_touch_count(1);
    if (primary)
        input.press_primary_button();
    if (auto* ads = engine_.find_service<ads::MobileAds>(); ads && click_ads(*ads, x, y))
        return;
    const Hit hit = hit_test(look_at_screen(), x, y);
    switch (hit.kind) {
        case Hit::Kind::Button:
            // Remembered just when the button accepts the press, so the release goes to a button
            // that is really down.
            if (primary && hit.button->pointer_down())
                pointer_.button = Ref<Button>(hit.button);
            break;
        case Hit::Kind::Stick:
            pointer_.stick = Ref<TouchJoystick>(hit.stick);
            // A stick with an image is measured from its centre, so pressing off-centre pushes it
            // at once. A pad without one is measured from the press and starts at zero.
            pointer_.stick_from_centre = hit.element->image != nullptr;
            hold_stick_at(*hit.stick, x, y);
            break;
        case Hit::Kind::World:
            pointer_.on_world = true;
            // A click on the city fires, as the fire button would.
            if (primary)
                if (Button* fire = find_reachable_button(elements_, fire_buttons());
                    fire && fire->pointer_down()) {
                    // Fire clicks on the press, where an ordinary button clicks on release.
                    // pointer_fire_ keeps it held until the pointer lifts, also while a drag turns
                    // the camera.
                    pointer_fire_ = Ref<Button>(fire);
                    fire->click();
                }
            break;
        case Hit::Kind::Blocked:
            break;
    }
}

// Full deflection is half the stick's shorter side, at least 1 to avoid dividing by zero, or 200
// units without a rectangle. On a drawn 300 by 200 stick the reach is 100, so a finger 50 right of
// the centre and 30 above it holds (0.5, 0.3).
void SdlPlayerInput::hold_stick_at(TouchJoystick& stick, float x, float y) {
    const RectTransform* rect = stick.get_component<RectTransform>();
    const float reach = rect ? std::max(std::min(rect->width, rect->height) / 2, 1.0f) : 200.0f;
    float cx = pointer_.start_x, cy = pointer_.start_y;
    if (pointer_.stick_from_centre && rect) {
        cx = rect->x + rect->width / 2;
        cy = rect->y + rect->height / 2;
    }
    // Screen y grows downwards; the stick's y is forward.
    stick.hold((x - cx) / reach, -(y - cy) / reach);
}

// A stick grabbed by the press keeps following the pointer after it leaves the stick's area.
void SdlPlayerInput::pointer_move(float x, float y) {
    if (TouchJoystick* stick = pointer_.stick.get()) {
        hold_stick_at(*stick, x, y);
        return;
    }
    if (!pointer_.on_world || pointer_.looking)
        return;
    // From the press point, 9 across and 6 up is about 10.8 and still a click; 9 and 9 is about
    // 12.7 and starts looking.
    if (std::hypot(x - pointer_.start_x, y - pointer_.start_y) < kDragStart)
        return;
    // Dragging over the city turns the camera through the look pad.
    pointer_.looking = true;
    // `looking` is already set, so this search runs once per press: if no look stick is reachable
    // now, the rest of the drag does nothing. The stick is measured from the press point, because
    // stick_from_centre stays false for a press on the world.
    if (TouchJoystick* look =
            find_reachable_stick(look_at_screen(), stick_names(StickRole::Look))) {
        pointer_.stick = Ref<TouchJoystick>(look);
        hold_stick_at(*look, x, y);
    }
}

void SdlPlayerInput::pointer_up(float x, float y) {
    if (!pointer_.down)
        return;
    engine_.input().set_touch_count(0);
    if (Button* button = pointer_.button.get()) {
        // The button is let go wherever the pointer ends up; the click depends on the checks
        // below.
        button->pointer_up();
        // A click is a release over the button it went down on, with no ad come over it.
        if (!screen_taken() && hit_test(look_at_screen(), x, y).button == button)
            button->click();
    }
    if (TouchJoystick* stick = pointer_.stick.get())
        stick->release();
    // Its click was sent on the press, so here it is just let go.
    if (Button* fire = pointer_fire_.get())
        fire->pointer_up();
    pointer_fire_ = Ref<Button>();
    pointer_ = PointerPress{};
}

void SdlPlayerInput::key_down(int32_t key, bool shift) {
    if (is_stick_key(key)) {
        // Shift counts as it was when the key went down; pressing or releasing it later changes
        // nothing for this key. A key without a look entry moves even with Shift.
        stick_keys_down_[key] = shift && has_look_entry(key);
        drive_sticks();
        return;
    }
    // A button key pressed under an ad is dropped, while the stick keys above are noted even then
    // and take effect in before_step once the ad is gone.
    if (screen_taken() || held_by_key_.count(key))
        return;
    for (const ButtonKey& binding : button_keys()) {
        if (binding.key != key)
            continue;
        Button* button = find_reachable_button(look_at_screen(), binding.buttons);
        if (button && button->pointer_down())
            held_by_key_[key] = Ref<Button>(button);
        return;
    }
}

void SdlPlayerInput::key_up(int32_t key) {
    if (stick_keys_down_.erase(key) > 0) {
        drive_sticks();
        return;
    }
    auto it = held_by_key_.find(key);
    if (it == held_by_key_.end())
        return;
    // Copied first, because erasing the entry destroys the Ref it holds.
    const Ref<Button> held = it->second;
    held_by_key_.erase(it);
    if (Button* button = held.get()) {
        button->pointer_up();
        // An ad that came up while the key was down means the button is let go without a click.
        if (!screen_taken())
            button->click();
    }
}

// If the pointer holds the same stick, the stick is not released, which would cut off the finger's
// push. The keys' own reference is cleared either way.
void SdlPlayerInput::release_key_stick(Ref<TouchJoystick>& held) {
    TouchJoystick* stick = held.get();
    if (stick && pointer_.stick.get() != stick)
        stick->release();
    held = Ref<TouchJoystick>();
}

// Adds up the keys that are down, so keys of 1 and -1 on one axis cancel to 0 and let the stick
// go.
void SdlPlayerInput::drive_sticks() {
    float move_x = 0, move_y = 0, look_x = 0, look_y = 0;
    for (const auto& [key, looking] : stick_keys_down_) {
        for (const StickKey& k : looking ? look_keys() : move_keys()) {
            if (k.key != key)
                continue;
            (looking ? look_x : move_x) += k.x;
            (looking ? look_y : move_y) += k.y;
        }
    }
    const bool taken = screen_taken();
    look_at_screen();
    // Lets go of the old stick when another one, or none, is reachable or the keys add up to zero,
    // then pushes the current one. The sums are clamped since two keys the same way can add up to
    // 2. The result says whether a stick is reachable, not whether it is pushed.
    const auto drive = [&](StickRole role, Ref<TouchJoystick>& held, float x, float y) {
        TouchJoystick* stick = taken ? nullptr : find_reachable_stick(elements_, stick_names(role));
        if (held.get() != stick || (x == 0 && y == 0))
            release_key_stick(held);
        if (stick && (x != 0 || y != 0)) {
            stick->hold(std::clamp(x, -1.0f, 1.0f), std::clamp(y, -1.0f, 1.0f));
            held = Ref<TouchJoystick>(stick);
        }
        return stick != nullptr;
    };
    const bool stick_moves = drive(StickRole::Move, key_move_stick_, move_x, move_y);
    drive(StickRole::Look, key_look_stick_, look_x, look_y);
    // Pedals stand in when there is no movement stick. Passing zeros wants no pedal, which
    // releases those still held.
    if (taken || stick_moves)
        drive_pedals(0, 0);
    else
        drive_pedals(move_x, move_y);
}

void SdlPlayerInput::drive_pedals(float x, float y) {
    // Dead references go first, as the loop below uses each held button without a null check.
    std::erase_if(key_pedals_, [](const Ref<Button>& b) { return !b.get(); });
    // Releases first: letting go of one arrow zeroes the axis the other arrow then holds.
    std::vector<Button*> to_hold;
    for (const Pedal& pedal : pedals()) {
        // The dot product picks pedals that point the way of the keys: for keys (1, 1), a pedal of
        // (0, 1) scores 1 and is wanted, and one of (0, -1) scores -1 and is not.
        const bool wanted = pedal.x * x + pedal.y * y > 0.5f;
        const std::string_view name[] = {pedal.button};
        Button* button = wanted ? find_reachable_button(elements_, name) : nullptr;
        for (auto it = key_pedals_.begin(); it != key_pedals_.end();) {
            Button* held = it->get();
            if (matches_name(held->game_object(), pedal.button) && held != button) {
                held->pointer_up();
                it = key_pedals_.erase(it);
            } else {
                ++it;
            }
        }
        // This runs before each step while keys are down, so a button already held is not pressed
        // again.
        if (button && !button->held())
            to_hold.push_back(button);
    }
    for (Button* button : to_hold)
        if (button->pointer_down())
            key_pedals_.emplace_back(button);
}

// Also runs with no key down while a stick or pedal is still held by the keys, so that it gets
// released. Otherwise the walk over the scene is skipped.
void SdlPlayerInput::before_step() {
    if (!stick_keys_down_.empty() || key_move_stick_.get() || key_look_stick_.get() ||
        !key_pedals_.empty())
        drive_sticks();
}

}  // namespace vexo::window::ui
