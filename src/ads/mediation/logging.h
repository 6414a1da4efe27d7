#pragma once

#include <fmt/format.h>

#include <string_view>

#include "platform/engine/engine.h"

namespace vexo {

// The ad subsystem's log wrapper: every call writes the message's text form as one line
// of the engine's debug log, with no level and no filter.
struct Logging {
    static void Log(Engine& engine, std::string_view message) { engine.log().log(message); }
    template <class T>
    static void Log(Engine& engine, const T& message) {
        engine.log().log(fmt::format("{}", message));
    }
};

}  // namespace vexo
