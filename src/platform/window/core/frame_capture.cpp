/*
 * Copies the framebuffer into memory as RGBA rows from the top down, and encodes such an image as
 * an opaque PNG. Capturing needs a current GL context, while reading a pixel or writing the file
 * works on the copy alone. An image of zero size stands for no frame: capturing returns it for a
 * size that is not positive, and the writer refuses it.
 */
#include "platform/window/core/frame_capture.h"

#include <epoxy/gl.h>
#include <fmt/format.h>
#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace vexo::window {

// The bytes 255, 128, 0, 255 give 0xFF8000FF. Outside the image the result is 0, the same as for a
// fully transparent black pixel.
uint32_t FrameImage::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height)
        return 0;
    const uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

FrameImage capture_frame(int width, int height) {
    FrameImage image;
    if (width <= 0 || height <= 0)
        return image;
    image.width = width;
    image.height = height;
    image.rgba.resize(size_t(width) * size_t(height) * 4);
    // Rows must come without padding, as the buffer holds exactly width * 4 bytes for each; an
    // alignment of 8 would pad odd widths and write past its end. The setting stays in the context
    // afterwards.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    // GL's first row is the bottom one.
    const size_t row = size_t(width) * 4;
    std::vector<uint8_t> swap(row);
    // Swaps rows from the outside in. With 5 rows, 0 and 4 change places, then 1 and 3, and row 2
    // stays.
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* top = &image.rgba[size_t(y) * row];
        uint8_t* bottom = &image.rgba[size_t(height - 1 - y) * row];
        std::memcpy(swap.data(), top, row);
        std::memcpy(top, bottom, row);
        std::memcpy(bottom, swap.data(), row);
    }
    return image;
}

// Expects rgba to hold width * height * 4 bytes, as capture_frame leaves it; only the width and
// height are checked. The file closes itself on each return.
bool write_png(const FrameImage& image, const std::string& path, std::string& error) {
    if (image.width <= 0 || image.height <= 0) {
        error = fmt::format("{}: there is no frame to write", path);
        return false;
    }
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!file) {
        error = fmt::format("{}: cannot write the screenshot: {}", path, std::strerror(errno));
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        // Either pointer may be null here, and libpng accepts that.
        png_destroy_write_struct(&png, &info);
        error = fmt::format("{}: out of memory for the PNG writer", path);
        return false;
    }
    // Allocated before the jump point: libpng's error path long-jumps over destructors.
    std::vector<uint8_t> row(size_t(image.width) * 3);
    // libpng reports its errors by long-jumping here; it has no other way.
    if (setjmp(png_jmpbuf(png))) {  // NOLINT(cert-err52-cpp)
        png_destroy_write_struct(&png, &info);
        error = fmt::format("{}: writing the PNG failed", path);
        return false;
    }
    // From here on a libpng error jumps back to the setjmp above, so a new local with a destructor
    // does not belong below this point.
    png_init_io(png, file.get());
    // The window's alpha says nothing a viewer should see: the frame is opaque.
    png_set_IHDR(png, info, png_uint_32(image.width), png_uint_32(image.height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y) {
        // The source steps 4 bytes a pixel and the row 3, which drops alpha: pixel 2 goes from
        // bytes 8..10 to 6..8.
        const uint8_t* src = &image.rgba[size_t(y) * size_t(image.width) * 4];
        for (int x = 0; x < image.width; ++x)
            std::memcpy(&row[size_t(x) * 3], &src[size_t(x) * 4], 3);
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace vexo::window
