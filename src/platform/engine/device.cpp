/*
 * Records each requested address unfiltered, then checks its prefix and characters before the
 * opener may see it.
 */
#include "platform/engine/device.h"

namespace vexo {

bool Device::is_web_address(const std::string& url) {
    auto starts = [&](const char* prefix) { return url.rfind(prefix, 0) == 0; };
    if (!starts("http://") && !starts("https://"))
        return false;
    // Rejects control characters, space and DEL; without the cast, bytes from 0x80 up could be
    // negative and fail too.
    for (char c : url)
        if (static_cast<unsigned char>(c) < 0x21 || c == 0x7f)
            return false;
    return true;
}

void Device::open_url(const std::string& url) {
    opened_urls_.push_back(url);
    if (opener_ && is_web_address(url))
        opener_(url);
}

}  // namespace vexo
