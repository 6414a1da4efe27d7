/*
 * Picks the look that stands for a sprite, given its name: two colours, a shape and a short symbol
 * text. sprite_look tries the fixed table first, then one shared name prefix, and last derives a
 * colour from a hash of the name, so it has an answer for every name and no failure case. Nothing
 * is loaded or cached, and the same name gives the same look each time.
 */
#include "platform/window/ui/sprite_looks.h"

#include <array>
#include <cstdint>

namespace vexo::window::ui {

namespace {

// Takes colour as 0xRRGGBB and scales each byte to 0..1: 0x4a78d0 has bytes 74, 120 and 208 and
// becomes about 0.29, 0.47 and 0.82. Bits above the lower 24 are ignored, so transparency has to
// come through `alpha`.
constexpr Rgba rgb(uint32_t hex, float alpha = 1) {
    return {float((hex >> 16) & 0xff) / 255, float((hex >> 8) & 0xff) / 255,
            float(hex & 0xff) / 255, alpha};
}

// One row of the table. The array works out its length from its rows, so a new sprite needs just a
// new row. Names should be unique, as the search stops at the first match.
struct NamedLook {
    std::string_view sprite;
    SpriteLook look;
};

// The game's sprites by name. Symbols use only characters the bundled font has.
constexpr std::array kLooks{
    // Backgrounds, bars and panels.
    // The menus' city is the 3D view behind them, framed so the hero in the middle shows.
    NamedLook{"menu_background_city",
              {rgb(0x1b2a4a, 0.9f), rgb(0x0b1020, 0.95f), QuadShape::Vignette, ""}},
    NamedLook{"ui_topbar", {rgb(0x0d1526, 0.85f), rgb(0x0d1526, 0.55f), QuadShape::Box, ""}},
    NamedLook{"ui_dim", {rgb(0x000000, 0.6f), rgb(0x000000, 0.6f), QuadShape::Box, ""}},
    NamedLook{"ui_panel", {rgb(0x2c3e66), rgb(0x1a2540), QuadShape::Rounded, ""}},
    NamedLook{"panel_reward", {rgb(0x3a2f66), rgb(0x221a40), QuadShape::Rounded, ""}},
    NamedLook{"panel_policy", {rgb(0x2c3e66), rgb(0x1a2540), QuadShape::Rounded, ""}},
    NamedLook{"ui_loading", {rgb(0x101828), rgb(0x05080f), QuadShape::Box, ""}},
    NamedLook{"fx_firework", {rgb(0xffd34d, 0.25f), rgb(0xff5ca8, 0.15f), QuadShape::Box, ""}},
    NamedLook{"fx_coin_burst", {rgb(0xffd34d, 0.9f), rgb(0xe0a000, 0.9f), QuadShape::Rounded, ""}},
    NamedLook{"ui_ad_cover",
              {rgb(0x7a2fb0, 0.92f), rgb(0x4a1a70, 0.92f), QuadShape::Rounded, "AD"}},
    // Bars.
    NamedLook{"ui_health_frame", {rgb(0x1a1a1a), rgb(0x333333), QuadShape::Rounded, ""}},
    NamedLook{"ui_health_fill", {rgb(0x5be35b), rgb(0x1f9e3a), QuadShape::Box, ""}},
    NamedLook{"loading_bar", {rgb(0x4fc3ff), rgb(0x1e7fd0), QuadShape::Box, ""}},
    NamedLook{"ui_cooldown", {rgb(0x000000, 0.55f), rgb(0x000000, 0.55f), QuadShape::Rounded, ""}},
    // Buttons.
    NamedLook{"ui_button", {rgb(0x4a78d0), rgb(0x2a4c96), QuadShape::Rounded, ""}},
    NamedLook{"ui_button_small", {rgb(0x4a78d0), rgb(0x2a4c96), QuadShape::Rounded, ""}},
    NamedLook{"ui_button_green", {rgb(0x4cc86a), rgb(0x218a3c), QuadShape::Rounded, ""}},
    NamedLook{"ui_button_close", {rgb(0xe04848), rgb(0xa02020), QuadShape::Disc, ""}},
    NamedLook{"ui_pause", {rgb(0x4a78d0), rgb(0x2a4c96), QuadShape::Rounded, "II"}},
    NamedLook{"ui_fire", {rgb(0xff5a3c, 0.9f), rgb(0xc0281a, 0.9f), QuadShape::Disc, "\u2739"}},
    NamedLook{"ui_jump", {rgb(0x4fc3ff, 0.85f), rgb(0x1e7fd0, 0.85f), QuadShape::Disc, "\u25b2"}},
    NamedLook{"ui_power_1", {rgb(0xffb02e, 0.9f), rgb(0xd07000, 0.9f), QuadShape::Disc, "\u2605"}},
    NamedLook{"ui_power_2", {rgb(0xff7ad9, 0.9f), rgb(0xc03aa0, 0.9f), QuadShape::Disc, "\u2605"}},
    NamedLook{"ui_power_3", {rgb(0x7ad9ff, 0.9f), rgb(0x3aa0c0, 0.9f), QuadShape::Disc, "\u2605"}},
    NamedLook{"ui_power_4", {rgb(0xb6ff7a, 0.9f), rgb(0x70c03a, 0.9f), QuadShape::Disc, "\u2605"}},
    NamedLook{"ui_boost", {rgb(0xffe14d, 0.9f), rgb(0xd0a000, 0.9f), QuadShape::Disc, "\u26a1"}},
    NamedLook{"ui_joystick", {rgb(0xffffff, 0.18f), rgb(0xffffff, 0.10f), QuadShape::Disc, ""}},
    NamedLook{"ui_arrow_left",
              {rgb(0xffffff, 0.3f), rgb(0xffffff, 0.2f), QuadShape::Rounded, "\u25c0"}},
    NamedLook{"ui_arrow_right",
              {rgb(0xffffff, 0.3f), rgb(0xffffff, 0.2f), QuadShape::Rounded, "\u25b6"}},
    NamedLook{"ui_arrow_up",
              {rgb(0xffffff, 0.3f), rgb(0xffffff, 0.2f), QuadShape::Rounded, "\u25b2"}},
    NamedLook{"ui_arrow_down",
              {rgb(0xffffff, 0.3f), rgb(0xffffff, 0.2f), QuadShape::Rounded, "\u25bc"}},
    NamedLook{"ui_brake", {rgb(0xe04848, 0.8f), rgb(0xa02020, 0.8f), QuadShape::Rounded, "BRAKE"}},
    NamedLook{"ui_pedal", {rgb(0x4cc86a, 0.8f), rgb(0x218a3c, 0.8f), QuadShape::Rounded, "GO"}},
    NamedLook{"ui_gun", {rgb(0xff5a3c, 0.9f), rgb(0xc0281a, 0.9f), QuadShape::Disc, "\u2739"}},
    NamedLook{"ui_cannon", {rgb(0xff5a3c, 0.9f), rgb(0xc0281a, 0.9f), QuadShape::Disc, "\u2739"}},
    NamedLook{"ui_hook", {rgb(0xffb02e, 0.9f), rgb(0xd07000, 0.9f), QuadShape::Disc, ""}},
    // Icons and markers.
    NamedLook{"icon_lock", {rgb(0xffd34d), rgb(0xd09000), QuadShape::Lock, ""}},
    NamedLook{"icon_new", {rgb(0xff3b3b), rgb(0xc01010), QuadShape::Disc, "!"}},
    NamedLook{"icon_coin", {rgb(0xffd34d), rgb(0xe0a000), QuadShape::Disc, "$"}},
    NamedLook{"icon_health_pack", {rgb(0xffffff), rgb(0xdddddd), QuadShape::Rounded, "+"}},
    NamedLook{"icon_robot", {rgb(0x5a8cff), rgb(0x2a4cb0), QuadShape::Rounded, ""}},
    NamedLook{"icon_car", {rgb(0xff6a3c), rgb(0xb03a1a), QuadShape::Rounded, ""}},
    NamedLook{"icon_flying_vehicle", {rgb(0x3cd0ff), rgb(0x1a80b0), QuadShape::Rounded, ""}},
    NamedLook{"icon_tank", {rgb(0x7aa050), rgb(0x4a6a2a), QuadShape::Rounded, ""}},
    NamedLook{"icon_crane", {rgb(0xffc03c), rgb(0xb0801a), QuadShape::Rounded, ""}},
    NamedLook{"icon_helicopter", {rgb(0xb07aff), rgb(0x6a3ab0), QuadShape::Rounded, ""}},
    NamedLook{"mode_marker", {rgb(0x3a5a9a), rgb(0x1a2a50), QuadShape::Rounded, ""}},
    NamedLook{"level_marker", {rgb(0xffd34d, 0.35f), rgb(0xffd34d, 0.2f), QuadShape::Rounded, ""}},
};

// FNV-1a: a stable colour per unknown name, the same on every machine.
uint32_t name_hash(std::string_view name) {
    // The standard 32-bit FNV starting value; the multiplier below is the matching prime. Changing
    // either would recolour every sprite that falls through to the hash.
    uint32_t hash = 2166136261u;
    for (char c : name) {
        // The cast matters because plain char is signed on some platforms: a byte above 0x7f would
        // be sign-extended there and flip the upper 24 bits too, giving another colour than
        // elsewhere. The byte goes in before the multiplication, which is what makes this the 1a
        // variant.
        hash ^= uint8_t(c);
        // Unsigned arithmetic wraps modulo 2^32, which the hash relies on.
        hash *= 16777619u;
    }
    return hash;
}

}  // namespace

// Names are compared whole and with case, so "ui_button_small" doesn't match the row for
// "ui_button". The scan is linear over a few dozen rows and runs on each call. The exact rows come
// before the prefix test, so a row added for a single numbered icon would win over the shared
// look.
SpriteLook sprite_look(std::string_view sprite) {
    for (const NamedLook& named : kLooks)
        if (named.sprite == sprite)
            return named.look;
    // The "more games" icons cycle through numbered sprites; they share one look.
    if (sprite.starts_with("icon_more_games"))
        return {rgb(0xff7a3c), rgb(0xc04a1a), QuadShape::Rounded, "\u2605"};
    // The lowest three bytes of the hash give red, green and blue. Each channel runs from 0.3 to
    // 0.3 + 255 / 640, about 0.7, which keeps the colour away from both black and full brightness.
    // For the name "a" the hash is 0xe40c292c, so red is 0.3 + 44 / 640, about 0.37, green 0.3 +
    // 41 / 640, about 0.36, and blue 0.3 + 12 / 640, about 0.32.
    const uint32_t hash = name_hash(sprite);
    const Rgba muted{0.3f + float(hash & 0xff) / 640, 0.3f + float((hash >> 8) & 0xff) / 640,
                     0.3f + float((hash >> 16) & 0xff) / 640, 1};
    // The second colour is the first at 70 percent, so a channel of 0.5 becomes 0.35. All three
    // are scaled alike, which keeps the hue, and alpha stays at 1.
    Rgba darker = muted;
    darker.r *= 0.7f;
    darker.g *= 0.7f;
    darker.b *= 0.7f;
    // An opaque rounded box without a symbol, so a sprite the table doesn't know still shows up,
    // and two unknown ones can usually be told apart by colour.
    return {muted, darker, QuadShape::Rounded, ""};
}

}  // namespace vexo::window::ui
