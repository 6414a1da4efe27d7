#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vexo::window {

// The pixels of a drawn frame, RGBA, top row first (as an image is read).
struct FrameImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    uint32_t pixel(int x, int y) const;  // 0xRRGGBBAA; 0 outside the image
};

// Reads back the current framebuffer (the back buffer of a double-buffered window, so
// call it after drawing and before swapping).
FrameImage capture_frame(int width, int height);

// Writes an 8-bit RGB(A) PNG. False with `error` naming the file and the fault.
bool write_png(const FrameImage& image, const std::string& path, std::string& error);

}  // namespace vexo::window
