/*
 * Applies a flat JSON object to the settings one key at a time and gathers faults as it goes, so
 * entries around a faulty one still take effect.
 */
#include "app/settings_file.h"

#include "platform/engine/settings.h"
#include "platform/scene_data/json_file.h"

namespace vexo {

std::string load_settings(const std::string& path, Settings& settings) {
    scene_json::FaultList faults(path);
    scene_json::Json doc;
    if (scene_json::read_json_file(path, doc, faults)) {
        if (!doc.is_object()) {
            faults.add("", scene_json::mismatch("an object of settings", doc));
        } else {
            for (const auto& [key, value] : doc.items()) {
                // A number, null, array or nested object becomes a fault, and that key is not set.
                if (value.is_string())
                    settings.set(key, value.get<std::string>());
                else if (value.is_boolean())
                    settings.set(key, value.get<bool>() ? "true" : "false");
                else
                    faults.add(scene_json::child("", key),
                               scene_json::mismatch("a text or true/false", value));
            }
        }
    }
    std::string out;
    // The separator precedes each line but the first, leaving no trailing newline.
    for (const std::string& line : faults.lines())
        out += (out.empty() ? "" : "\n") + line;
    return out;
}

}  // namespace vexo
