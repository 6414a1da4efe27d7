/*
 * Gathers the helpers the menu classes share: opening pages, sending analytics events, encoding
 * text for an address and reaching scene objects. They hold no state of their own and take the
 * engine or the object as an argument.
 */
#include "menus/menu_support.h"

#include <fmt/format.h>

#include "ads/mediation/analytics_switch.h"
#include "platform/analytics/analytics.h"
#include "platform/engine/engine.h"
#include "platform/ui/button.h"

namespace vexo::menus {

void open_web_address(Engine& engine, const std::string& url) {
    if (!Device::is_web_address(url)) {
        engine.diagnostics().warn(fmt::format("menus: not a web address, not opened: \"{}\"", url));
        return;
    }
    engine.device().open_url(url);
}

void send_menu_event(Engine& engine, std::string_view name) {
    if (!AdmobAdsManagerFlags::Check_Firebase || !engine.device().online())
        return;
    engine.service<Analytics>().log_event(name, engine.clock().time());
}

// Works byte by byte, so "a b&c" becomes "a%20b%26c" and a multi-byte UTF-8 character becomes one
// escape for each of its bytes.
std::string encode_query_value(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    // Unsigned, because a byte above 127 could be negative as a plain char and would not format as
    // two hex digits.
    for (unsigned char c : value) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' || c == '~';
        if (plain)
            out.push_back(char(c));
        else
            out += fmt::format("%{:02X}", c);
    }
    return out;
}

// An empty reference also gives nullptr, so callers need a single test.
GameObject* child_of(const Ref<GameObject>& object, size_t index) {
    GameObject* o = object.get();
    return o ? o->child(index) : nullptr;
}

void set_interactable(GameObject* object, bool interactable) {
    if (!object)
        return;
    if (Button* button = object->get_component<Button>())
        button->interactable = interactable;
}

}  // namespace vexo::menus
