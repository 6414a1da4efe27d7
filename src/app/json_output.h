#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace vexo {

// JSON text for people (indent > 0) and QA tools. Bytes that are not UTF-8, as file
// names and saved texts may hold, are replaced rather than failing the whole report.
inline std::string json_text(const nlohmann::ordered_json& value, int indent = 2) {
    return value.dump(indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace vexo
