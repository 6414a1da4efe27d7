/*
 * Turns a running session into text commands, one per line, in the order the calls arrive. A
 * caller opens a recorder, writes the setup and start-up commands, calls listen(), and ends with
 * finish(). While it listens, each observer callback formats one command and hands it to
 * write_input, which first accounts for the frames stepped since the previous line. The frame
 * count in written_frame_ ties these together, so whatever writes a command while play goes on has
 * to keep it up to date.
 */
#include "app/scenario/session_recorder.h"

#include <fmt/format.h>

#include <algorithm>
#include <variant>

#include "app/scenario/script_writing.h"
#include "platform/engine/engine.h"
#include "platform/engine/key_value_store.h"

namespace vexo::scenario {

namespace {

// Written to disk about once a second of play, so that a session that ends in a crash
// leaves most of its inputs behind.
constexpr uint64_t kFramesBetweenFlushes = 60;

const char* network_word(NetworkReachability reachability) {
    switch (reachability) {
        case NetworkReachability::NotReachable:
            return "none";
        case NetworkReachability::ViaCarrierDataNetwork:
            return "carrier";
        case NetworkReachability::ViaLocalAreaNetwork:
            return "local";
    }
    return "local";
}

const char* button_command(ButtonUse use) {
    switch (use) {
        case ButtonUse::Click:
            return "press";
        case ButtonUse::PointerDown:
            return "hold";
        case ButtonUse::PointerUp:
            return "release";
    }
    return "press";
}

// A saved key that a KEY word can hold: not empty, and on one line.
bool can_write(const std::string& key) {
    return !key.empty() && key.find('\n') == std::string::npos;
}

// Keeps a key inside its `#` comment: a line break would end the comment and leave the rest of the
// key to be read as a command.
std::string one_line(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

}  // namespace

SessionRecorder::SessionRecorder(std::string path, Engine& engine)
    : path_(std::move(path)), engine_(engine) {}

std::unique_ptr<SessionRecorder> SessionRecorder::open(const std::string& path, Engine& engine,
                                                       std::string& error) {
    // The constructor is private, which std::make_unique cannot reach, hence the plain `new`.
    std::unique_ptr<SessionRecorder> recorder(new SessionRecorder(path, engine));
    recorder->out_.open(path, std::ios::binary | std::ios::trunc);
    if (!recorder->out_) {
        error = fmt::format("{}: cannot open the recording for writing", path);
        return nullptr;
    }
    recorder->out_ << "# A recorded session; replay it with: vexo run --script " << path << "\n";
    return recorder;
}

// The engine must not keep a pointer to a destroyed observer. After finish() listening_ is already
// false, so the engine is not touched here again.
SessionRecorder::~SessionRecorder() {
    stop_listening();
}

void SessionRecorder::write_setup() {
    out_ << fmt::format("seed {}\n", engine_.random().seed());
    for (const StoredValue& saved : engine_.store().entries()) {
        const auto* text = std::get_if<std::string>(&saved.value);
        if (!can_write(saved.key) || (text && text->find('\n') != std::string::npos)) {
            // A line of the script cannot hold it; the replay starts without it, and says so.
            out_ << fmt::format("# the save's key {} cannot be written in a script\n",
                                quoted(one_line(saved.key)));
            continue;
        }
        if (const auto* number = std::get_if<int32_t>(&saved.value))
            out_ << fmt::format("int {} {}\n", word(saved.key), *number);
        else
            out_ << fmt::format("text {} {}\n", word(saved.key),
                                quoted(std::get<std::string>(saved.value)));
    }
    const Device& device = engine_.device();
    out_ << fmt::format("network {}\nmemory {}\n", network_word(device.reachability()),
                        device.memory_mb());
}

// Moves written_frame_ up without writing a `frames` line, so frames stepped before this command
// do not appear in the script.
void SessionRecorder::write_command(std::string_view line) {
    out_ << line << "\n";
    written_frame_ = engine_.clock().frame_count();
}

void SessionRecorder::listen() {
    // Both counts start at the current frame: frames stepped while the session was starting are
    // not written, and the flush interval runs from here.
    written_frame_ = engine_.clock().frame_count();
    flushed_frame_ = written_frame_;
    engine_.input().set_observer(this);
    listening_ = true;
}

void SessionRecorder::stop_listening() {
    // Clears the observer only while it is still this recorder, so one installed since then stays
    // in place.
    if (listening_ && engine_.input().observer() == this)
        engine_.input().set_observer(nullptr);
    listening_ = false;
}

std::string SessionRecorder::finish(const std::vector<std::string>& expectations) {
    stop_listening();
    // The frames after the last input come before the expectations, so the replay checks them at
    // the frame where the session ended.
    write_frames();
    out_ << fmt::format("expect scene {}\n", scene_word(engine_.scenes().active_scene_name()));
    for (const std::string& line : expectations)
        out_ << line << "\n";
    out_.flush();
    // A stream that has failed stays failed, so this one check also reports a write that went
    // wrong earlier in the session.
    if (!out_)
        return fmt::format("{}: cannot write the recording", path_);
    return {};
}

// With the last line at frame 120 and the clock at 180 this writes `frames 60`; a second input in
// frame 180 writes nothing, which keeps both inputs in the same frame.
void SessionRecorder::write_frames() {
    const uint64_t now = engine_.clock().frame_count();
    if (now > written_frame_)
        out_ << fmt::format("frames {}\n", now - written_frame_);
    written_frame_ = now;
    // Runs before the caller adds its own line, so a flush covers what was written up to the
    // frames line.
    if (now - flushed_frame_ >= kFramesBetweenFlushes) {
        out_.flush();
        flushed_frame_ = now;
    }
}

void SessionRecorder::write_input(const std::string& line) {
    write_frames();
    out_ << line << "\n";
}

void SessionRecorder::touch_count_set(int count) {
    write_input(fmt::format("touch {}", count));
}

void SessionRecorder::primary_button_pressed() {
    write_input("click");
}

void SessionRecorder::axis_set(std::string_view name, float value) {
    write_input(fmt::format("axis {} {}", word(name), number(value)));
}

void SessionRecorder::button_used(const GameObject& button, ButtonUse use) {
    write_input(fmt::format("{} {}", button_command(use), object_reference(button)));
}

void SessionRecorder::stick_held(const GameObject& stick, float x, float y) {
    write_input(fmt::format("stick {} {} {}", object_reference(stick), number(x), number(y)));
}

void SessionRecorder::control_called(const Component& control, std::string_view method,
                                     std::optional<float> argument) {
    // The path goes in unquoted because the whole word is quoted once below: type Slider, path /My
    // Menu/Bar and method Set give `call "Slider(/My Menu/Bar).Set" 0.5`.
    const std::string member =
        fmt::format("{}({}).{}", control.type().name(), object_path(control.game_object()), method);
    write_input(fmt::format("call {}{}{}", word(member), argument ? " " : "",
                            argument ? number(*argument) : ""));
}

void SessionRecorder::application_paused(bool paused) {
    write_input(paused ? "app pause" : "app resume");
}

void SessionRecorder::application_focused(bool focused) {
    write_input(focused ? "app focus" : "app unfocus");
}

void SessionRecorder::full_screen_ad_closed() {
    write_input("ads close");
}

void SessionRecorder::banner_clicked(std::string_view unit_id) {
    write_input(fmt::format("ads click {}", quoted(unit_id)));
}

}  // namespace vexo::scenario
