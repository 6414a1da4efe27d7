#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/window/core/frame_capture.h"
#include "platform/window/core/gl_window.h"

namespace vexo::window::testing {

// A hidden window with a current GL context, on SDL's offscreen driver unless the
// environment chose another. Tests draw into it and read the pixels back.
class OffscreenGlTest : public ::testing::Test {
  protected:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 360;

    void SetUp() override;
    void TearDown() override { window_.reset(); }

    GlWindow& window() { return *window_; }
    // The back buffer as drawn so far.
    FrameImage capture() const;

    std::unique_ptr<GlWindow> window_;
};

// Selects the offscreen video driver (and the dummy audio driver) for SDL unless the
// environment names others; call before SDL starts.
void prefer_headless_sdl_drivers();

}  // namespace vexo::window::testing
