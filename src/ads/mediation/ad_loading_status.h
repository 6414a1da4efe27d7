#pragma once

#include <cstdint>
#include <string_view>

namespace vexo {

// Where one ad format's last load stands. Informative only, except that a load returns at
// once while its format is `Loading`.
enum class AdLoadingStatus : int32_t { NotLoaded = 0, Loading = 1, Loaded = 2, NoInventory = 3 };

constexpr std::string_view status_name(AdLoadingStatus status) {
    switch (status) {
        case AdLoadingStatus::NotLoaded:
            return "NotLoaded";
        case AdLoadingStatus::Loading:
            return "Loading";
        case AdLoadingStatus::Loaded:
            return "Loaded";
        case AdLoadingStatus::NoInventory:
            return "NoInventory";
    }
    return "?";
}

}  // namespace vexo
