#pragma once

#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace vexo::testbed {

// A behaviour for engine-level scenarios and app tests to poke at: a field of every kind
// a script can name, methods that say in the debug log that they ran, and lifecycle and
// contact hooks that log "Probe <object name> <what>".
class Probe : public Reflected<Probe> {
  public:
    static void describe(TypeBuilder<Probe>& t);

    bool flag = false;
    int count = 0;
    float speed = 0;
    std::string label;
    Vec3 offset;
    Ref<GameObject> other;
    Ref<Probe> partner;
    std::vector<int> numbers;
    std::vector<Ref<GameObject>> targets;
    Value payload;
    Ref<Text> display;   // ShowCount writes the count here
    Ref<Image> gauge;    // and count / 10 as the fill here
    float delay = 0.5f;  // of InvokeLater
    bool log_frames = false;
    int frames = 0;       // frame hooks run so far; each logs "click" when the button went down
    int fixed_steps = 0;  // physics-step hooks run so far

    // With a label set, also "Probe <name> label <label>": shows what awake saw.
    void awake() override;
    void on_enable() override { say("enable"); }
    void start() override { say("start"); }
    void fixed_update() override { ++fixed_steps; }
    void update() override;
    void on_collision_enter(const Contact& contact) override;
    void on_trigger_enter(const Contact& contact) override;
    void on_application_pause(bool paused) override;
    void on_application_focus(bool focused) override;
    void on_disable() override { say("disable"); }
    void on_destroy() override { say("destroy"); }

    void Ping() { say("ping"); }
    void Add(int amount);
    void Say(std::string text) { say("says " + text); }
    void SetSpeed(float value);
    void SetFlag(bool value);
    void Tick();
    void Tock() { say("tock"); }
    void InvokeLater(std::string method);
    void SetTimeScale(float scale);
    void LoadScene(std::string name);
    void SaveCount(std::string key);
    void ShowCount();
    void SendEvent(std::string name);  // to the analytics SDK
    void ReportInput();                // "Probe <name> input touches=N axis=A" (axis "Horizontal")
    void ReportDevice();               // "Probe <name> device network=R memory=MB"
    void Deactivate() { game_object().set_active(false); }
    void DestroySelf();
    enum class Side { Left, Right, Up };
    void Face(Side side);  // "Probe <name> faces N"; scripts may name the side

  private:
    void say(const std::string& what);
};

// Adds Probe to TypeRegistry::global(). Safe to call more than once.
void register_probe_types();

}  // namespace vexo::testbed
