#include <SDL.h>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>

#include "app/host.h"
#include "app/play_script.h"
#include "app/run_command.h"
#include "app/scenario/session_recorder.h"
#include "app/window_play.h"
#include "platform/ads_sdk/mobile_ads.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/ui/rect_transform.h"
#include "platform/window/front_end.h"
#include "platform/window/ui/ad_screen.h"
#include "platform/window/ui/canvas_view.h"
#include "platform/window/ui/control_finder.h"
#include "platform/window/ui/shown_elements.h"
#include "support/offscreen_gl.h"

namespace vexo::window {
namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr uint64_t kSeed = 7;

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A player's session in a hidden window on the real scenes, recorded as `vexo play
// --record` records it: the window's events are pushed into SDL's queue and the frames
// stepped as play's loop steps them.
class WindowSession : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::prefer_headless_sdl_drivers();
        script_ = std::filesystem::temp_directory_path() /
                  fmt::format("vexo-window-session-{}-{}.vexo", ::getpid(),
                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        HostOptions options;
        options.log_to_stdout = false;
        options.seed = kSeed;
        std::string error;
        host_ = Host::create(options, error);
        ASSERT_NE(host_, nullptr) << error;
        recorder_ = scenario::SessionRecorder::open(script_.string(), engine(), error);
        ASSERT_NE(recorder_, nullptr) << error;
        recorder_->write_setup();
        const std::vector<std::string> start = play_start_commands(engine());
        ASSERT_EQ(run_commands(engine(), start), "");
        for (const std::string& line : start)
            recorder_->write_command(line);
        recorder_->listen();

        FrontEndOptions window;
        window.width = kWidth;
        window.height = kHeight;
        window.hidden = true;
        window.sound = false;
        window.open_urls = false;
        window.font_path = window_font_path(error);
        ASSERT_NE(window.font_path, "") << error;
        front_ = FrontEnd::open(engine(), window, error);
        ASSERT_NE(front_, nullptr) << error;
        recorder_->write_command("ads player on");
    }

    void TearDown() override {
        front_.reset();
        std::filesystem::remove(script_);
    }

    Engine& engine() { return host_->engine(); }

    // As play's loop: the window's events, then one step with the front-end around it; a
    // frame drawn now and then as the window would show it.
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            ASSERT_TRUE(front_->pump_events());
            front_->before_step();
            engine().step_frame();
            front_->after_step();
            if (engine().clock().frame_count() % 30 == 0)
                front_->present();
        }
    }

    void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

    // A left click at a point of the reference canvas, in window pixels, a frame between
    // the button going down and up.
    void click_reference(float x, float y) {
        const ui::CanvasView view = ui::CanvasView::fit(front_->width(), front_->height());
        SDL_Event e{};
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = int(view.to_window_x(x));
        e.button.y = int(view.to_window_y(y));
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.state = SDL_PRESSED;
        push(e);
        frames(1);
        e.type = SDL_MOUSEBUTTONUP;
        e.button.state = SDL_RELEASED;
        push(e);
        frames(1);
    }

    // A full-screen ad on screen is waited out, or closed by the cover's close button
    // once the player has seen it a moment.
    void meet_full_screen_ad() {
        ads::MobileAds& ads = engine().service<ads::MobileAds>();
        if (!ads.full_screen_ad_showing())
            return;
        if (!close_ads_) {
            frames(1);
            return;
        }
        frames(30);
        const ui::ReferenceRect close = ui::ad_close_button_rect();
        click_reference(close.x + close.width / 2, close.y + close.height / 2);
        ++ads_closed_;
    }

    // Waits up to `seconds` for the button `name` to be shown and reachable, then clicks
    // its centre. False when it never was.
    bool click_button(std::string_view name, double seconds = 10) {
        const std::string_view names[] = {name};
        std::vector<ui::ShownElement> shown;
        for (int waited = 0; waited < int(seconds * 60); ++waited) {
            meet_full_screen_ad();
            if (ui::ad_covers_screen(engine().service<ads::MobileAds>()))
                continue;
            ui::collect_shown_elements(engine(), shown);
            if (Button* button = ui::find_reachable_button(shown, names)) {
                for (const ui::ShownElement& element : shown) {
                    if (element.button != button)
                        continue;
                    const RectTransform& rect = *element.rect;
                    frames(20);  // a person takes a moment to see it
                    click_reference(rect.x + rect.width / 2, rect.y + rect.height / 2);
                    return true;
                }
            }
            frames(1);
        }
        std::string names_shown;
        for (const ui::ShownElement& element : shown)
            if (element.button)
                names_shown += " " + element.object->name();
        ADD_FAILURE() << name << " was not on screen within " << seconds
                      << " s; the buttons shown:" << names_shown << "; a full-screen ad: "
                      << engine().service<ads::MobileAds>().full_screen_ad_showing();
        return false;
    }

    // A key held down for `held` frames.
    void key(SDL_Keycode sym, int held) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.state = SDL_PRESSED;
        e.key.keysym.sym = sym;
        push(e);
        frames(held);
        e.type = SDL_KEYUP;
        e.key.state = SDL_RELEASED;
        push(e);
        frames(1);
    }

    // From the start-up scene into the first level, by mouse.
    void click_into_a_level() {
        ASSERT_TRUE(click_button("PolicyPanel/Accept"));
        ASSERT_TRUE(click_button("MainMenu/Play", 20));
        for (std::string_view next : {"ModeSelection/Mode0", "PlayerSelection/Select0",
                                      "LevelSelection/Level0", "LevelSelection/Play"})
            ASSERT_TRUE(click_button(next));
        for (int waited = 0;
             waited < 20 * 60 && engine().scenes().active_scene_name() != "GamePlay"; ++waited)
            frames(1);
        ASSERT_EQ(engine().scenes().active_scene_name(), "GamePlay");
    }

    // Ends the recording as play does and replays it as `vexo run --script` does, on a
    // fresh host; the script text is returned.
    std::string finish_and_replay() {
        EXPECT_EQ(recorder_->finish(play_end_expectations(engine())), "");
        const std::string text = read_file(script_);
        RunOptions replay;
        replay.script = script_.string();
        replay.log_path = "/dev/null";
        EXPECT_EQ(run_command(replay), kRunPassed) << text;
        return text;
    }

    std::filesystem::path script_;
    std::unique_ptr<Host> host_;
    std::unique_ptr<scenario::SessionRecorder> recorder_;
    std::unique_ptr<FrontEnd> front_;
    bool close_ads_ = false;  // the player closes full-screen ads rather than wait them out
    int ads_closed_ = 0;
};

TEST_F(WindowSession, ClicksAndHeldKeysReplayAsTheyWerePlayed) {
    ASSERT_NO_FATAL_FAILURE(click_into_a_level());
    frames(120);
    key(SDLK_w, 90);  // runs forward
    key(SDLK_SPACE, 2);
    key(SDLK_a, 30);
    key(SDLK_ESCAPE, 2);  // pauses
    frames(30);
    key(SDLK_ESCAPE, 2);  // resumes from the pause panel
    frames(60);
    const std::string text = finish_and_replay();
    EXPECT_NE(text.find("\nads player on\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("\nads close\n"), std::string::npos) << "the ads were waited out";
}

TEST_F(WindowSession, FullScreenAdsClosedByTheCoversButtonReplay) {
    close_ads_ = true;
    ASSERT_NO_FATAL_FAILURE(click_into_a_level());
    frames(60);
    ASSERT_GT(ads_closed_, 0) << "the menus showed no full-screen ad";
    const std::string text = finish_and_replay();
    EXPECT_NE(text.find("\nads close\n"), std::string::npos) << text;
}

}  // namespace
}  // namespace vexo::window
