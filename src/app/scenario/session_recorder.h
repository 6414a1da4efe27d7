#pragma once

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/input_observer.h"

namespace vexo {
class Engine;
}

namespace vexo::scenario {

// Writes a session as a scenario script that `vexo run --script` replays: first what a
// fresh run lacks (the seed, every key of the save, the device), then the commands the
// session started with, then the player's inputs as they come (frames without input
// between them become one `frames N`), and at the end what the session ended with, as
// expectations.
//
// It hears the inputs at the platform's input path (InputObserver), so whoever gives
// them, a window, the autopilot or a script, is recorded alike, and the game's own uses
// of the same controls are not. An input given between two frames is written between
// the same two frames.
class SessionRecorder final : public InputObserver {
  public:
    // Null, with `error` naming the file, when it cannot be written.
    static std::unique_ptr<SessionRecorder> open(const std::string& path, Engine& engine,
                                                 std::string& error);
    ~SessionRecorder() override;
    SessionRecorder(const SessionRecorder&) = delete;
    SessionRecorder& operator=(const SessionRecorder&) = delete;

    // Before the first scene: `seed`, `int`/`text` for every saved key, `network`, `memory`.
    void write_setup();
    // A command the session ran as it is written here (its start-up).
    void write_command(std::string_view line);
    // From now on the player's inputs are written.
    void listen();
    // Stops listening; writes the frames since the last input, `expect scene` and the
    // given expectations. "" or why the file could not be written.
    std::string finish(const std::vector<std::string>& expectations);

    // ---- InputObserver ----
    void touch_count_set(int count) override;
    void primary_button_pressed() override;
    void axis_set(std::string_view name, float value) override;
    void button_used(const GameObject& button, ButtonUse use) override;
    void stick_held(const GameObject& stick, float x, float y) override;
    void control_called(const Component& control, std::string_view method,
                        std::optional<float> argument) override;
    void application_paused(bool paused) override;
    void application_focused(bool focused) override;
    void full_screen_ad_closed() override;
    void banner_clicked(std::string_view unit_id) override;

  private:
    SessionRecorder(std::string path, Engine& engine);
    // An input line, after the frames stepped since the previous one.
    void write_input(const std::string& line);
    void write_frames();
    void stop_listening();

    std::string path_;
    Engine& engine_;
    std::ofstream out_;
    bool listening_ = false;
    uint64_t written_frame_ = 0;  // the engine's frame count when the last line was written
    uint64_t flushed_frame_ = 0;
};

}  // namespace vexo::scenario
