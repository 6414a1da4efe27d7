/*
 * Turns the shown elements into quads and texts, in list order, so later elements cover earlier
 * ones. For each element the button state picks a tint, which then flows through the image or
 * plain plate, the symbol, the slider and the text. Images and sliders share filled_part() to cut
 * a rectangle to an amount. The functions here keep no state; what they produce goes into the
 * caller's draw list.
 */
#include "platform/window/ui/canvas_draw_list.h"

#include <algorithm>

#include "platform/packages/touch_controls.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace vexo::window::ui {

namespace {

// Tints multiply unclamped (a hover brightens a tinted image too); colours clamp when
// applied.
Rgba tint_product(Rgba a, Rgba b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

Rgba times(Rgba color, Rgba tint) {
    return {std::min(color.r * tint.r, 1.0f), std::min(color.g * tint.g, 1.0f),
            std::min(color.b * tint.b, 1.0f), color.a * tint.a};
}

Rgba from_vec(Vec3 v) {
    return {v.x, v.y, v.z, 1};
}

ReferenceRect rect_of(const RectTransform& rect) {
    return {rect.x, rect.y, rect.width, rect.height};
}

// A square centred in `rect`, `fraction` of its shorter side.
ReferenceRect centred_square(ReferenceRect rect, float fraction) {
    const float side = std::min(rect.width, rect.height) * fraction;
    return {rect.x + (rect.width - side) / 2, rect.y + (rect.height - side) / 2, side, side};
}

void add_look(DrawList& list, ReferenceRect rect, const SpriteLook& look, Rgba tint) {
    list.add_quad(rect, times(look.top, tint), times(look.bottom, tint), look.shape);
}

void add_symbol(DrawList& list, ReferenceRect rect, const SpriteLook& look, Rgba tint) {
    if (look.symbol.empty())
        return;
    // Symbols stay white and follow only the tint's alpha, so hovering or pressing does not change
    // their colour, while a disabled button's symbol fades.
    const Rgba white{1, 1, 1, 0.95f * tint.a};
    list.add_text(rect, look.symbol, white, std::min(rect.width, rect.height) * 0.5f,
                  TextAlignment::Center);
}

void add_slider(DrawList& list, ReferenceRect rect, float value, Rgba tint) {
    const float track_height = rect.height * 0.5f;
    const ReferenceRect track{rect.x, rect.y + (rect.height - track_height) / 2, rect.width,
                              track_height};
    list.add_quad(track, times({0.1f, 0.12f, 0.18f, 0.9f}, tint), QuadShape::Rounded);
    list.add_quad(filled_part(track, value, FillDirection::LeftToRight),
                  times({0.31f, 0.76f, 1, 1}, tint), times({0.12f, 0.5f, 0.82f, 1}, tint),
                  QuadShape::Rounded);
    const float handle = rect.height;
    // The handle is a square as tall as the slider, centred on the value: on a 400 wide slider,
    // 0.25 puts its centre 100 from the left. At 0 and 1 half of it hangs over the end.
    list.add_quad({rect.x + value * rect.width - handle / 2, rect.y, handle, handle},
                  times({1, 1, 1, 1}, tint), times({0.8f, 0.85f, 0.9f, 1}, tint), QuadShape::Disc);
}

void add_stick_knob(DrawList& list, ReferenceRect rect, const TouchJoystick& stick) {
    const ReferenceRect knob = centred_square(rect, 0.4f);
    // The stick's y is forward, up on the screen.
    const float reach = std::min(rect.width, rect.height) * 0.3f;
    // At full deflection the knob just touches the edge: in a 200 square it is 80 wide, starts at
    // 60, moves by at most 60 and so ends at 200. Screen y grows downwards, hence the minus.
    const ReferenceRect moved{knob.x + stick.x() * reach, knob.y - stick.y() * reach, knob.width,
                              knob.height};
    const float alpha = stick.held() ? 0.75f : 0.45f;
    list.add_quad(moved, {1, 1, 1, alpha}, {0.85f, 0.9f, 1, alpha}, QuadShape::Disc);
}

}  // namespace

Rgba button_tint(ButtonState state) {
    switch (state) {
        case ButtonState::Hovered:
            return {1.15f, 1.15f, 1.15f, 1};
        case ButtonState::Pressed:
            return {0.72f, 0.72f, 0.72f, 1};
        case ButtonState::Disabled:
            return {0.6f, 0.6f, 0.6f, 0.85f};
        case ButtonState::Normal:
            break;
    }
    return {1, 1, 1, 1};
}

// The order of the tests is the priority: a button that takes no touches looks disabled even while
// held or hovered, and a held one looks pressed even under the pointer. A null `hovered` matches
// no button.
ButtonState button_state(const Button& button, const Button* hovered) {
    if (!button.takes_touches())
        return ButtonState::Disabled;
    if (button.held())
        return ButtonState::Pressed;
    if (&button == hovered)
        return ButtonState::Hovered;
    return ButtonState::Normal;
}

SpriteLook plain_button_look() {
    return {{0.29f, 0.47f, 0.82f, 1}, {0.16f, 0.3f, 0.59f, 1}, QuadShape::Rounded, ""};
}

ReferenceRect filled_part(ReferenceRect rect, float amount, FillDirection direction) {
    // Amounts outside 0 to 1 are clamped, so the part never leaves `rect`. Filling from the right
    // or the bottom also moves the origin: a 200 wide rectangle at 0.25 from the right starts at
    // 150 and is 50 wide.
    amount = std::clamp(amount, 0.0f, 1.0f);
    switch (direction) {
        case FillDirection::LeftToRight:
            return {rect.x, rect.y, rect.width * amount, rect.height};
        case FillDirection::RightToLeft:
            return {rect.x + rect.width * (1 - amount), rect.y, rect.width * amount, rect.height};
        case FillDirection::BottomToTop:
            return {rect.x, rect.y + rect.height * (1 - amount), rect.width, rect.height * amount};
        case FillDirection::TopToBottom:
            return {rect.x, rect.y, rect.width, rect.height * amount};
    }
    return rect;
}

void add_canvas_items(const std::vector<ShownElement>& elements, const Button* hovered,
                      DrawList& list) {
    for (const ShownElement& e : elements) {
        const ReferenceRect rect = rect_of(*e.rect);
        const Rgba tint = e.button ? button_tint(button_state(*e.button, hovered)) : Rgba{};
        if (e.image) {
            const SpriteLook look = sprite_look(e.image->sprite);
            // The two tints are combined before any clamping: a white image under the hover tint
            // gives 1.15, which lifts a look colour of 0.8 to 0.92. Clamping the product first
            // would lose the brightening.
            const Rgba image_tint = tint_product(from_vec(e.image->color), tint);
            // An amount of zero adds no quad at all. The symbol below still uses the whole
            // rectangle, whatever the fill.
            if (e.image->fill_amount.get() > 0)
                add_look(list, filled_part(rect, e.image->fill_amount, e.image->fill_direction),
                         look, image_tint);
            add_symbol(list, rect, look, image_tint);
        } else if (e.button && !e.slider) {
            // Reached only without an image; a slider is left out because its own track serves as
            // its picture.
            add_look(list, rect, plain_button_look(), tint);
        }
        if (e.slider)
            add_slider(list, rect, e.slider->value, tint);
        if (e.stick && e.image)
            add_stick_knob(list, rect, *e.stick);
        // The text keeps its own colour and takes just the alpha of the button tint, so a disabled
        // button's label fades to 0.85 without darkening.
        if (e.text && !e.text->text.empty())
            list.add_text(rect, e.text->text, times(from_vec(e.text->color), {1, 1, 1, tint.a}),
                          e.text->font_size, e.text->alignment);
    }
}

}  // namespace vexo::window::ui
