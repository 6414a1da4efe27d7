#pragma once

#include <string>
#include <string_view>

#include "platform/engine/ref.h"

namespace vexo {

class Engine;
class GameObject;

// Small pieces shared by the menu behaviours.
namespace menus {

// Opens a page in the browser or store, but only a web address: the addresses come from
// settings and scene data, and anything else (an empty text, another scheme) is refused
// and reported to the diagnostics instead of reaching the platform.
void open_web_address(Engine& engine, const std::string& url);

// A menu analytics event, sent only while the analytics switch is on and the device is
// online.
void send_menu_event(Engine& engine, std::string_view name);

// Percent-encodes everything outside the characters a query value may hold as they are.
std::string encode_query_value(std::string_view value);

// The child at `index` of a scene object, or nullptr.
GameObject* child_of(const Ref<GameObject>& object, size_t index);

// Makes the Button on `object` (if any) interactable or not.
void set_interactable(GameObject* object, bool interactable);

}  // namespace menus
}  // namespace vexo
