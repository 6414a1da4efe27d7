/*
 * Checks the basics of drawing in an off-screen GL window: the row order of a captured frame,
 * shader errors and uniform lookup, and writing a frame as PNG. The fixture supplies the window
 * and capture(); the tests draw with plain GL calls and then read the frame back.
 */
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "platform/window/core/shader.h"
#include "support/offscreen_gl.h"

namespace vexo::window {
namespace {

using testing::OffscreenGlTest;

TEST_F(OffscreenGlTest, ClearedFrameReadsBackItsColourTopRowFirst) {
    ASSERT_EQ(window().drawable_width(), kWidth);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // The top half green: a flipped read-back would find it at the bottom.
    glEnable(GL_SCISSOR_TEST);
    // GL counts y from the bottom, so a box that starts at kHeight / 2 covers the top half.
    glScissor(0, kHeight / 2, kWidth, kHeight / 2);
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    FrameImage frame = capture();
    // Pixels read as 0xRRGGBBAA, so this is opaque green; a point outside the image, as below,
    // reads as 0.
    EXPECT_EQ(frame.pixel(10, 10), 0x00ff00ffu);
    EXPECT_EQ(frame.pixel(10, kHeight - 10), 0xff0000ffu);
    EXPECT_EQ(frame.pixel(-1, 0), 0u);
}

TEST_F(OffscreenGlTest, ShaderErrorsNameTheStage) {
    std::string error;
    ShaderProgram broken("#version 330 core\nvoid main() { nonsense; }", "", error);
    EXPECT_FALSE(broken.valid());
    EXPECT_NE(error.find("vertex"), std::string::npos) << error;

    error.clear();
    ShaderProgram good("#version 330 core\nvoid main() { gl_Position = vec4(0); }",
                       "#version 330 core\nout vec4 c; uniform vec4 tint;\n"
                       "void main() { c = tint; }",
                       error);
    EXPECT_TRUE(good.valid()) << error;
    // The shader really uses tint: GL may drop an unused uniform, and its location would then be
    // -1 as well.
    EXPECT_GE(good.uniform("tint"), 0);
    EXPECT_EQ(good.uniform("missing"), -1);
}

TEST_F(OffscreenGlTest, PngWriterWritesAFileAndReportsAnUnwritablePath) {
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    FrameImage frame = capture();
    const auto path = std::filesystem::temp_directory_path() / "vexo_window_core_test.png";
    std::string error;
    ASSERT_TRUE(write_png(frame, path.string(), error)) << error;
    // The PNG signature alone is 8 bytes, so a larger file holds more than that.
    EXPECT_GT(std::filesystem::file_size(path), 8u);
    std::filesystem::remove(path);

    EXPECT_FALSE(write_png(frame, "/nonexistent-folder/shot.png", error));
    EXPECT_NE(error.find("/nonexistent-folder/shot.png"), std::string::npos) << error;
}

}  // namespace
}  // namespace vexo::window
