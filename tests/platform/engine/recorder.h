#pragma once

#include <string>
#include <vector>

#include "platform/engine/engine.h"

namespace vexo::testing {

// A behaviour that writes every hook it receives into a shared journal, as
// "<object name>.<hook>", so tests can assert on the order of lifecycle events.
class Recorder : public Reflected<Recorder> {
  public:
    static void describe(TypeBuilder<Recorder>& t) {
        t.name("Recorder")
            .field("count", &Recorder::count)
            .field("speed", &Recorder::speed)
            .field("target", &Recorder::target)
            .method("Tick", &Recorder::Tick)
            .method("Add", &Recorder::Add)
            .method("Stop", &Recorder::Stop);
    }

    static std::vector<std::string>& journal() {
        static std::vector<std::string> entries;
        return entries;
    }

    void awake() override { note("awake"); }
    void on_enable() override { note("enable"); }
    void start() override { note("start"); }
    void fixed_update() override { ++fixed_steps; }
    void update() override {
        ++frames;
        if (log_updates)
            note("update");
    }
    void on_disable() override { note("disable"); }
    void on_destroy() override { note("destroy"); }

    void Tick() { note("Tick"); }
    void Add(int amount) { count += amount; }
    void Stop() { cancel_invoke(); }

    int count = 0;
    float speed = 0;
    Ref<GameObject> target;
    int frames = 0;
    int fixed_steps = 0;
    bool log_updates = false;

  private:
    void note(const char* hook) { journal().push_back(game_object().name() + "." + hook); }
};

// A plain second type, to check type-based lookups.
class Marker : public Reflected<Marker> {
  public:
    static void describe(TypeBuilder<Marker>& t) {
        t.name("Marker").field("label", &Marker::label);
    }
    std::string label;
};

}  // namespace vexo::testing
