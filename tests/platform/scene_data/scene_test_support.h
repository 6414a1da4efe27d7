#pragma once

// Component types and file helpers shared by the scene data tests. The types stand in
// for game components: Probe has a field of every kind the loader reads.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/method_binding.h"

namespace vexo::testing_scene {

struct Hit : RecordBase {
    int damage = 0;
    float radius = 0;
    std::vector<uint8_t> tags;
    static const RecordInfo& record();
};

class Target : public Reflected<Target> {
  public:
    int armor = 0;
    static void describe(TypeBuilder<Target>& b);
};

class SpecialTarget : public Reflected<SpecialTarget, Target> {
  public:
    bool shiny = false;
    static void describe(TypeBuilder<SpecialTarget>& b);
};

class AbstractPart : public Reflected<AbstractPart> {
  public:
    virtual void spin() = 0;
    static void describe(TypeBuilder<AbstractPart>& b);
};

class Needy : public Reflected<Needy> {
  public:
    Ref<GameObject> anchor;
    int spare = 0;
    static void describe(TypeBuilder<Needy>& b);
};

class Probe : public Reflected<Probe> {
  public:
    bool flag = false;
    int32_t count = 0;
    uint8_t small = 0;
    float speed = 0;
    std::string label;
    Vec3 offset;
    Ref<GameObject> buddy;
    Ref<Target> target;
    Ref<Component> any;
    std::vector<int> scores;
    std::vector<Ref<GameObject>> waypoints;
    std::vector<Ref<Target>> targets;
    MethodBinding on_click;
    Hit hit;
    Value extra;
    int32_t slots = 0;  // sizes something: scene data keeps it within 0..64

    int power = 0;
    int fired = 0;
    int32_t count_at_awake = -1;  // what the hook saw, for the override order
    static inline int awake_calls = 0;

    void fire() { ++fired; }
    void set_power(int p) { power = p; }
    void awake() override {
        ++awake_calls;
        count_at_awake = count;
    }
    static void describe(TypeBuilder<Probe>& b);
};

// Registers the types above with TypeRegistry::global(); safe to call again.
void register_types();

// A directory under the system temp directory, removed with everything in it.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    void write(const std::string& name, const std::string& text) const;
    // `<Name>.json` holding `text`.
    void write_scene(const std::string& scene, const std::string& text) const {
        write(scene + ".json", text);
    }

  private:
    std::string path_;
};

// The lines of a multi-line fault text.
std::vector<std::string> split_lines(const std::string& text);

}  // namespace vexo::testing_scene
