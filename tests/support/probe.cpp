/*
 * Implements a component that makes engine activity visible as log lines. describe registers its
 * fields and methods under the names that scripts and delayed calls use; the engine's hooks and
 * those methods then change public fields, call an engine service, or do both. Most of them report
 * through say, so a test can follow the order of events in the log, while a few, such as SaveCount
 * and ShowCount, leave their result elsewhere and log nothing.
 */
#include "support/probe.h"

#include <fmt/format.h>

#include "platform/analytics/analytics.h"
#include "platform/engine/key_value_store.h"

namespace vexo::testbed {

namespace {
std::string name_of(const Ref<GameObject>& object) {
    // A reference that leads to no object gives "nothing", so contact hooks can log without a
    // check of their own.
    GameObject* o = object.get();
    return o ? o->name() : "nothing";
}
}  // namespace

// The strings here are what callers by name depend on, so renaming one breaks them even though the
// code still builds. The words at the end belong to Face, the method registered just before them,
// and stand in the order of Side.
void Probe::describe(TypeBuilder<Probe>& t) {
    t.name("Probe")
        .field("flag", &Probe::flag)
        .field("count", &Probe::count)
        .field("speed", &Probe::speed)
        .field("label", &Probe::label)
        .field("offset", &Probe::offset)
        .field("other", &Probe::other)
        .field("partner", &Probe::partner)
        .field("numbers", &Probe::numbers)
        .field("targets", &Probe::targets)
        .field("payload", &Probe::payload)
        .field("display", &Probe::display)
        .field("gauge", &Probe::gauge)
        .field("delay", &Probe::delay)
        .field("log_frames", &Probe::log_frames)
        .field("frames", &Probe::frames)
        .field("fixed_steps", &Probe::fixed_steps)
        .method("Ping", &Probe::Ping)
        .method("Add", &Probe::Add)
        .method("Say", &Probe::Say)
        .method("SetSpeed", &Probe::SetSpeed)
        .method("SetFlag", &Probe::SetFlag)
        .method("Tick", &Probe::Tick)
        .method("Tock", &Probe::Tock)
        .method("InvokeLater", &Probe::InvokeLater)
        .method("SetTimeScale", &Probe::SetTimeScale)
        .method("LoadScene", &Probe::LoadScene)
        .method("SaveCount", &Probe::SaveCount)
        .method("ShowCount", &Probe::ShowCount)
        .method("SendEvent", &Probe::SendEvent)
        .method("ReportInput", &Probe::ReportInput)
        .method("ReportDevice", &Probe::ReportDevice)
        .method("Deactivate", &Probe::Deactivate)
        .method("DestroySelf", &Probe::DestroySelf)
        .method("Face", &Probe::Face)
        .argument_words({"left", "right", "up"});
}

// The common prefix holds the object's name, which tells several probes apart: on an object named
// Cube, "ping" becomes "Probe Cube ping".
void Probe::say(const std::string& what) {
    engine().log().log(fmt::format("Probe {} {}", game_object().name(), what));
}

void Probe::awake() {
    say("awake");
    if (!label.empty())
        say("label " + label);
}

void Probe::update() {
    // Counted before logging, so the first line is "frame 1". The count rises even when log_frames
    // is off.
    ++frames;
    if (log_frames)
        say(fmt::format("frame {}", frames));
    if (engine().input().primary_button_down())
        say("click");
}

void Probe::on_collision_enter(const Contact& contact) {
    say("contact " + name_of(contact.other));
}

void Probe::on_trigger_enter(const Contact& contact) {
    say("trigger " + name_of(contact.other));
}

void Probe::on_application_pause(bool paused) {
    say(paused ? "pause" : "resume");
}

void Probe::on_application_focus(bool focused) {
    say(focused ? "focus" : "unfocus");
}

void Probe::Add(int amount) {
    count += amount;
    say(fmt::format("count {}", count));
}

void Probe::SetSpeed(float value) {
    speed = value;
    say(fmt::format("speed {}", speed));
}

void Probe::SetFlag(bool value) {
    flag = value;
    // fmt writes a bool as "true" or "false", not as 1 or 0.
    say(fmt::format("flag {}", flag));
}

void Probe::Tick() {
    ++count;
    say(fmt::format("tick {}", count));
}

void Probe::InvokeLater(std::string method) {
    // Logs before scheduling, so this line comes ahead of anything the invoked method says. With
    // the default delay, "Tick" gives "invokes Tick in 0.5".
    say(fmt::format("invokes {} in {}", method, delay));
    invoke(method, delay);
}

void Probe::SetTimeScale(float scale) {
    engine().clock().set_time_scale(scale);
}

void Probe::LoadScene(std::string name) {
    engine().scenes().load(name);
}

void Probe::SaveCount(std::string key) {
    // Stores the current count under the given key and logs nothing, so a test has to look in the
    // store.
    engine().store().set_int(key, count);
}

void Probe::ShowCount() {
    // Either reference may be unset, and that half is then skipped. A count of 3 gives the text
    // "count 3" and a fill of 0.3; the fill is not limited here, so 12 gives 1.2.
    if (Text* text = display.get())
        text->text = fmt::format("count {}", count);
    if (Image* image = gauge.get())
        image->fill_amount = float(count) / 10.0f;
}

void Probe::SendEvent(std::string name) {
    // The event carries the engine clock's time, not the time of day.
    engine().service<Analytics>().log_event(name, engine().clock().time());
}

void Probe::ReportInput() {
    const Input& input = engine().input();
    say(fmt::format("input touches={} axis={}", input.touch_count(), input.axis("Horizontal")));
}

void Probe::ReportDevice() {
    const Device& device = engine().device();
    // The network state is logged as its enum number.
    say(fmt::format("device network={} memory={}", int(device.reachability()), device.memory_mb()));
}

void Probe::Face(Side side) {
    // Logs the number of the side: Left is 0, Right 1 and Up 2.
    say(fmt::format("faces {}", int(side)));
}

void Probe::DestroySelf() {
    // Logs first, because say still needs the game object that the next line gives up.
    say("destroys itself");
    engine().world().destroy(game_object());
}

void register_probe_types() {
    // Probe has to be registered before anything can find it by its type name.
    TypeRegistry::global().add<Probe>();
}

}  // namespace vexo::testbed
