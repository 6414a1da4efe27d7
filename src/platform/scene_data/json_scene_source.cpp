/*
 * Builds a scene from a JSON file, either from the parsed document or by replaying a plan recorded
 * in an earlier build. build_lines gets the document through a cache and runs a SceneBuilder,
 * which first creates the objects and components and notes their ids, and sets fields only
 * afterwards, since a field may refer to something later in the file. Faults are collected rather
 * than ending the build at the first. A build without faults ends in commit(), which settles
 * layers, templates and survivors; otherwise discard() removes what was created.
 */
#include "platform/scene_data/json_scene_source.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <set>
#include <string_view>
#include <unordered_map>

#include <fmt/format.h>

#include "platform/engine/engine.h"
#include "platform/scene_data/json_file.h"

namespace vexo {

namespace {

using scene_json::child;
using scene_json::FaultList;
using scene_json::Json;
using scene_json::mismatch;

// Counts Default and Player. It limits both the layers of one scene and those the world has
// gathered over several scenes.
constexpr size_t kMaxLayers = 32;
// Trees this deep come from a broken generator; the limit keeps the recursive walk off
// the end of the stack.
constexpr int kMaxDepth = 256;
// Override faults come after the file's own.
constexpr long kOverrideOrder = LONG_MAX;

// build() spells these names out again in its message, so a new key has to be added in both
// places.
const char* const kTopKeys[] = {"scene", "layers", "ignore_layer_collisions", "objects",
                                "templates"};

// Gives the words that follow "expected" in a mismatch message. Kinds without a case of their own
// use the engine's description of the shape.
std::string expected(const Shape& shape) {
    switch (shape.kind) {
        case Kind::Object:
            return "a reference {\"ref\": ID} to a scene object, or null";
        case Kind::Component:
            // Doubled braces are fmt's way of writing a single one, so the text reads {"ref": ID}.
            return fmt::format("a reference {{\"ref\": ID}} to a {} component, or null",
                               shape.component_type().name());
        case Kind::List:
            return "a list";
        case Kind::Record:
            return fmt::format("a {} record (a JSON object)", shape.record().name);
        case Kind::Any:
            return "a boolean, number, text or null";
        default:
            return describe(shape);
    }
}

std::string join_names(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names)
        out += (out.empty() ? "" : ", ") + n;
    return out;
}

std::string field_names(const TypeInfo& type) {
    std::vector<std::string> names;
    for (const FieldInfo* f : type.all_fields())
        names.push_back(f->name);
    if (names.empty())
        return type.name() + " has no fields";
    return "fields: " + join_names(names);
}

std::string member_names(const RecordInfo& record) {
    std::vector<std::string> names;
    for (const FieldInfo& f : record.fields)
        names.push_back(f.name);
    return "members: " + join_names(names);
}

// "speed" or "waypoints[2]".
bool parse_override_field(std::string_view text, std::string& name, long& index) {
    // An index of -1 tells the caller that the whole field is meant.
    index = -1;
    size_t open = text.find('[');
    if (open == std::string_view::npos) {
        name = std::string(text);
        return !name.empty();
    }
    // Refuses "[2]" for its missing name, "a[2" for its missing bracket and "a[]" for its missing
    // number. The text is not empty here, as a '[' was found in it, so back() is valid.
    if (open == 0 || text.back() != ']' || open + 2 >= text.size())
        return false;
    // In "waypoints[2]" the bracket is at 9 and the size is 12, so one character is taken from
    // position 10.
    std::string_view digits = text.substr(open + 1, text.size() - open - 2);
    // Nine digits stay below one thousand million, which fits even a 32-bit long, so the sum below
    // cannot overflow.
    if (digits.size() > 9)
        return false;
    long value = 0;
    for (char c : digits) {
        // This also refuses signs, spaces and a second index: "a[1][2]" yields "1][2" as its
        // digits.
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    name = std::string(text.substr(0, open));
    index = value;
    return true;
}

// A place in the file below a known path, written out as a JSON pointer only when a
// fault names it: a scene's fields and list items are many, and its faults are few.
class Place {
  public:
    // A Place owns nothing: it points at the path or parent and views the key, so these must
    // outlive it. That holds while places are made on the stack and passed down to deeper calls.
    Place(const std::string& path, std::string_view key) : base_(&path), key_(key) {}
    Place(const Place& parent, std::string_view key) : parent_(&parent), key_(key) {}
    Place(const Place& parent, size_t index) : parent_(&parent), index_(index), by_index_(true) {}

    // Climbs to the place without a parent, which alone has a base path, and adds one step per
    // level on the way back. An item 2 of field "waypoints" ends in "/fields/waypoints/2".
    std::string str() const {
        const std::string above = parent_ ? parent_->str() : *base_;
        return by_index_ ? child(above, index_) : child(above, key_);
    }

  private:
    const Place* parent_ = nullptr;
    const std::string* base_ = nullptr;
    std::string_view key_;
    size_t index_ = 0;
    bool by_index_ = false;
};

// check_keys needs the path as a finished string. This test needs none, so reference() writes the
// path out only when there is something to report.
bool has_unknown_key(const Json& object, std::initializer_list<std::string_view> known) {
    for (const auto& [key, value] : object.items())
        if (std::find(known.begin(), known.end(), key) == known.end())
            return true;
    return false;
}

// One build: everything it created, the ids it saw, and the fields still to set.
class SceneBuilder {
  public:
    // The world and the fault list are held by reference and must outlive the builder.
    SceneBuilder(Engine& engine, FaultList& faults)
        : world_(engine.world()), faults_(faults), cx_{&engine.entities()} {}

    // `doc` must stay alive through the build, as pending_ points at its field objects. A recorded
    // plan goes on pointing at its layer names, so it needs the document for as long as it is
    // used.
    void build(const Json& doc, const std::string& scene_name,
               const std::vector<JsonSceneSource::Override>& overrides);
    // Makes build() write its steps into `plan` as it takes them.
    void record_into(ScenePlan* plan) { plan_ = plan; }
    // After a build without a fault: completes the plan; false when it cannot be replayed.
    bool finish_recording();
    // Builds the scene again from the plan of an earlier build of `doc`. Only the layers
    // are read again, as they depend on what earlier scenes made. False when anything
    // fails, with nothing committed: the caller then discards and builds from the
    // document, which reports the faults.
    bool replay(const Json& doc, ScenePlan& plan);
    // Keeps the scene: layers, templates and the objects that outlive it.
    void commit();
    // Drops everything created; nothing of it ever came to life.
    void discard();

  private:
    // What an id stands for: an object or a component, with at most one of the two pointers set.
    struct IdTarget {
        // Both null when the entry could not be made; its own fault is already reported.
        GameObject* object = nullptr;
        Component* component = nullptr;
        // Where the id was given, quoted when another entry uses it again.
        std::string path;
    };
    // An object without a parent. commit() and discard() go through these, and the two flags take
    // effect only in commit().
    struct Root {
        GameObject* object;
        bool is_template;
        bool survives;
    };
    // A component whose fields wait until every id is known. `fields` points into the document.
    struct PendingFields {
        Component* component;
        const TypeInfo* type;
        const Json* fields;  // null when the entry gives none
        std::string path;
        long order;
        uint32_t planned;  // its index in plan_->components, when recording
    };

    void fault(std::string_view path, std::string reason, long order) {
        faults_.add(path, std::move(reason), order);
    }

    void read_scene_name(const Json& doc, const std::string& scene_name);
    void read_layers(const Json& doc);
    void read_ignored_pairs(const Json& doc);
    std::vector<std::string> known_layers() const;
    void read_object_list(const Json& doc, const char* key, bool templates);
    void read_object(const Json& entry, const std::string& path, GameObject* parent,
                     int32_t planned_parent, int depth, bool is_template);
    uint32_t planned_entity(Handle h);
    void read_component(const Json& entry, const std::string& path, GameObject& object);
    void register_id(const Json& id, const std::string& path, IdTarget target, long order);
    bool read_vec3(const Json& j, const Place& at, long order, Vec3& out);

    void set_fields(const PendingFields& pending);
    bool convert(const Json& j, const Shape& shape, const Place& at, long order, Value& out);
    bool reference(const Json& j, const Shape& shape, const Place& at, long order, Value& out);
    void report_set_error(const Shape& shape, std::string path, std::string_view error, long order);
    void apply_override(const JsonSceneSource::Override& o);

    World& world_;
    FaultList& faults_;
    ConvertContext cx_;
    // Each object or component entry takes the next number, so its faults sort in the order the
    // entries are read. 0 is left for faults of the document's head, which come first.
    long next_order_ = 1;
    std::vector<std::string> scene_layers_;  // beyond Default and Player, in file order
    // Holds Default and Player too, and is filled before the world has the new layers. less<> lets
    // a name be looked up without copying it.
    std::map<std::string, int, std::less<>> layer_indices_;
    std::vector<std::pair<int, int>> ignored_pairs_;  // layer indices that never collide
    // Objects and components share these ids, so an id names one thing in the whole file.
    std::map<std::string, IdTarget, std::less<>> ids_;
    std::vector<Root> roots_;
    std::vector<PendingFields> pending_;
    std::set<const GameObject*> incomplete_;  // objects with a component that was not made
    ScenePlan* plan_ = nullptr;               // being recorded, or null
    std::unordered_map<uint32_t, uint32_t> entity_numbers_;  // recording: slot -> number
};

// The order of the steps matters. Layers come first because pairs and objects look their names up,
// fields wait until both lists have been read and ids_ is complete, and overrides come last so
// that they replace what the file set.
void SceneBuilder::build(const Json& doc, const std::string& scene_name,
                         const std::vector<JsonSceneSource::Override>& overrides) {
    // Nothing below can be looked up in another kind of value, so this fault ends the build at
    // once.
    if (!doc.is_object()) {
        fault("", mismatch("an object with \"scene\" and \"objects\"", doc), 0);
        return;
    }
    for (const auto& [key, value] : doc.items()) {
        if (std::find(std::begin(kTopKeys), std::end(kTopKeys), key) == std::end(kTopKeys))
            fault(child("", key),
                  fmt::format("unknown key \"{}\" (known: scene, layers, ignore_layer_collisions, "
                              "objects, templates)",
                              key),
                  0);
    }
    read_scene_name(doc, scene_name);
    read_layers(doc);
    read_ignored_pairs(doc);
    read_object_list(doc, "objects", false);
    // Templates are created in the same way as scene objects and become templates only in
    // commit().
    read_object_list(doc, "templates", true);
    // Every object and component exists now, so references may point anywhere.
    for (const PendingFields& p : pending_)
        set_fields(p);
    for (const auto& o : overrides)
        apply_override(o);
}

// The name is only compared with the one asked for, and nothing is built from it. A file copied
// for another scene and not renamed inside is caught here.
void SceneBuilder::read_scene_name(const Json& doc, const std::string& scene_name) {
    auto it = doc.find("scene");
    if (it == doc.end()) {
        fault("", "missing key \"scene\"", 0);
    } else if (!it->is_string()) {
        fault("/scene", mismatch("a text", *it), 0);
    } else if (it->get_ref<const std::string&>() != scene_name) {
        fault("/scene",
              fmt::format("the scene is named \"{}\" but its file is for scene \"{}\"",
                          it->get_ref<const std::string&>(), scene_name),
              0);
    }
}

// Works out the index of each layer without adding any to the world, so a scene that fails leaves
// no layers behind. commit() adds them.
void SceneBuilder::read_layers(const Json& doc) {
    for (const char* built_in : {"Default", "Player"})
        layer_indices_.emplace(built_in, world_.layer_index(built_in));
    auto it = doc.find("layers");
    if (it == doc.end())
        return;
    if (!it->is_array()) {
        fault("/layers", mismatch("a list of layer names", *it), 0);
        return;
    }
    size_t fresh = 0;  // names the world does not have yet
    for (size_t i = 0; i < it->size(); ++i) {
        const Json& entry = (*it)[i];
        std::string path = child("/layers", i);
        if (!entry.is_string()) {
            fault(path, mismatch("a layer name (a text)", entry), 0);
            continue;
        }
        const std::string& name = entry.get_ref<const std::string&>();
        if (name.empty()) {
            fault(path, "the layer name is empty", 0);
        } else if (name == "Default" || name == "Player") {
            fault(path, fmt::format("\"{}\" is always there; list only the other layers", name), 0);
        } else if (layer_indices_.count(name)) {
            fault(path, fmt::format("layer \"{}\" is listed twice", name), 0);
        } else {
            // The index add_layer will hand out in commit, in this same order.
            int index = world_.layer_index(name);
            // With 3 layers in the world and two new names in the list, the first gets 3 and the
            // second 4. A name the world has already keeps its index and does not raise `fresh`.
            // The numbers hold only if no other layer is added before commit().
            if (index < 0)
                index = int(world_.layer_names().size() + fresh++);
            layer_indices_.emplace(name, index);
            scene_layers_.push_back(name);
        }
    }
    // The 2 stands for Default and Player. The first test looks at this scene's own list, the
    // second at the world: with 30 layers made already, a scene with 3 new ones would reach 33 and
    // is refused.
    const size_t total = 2 + scene_layers_.size();
    if (total > kMaxLayers) {
        fault(
            "/layers",
            fmt::format("{} layers counting Default and Player; at most {} fit", total, kMaxLayers),
            0);
    } else if (world_.layer_names().size() + fresh > kMaxLayers) {
        fault("/layers",
              fmt::format("earlier scenes already made {} layers; {} more would pass the limit "
                          "of {}",
                          world_.layer_names().size(), fresh, kMaxLayers),
              0);
    }
}

std::vector<std::string> SceneBuilder::known_layers() const {
    std::vector<std::string> known{"Default", "Player"};
    known.insert(known.end(), scene_layers_.begin(), scene_layers_.end());
    return known;
}

// A list of layer pairs that never collide; both orders of a pair are the same pair, and
// a layer paired with itself keeps its own objects apart.
void SceneBuilder::read_ignored_pairs(const Json& doc) {
    auto it = doc.find("ignore_layer_collisions");
    if (it == doc.end())
        return;
    const std::string list_path = "/ignore_layer_collisions";
    if (!it->is_array()) {
        fault(list_path, mismatch("a list of layer pairs", *it), 0);
        return;
    }
    std::map<std::pair<int, int>, std::string> seen;  // pair -> where it was first given
    for (size_t i = 0; i < it->size(); ++i) {
        const Json& entry = (*it)[i];
        std::string path = child(list_path, i);
        if (!entry.is_array() || entry.size() != 2) {
            fault(path, mismatch("a pair of layer names [\"A\", \"B\"]", entry), 0);
            continue;
        }
        // -1 marks a side whose name was not resolved.
        int index[2] = {-1, -1};
        // Both sides are looked at even when the first is wrong, so one run reports both.
        for (size_t side = 0; side < 2; ++side) {
            const Json& name = entry[side];
            std::string name_path = child(path, side);
            if (!name.is_string()) {
                fault(name_path, mismatch("a layer name (a text)", name), 0);
            } else if (auto layer = layer_indices_.find(name.get_ref<const std::string&>());
                       layer != layer_indices_.end()) {
                index[side] = layer->second;
            } else {
                fault(name_path,
                      fmt::format("unknown layer \"{}\" (this scene has {})",
                                  name.get_ref<const std::string&>(), join_names(known_layers())),
                      0);
            }
        }
        // The side at fault has been reported above, so the pair is just left out.
        if (index[0] < 0 || index[1] < 0)
            continue;
        // Putting the smaller index first makes both orders one key: layers 4 and 2 give (2, 4),
        // as do 2 and 4.
        std::pair<int, int> key = std::minmax(index[0], index[1]);
        auto [first, fresh] = seen.emplace(key, path);
        if (!fresh) {
            fault(path,
                  fmt::format("the pair {}, {} is already given at {}",
                              entry[0].get_ref<const std::string&>(),
                              entry[1].get_ref<const std::string&>(), first->second),
                  0);
            continue;
        }
        ignored_pairs_.push_back(key);
    }
}

// Both lists may be absent. Each entry starts as a root, with no parent, no parent in the plan
// (-1) and depth 0.
void SceneBuilder::read_object_list(const Json& doc, const char* key, bool templates) {
    auto it = doc.find(key);
    if (it == doc.end())
        return;
    std::string path = child("", key);
    if (!it->is_array()) {
        fault(path, mismatch("a list of objects", *it), 0);
        return;
    }
    for (size_t i = 0; i < it->size(); ++i)
        read_object((*it)[i], child(path, i), nullptr, -1, 0, templates);
}

// Numbers objects and components in one sequence, in the order they are made: an object with two
// components takes 0, 1 and 2, and its first child 3. The map from handle slot to number lets
// finish_recording() translate references. Call it only while recording, as it uses plan_
// unchecked.
uint32_t SceneBuilder::planned_entity(Handle h) {
    const uint32_t number = plan_->entity_count++;
    entity_numbers_.emplace(h.index, number);
    return number;
}

void SceneBuilder::read_object(const Json& entry, const std::string& path, GameObject* parent,
                               int32_t planned_parent, int depth, bool is_template) {
    // Taken before any check, so even a bad entry has its place in the order. Faults found later
    // in its fields carry the same number.
    const long order = next_order_++;
    if (!entry.is_object()) {
        fault(path, mismatch("an object entry (a JSON object)", entry), order);
        return;
    }
    // A root has depth 0, so an entry at depth 257 is refused and nothing below it is read.
    if (depth > kMaxDepth) {
        fault(path, fmt::format("objects nest deeper than {} levels", kMaxDepth), order);
        return;
    }
    scene_json::check_keys(entry, path,
                           {"id", "name", "tag", "layer", "active", "position", "rotation", "scale",
                            "survives_scene_loads", "components", "children"},
                           faults_, order);

    // Stays empty when the name is missing or is not a text.
    std::string name;
    auto name_it = entry.find("name");
    if (name_it == entry.end()) {
        fault(path, "missing key \"name\"", order);
    } else if (!name_it->is_string()) {
        fault(child(path, "name"), mismatch("a text", *name_it), order);
    } else {
        name = name_it->get<std::string>();
        if (name.empty()) {
            fault(child(path, "name"), "the name is empty", order);
        } else if (name.find('/') != std::string::npos) {
            fault(child(path, "name"), "a name cannot hold '/': object paths use it", order);
        }
    }

    // The object is made even when its name is faulty, so that its id, components and children are
    // still checked in the same run. The fault already in the list makes sure that it is
    // discarded.
    GameObject& object = world_.create_unborn(name, parent);
    if (!parent)
        roots_.push_back(Root{&object, is_template, false});
    // Children are added to the plan after this object, so it is found by index each time.
    const auto planned_index = int32_t(plan_ ? plan_->objects.size() : 0);
    auto planned = [&]() -> ScenePlan::Object* {
        return plan_ ? &plan_->objects[size_t(planned_index)] : nullptr;
    };
    if (plan_) {
        ScenePlan::Object step;
        step.name = name;
        step.parent = planned_parent;
        step.entity = planned_entity(object.handle());
        step.is_template = is_template;
        // Added before any child is read, so a parent has a lower index than its children.
        // replay() depends on that.
        plan_->objects.push_back(std::move(step));
    }

    // The path in the target is left empty here, as register_id fills it in.
    if (auto it = entry.find("id"); it != entry.end())
        register_id(*it, child(path, "id"), IdTarget{&object, nullptr, {}}, order);
    if (auto it = entry.find("tag"); it != entry.end()) {
        if (!it->is_string()) {
            fault(child(path, "tag"), mismatch("a tag name (a text)", *it), order);
        } else if (it->get_ref<const std::string&>().empty()) {
            fault(child(path, "tag"), "the tag is empty", order);
        } else {
            object.set_tag(it->get<std::string>());
            if (ScenePlan::Object* step = planned())
                step->tag = it->get<std::string>();
        }
    }
    if (auto it = entry.find("layer"); it != entry.end()) {
        if (!it->is_string()) {
            fault(child(path, "layer"), mismatch("a layer name (a text)", *it), order);
        } else if (auto layer = layer_indices_.find(it->get_ref<const std::string&>());
                   layer != layer_indices_.end()) {
            object.set_layer(layer->second);
            // The plan keeps the name rather than the index, because the index can differ once
            // other scenes have added layers. The pointer reaches into the document.
            if (ScenePlan::Object* step = planned())
                step->layer = &it->get_ref<const std::string&>();
        } else {
            fault(child(path, "layer"),
                  fmt::format("unknown layer \"{}\" (this scene has {})",
                              it->get_ref<const std::string&>(), join_names(known_layers())),
                  order);
        }
    }
    if (auto it = entry.find("active"); it != entry.end()) {
        if (it->is_boolean()) {
            object.set_active(it->get<bool>());
            if (ScenePlan::Object* step = planned())
                step->active = it->get<bool>();
        } else {
            fault(child(path, "active"), mismatch("true or false", *it), order);
        }
    }
    // Shared by the three vectors below; read_vec3 writes it only on success, so a failed one
    // leaves nothing half read.
    Vec3 v;
    if (auto it = entry.find("position"); it != entry.end()) {
        if (read_vec3(*it, Place(path, "position"), order, v)) {
            object.set_local_position(v);
            if (ScenePlan::Object* step = planned())
                step->position = v;
        }
    }
    if (auto it = entry.find("rotation"); it != entry.end()) {
        if (read_vec3(*it, Place(path, "rotation"), order, v)) {
            // The file gives Euler angles. The plan stores the finished rotation, so a replay does
            // not convert them again.
            const Quat rotation = Quat::euler(v);
            object.set_local_rotation(rotation);
            if (ScenePlan::Object* step = planned())
                step->rotation = rotation;
        }
    }
    if (auto it = entry.find("scale"); it != entry.end()) {
        if (read_vec3(*it, Place(path, "scale"), order, v)) {
            object.set_local_scale(v);
            if (ScenePlan::Object* step = planned())
                step->scale = v;
        }
    }
    if (auto it = entry.find("survives_scene_loads"); it != entry.end()) {
        std::string at = child(path, "survives_scene_loads");
        if (!it->is_boolean()) {
            fault(at, mismatch("true or false", *it), order);
        } else if (it->get<bool>()) {
            // An explicit false is accepted on any object; only true is limited to roots of the
            // scene proper.
            if (parent) {
                fault(at, "only a scene root can survive scene loads", order);
            } else if (is_template) {
                fault(at, "a template cannot survive scene loads", order);
            } else {
                // The last root is this object: it has no parent, so it was added above, and its
                // children have not been read yet.
                roots_.back().survives = true;
                if (ScenePlan::Object* step = planned())
                    step->survives = true;
            }
        }
    }

    if (auto it = entry.find("components"); it != entry.end()) {
        std::string at = child(path, "components");
        if (!it->is_array()) {
            fault(at, mismatch("a list of components", *it), order);
        } else {
            // The components of one object lie next to each other in the plan, as its children are
            // read later. A start and a count therefore describe them: with 5 recorded before and
            // 2 added here, the range is 5 and 2.
            const auto first = uint32_t(plan_ ? plan_->components.size() : 0);
            for (size_t i = 0; i < it->size(); ++i)
                read_component((*it)[i], child(at, i), object);
            if (ScenePlan::Object* step = planned()) {
                step->first_component = first;
                // Counted from the plan and not from the list, because an entry that made no
                // component adds no step.
                step->component_count = uint32_t(plan_->components.size()) - first;
            }
        }
    }
    if (auto it = entry.find("children"); it != entry.end()) {
        std::string at = child(path, "children");
        if (!it->is_array()) {
            fault(at, mismatch("a list of objects", *it), order);
        } else {
            // Children come after the components, which keeps the component range above unbroken.
            // They get this object's index in the plan as their parent.
            for (size_t i = 0; i < it->size(); ++i)
                read_object((*it)[i], child(at, i), &object, planned_index, depth + 1, is_template);
        }
    }
}

void SceneBuilder::read_component(const Json& entry, const std::string& path, GameObject& object) {
    const long order = next_order_++;
    if (!entry.is_object()) {
        fault(path, mismatch("a component entry (a JSON object)", entry), order);
        // Remembered so that a reference to a component of this object does not raise a second
        // fault about the same mistake.
        incomplete_.insert(&object);
        return;
    }
    scene_json::check_keys(entry, path, {"type", "id", "enabled", "fields"}, faults_, order);

    // Stays null when no component can be made. The rest of the entry is still checked, so its
    // other faults show up in the same run.
    const TypeInfo* type = nullptr;
    auto type_it = entry.find("type");
    if (type_it == entry.end()) {
        fault(path, "missing key \"type\"", order);
    } else if (!type_it->is_string()) {
        fault(child(path, "type"), mismatch("a component type name (a text)", *type_it), order);
    } else {
        const std::string& name = type_it->get_ref<const std::string&>();
        type = TypeRegistry::global().find(name);
        if (!type) {
            fault(child(path, "type"), fmt::format("unknown component type \"{}\"", name), order);
        } else {
            if (type->is_abstract()) {
                fault(child(path, "type"),
                      fmt::format("component type \"{}\" is abstract; name a concrete type "
                                  "derived from it",
                                  name),
                      order);
                // An abstract type cannot be added to an object, so from here on the entry counts
                // as one without a type.
                type = nullptr;
            }
        }
    }

    Component* component = type ? &object.add_component(*type) : nullptr;
    if (!component)
        incomplete_.insert(&object);
    if (plan_ && component) {
        ScenePlan::Component step;
        step.type = type;
        step.entity = planned_entity(component->handle());
        plan_->components.push_back(step);
    }

    // The id is noted even when the component was not made. References to it then find an empty
    // target and stay silent, instead of claiming that the id does not exist.
    if (auto it = entry.find("id"); it != entry.end())
        register_id(*it, child(path, "id"), IdTarget{nullptr, component, {}}, order);
    if (auto it = entry.find("enabled"); it != entry.end()) {
        if (!it->is_boolean()) {
            fault(child(path, "enabled"), mismatch("true or false", *it), order);
        } else if (component) {
            component->set_enabled(it->get<bool>());
            // The step added above is still the last one, as nothing else has been recorded since.
            if (plan_)
                plan_->components.back().enabled = it->get<bool>();
        }
    }
    const Json* fields = nullptr;
    if (auto it = entry.find("fields"); it != entry.end()) {
        if (it->is_object()) {
            fields = &*it;
        } else {
            fault(child(path, "fields"), mismatch("an object of field values", *it), order);
        }
    }
    // Queued even without "fields", because set_fields() also checks that required fields are
    // given.
    if (component) {
        const auto planned = uint32_t(plan_ ? plan_->components.size() - 1 : 0);
        pending_.push_back(PendingFields{component, type, fields, path, order, planned});
    }
}

void SceneBuilder::register_id(const Json& id, const std::string& path, IdTarget target,
                               long order) {
    if (!id.is_string()) {
        fault(path, mismatch("an id (a text)", id), order);
        return;
    }
    const std::string& text = id.get_ref<const std::string&>();
    if (text.empty()) {
        fault(path, "the id is empty", order);
        return;
    }
    target.path = path;
    // emplace keeps the first entry when the id is taken, so references go on meaning the first
    // one and the fault can name its path.
    auto [it, inserted] = ids_.emplace(text, std::move(target));
    if (!inserted)
        fault(path, fmt::format("id \"{}\" is already used at {}", text, it->second.path), order);
}

// Writes `out` only when all three numbers are good. Each bad number is reported under its own
// index, so one call can add several faults.
bool SceneBuilder::read_vec3(const Json& j, const Place& at, long order, Vec3& out) {
    if (!j.is_array()) {
        fault(at.str(), mismatch("a vector [x, y, z]", j), order);
        return false;
    }
    if (j.size() != 3) {
        fault(at.str(), fmt::format("expected 3 numbers [x, y, z], found {} in the list", j.size()),
              order);
        return false;
    }
    float xyz[3];
    bool ok = true;
    for (size_t i = 0; i < 3; ++i) {
        if (!j[i].is_number()) {
            fault(Place(at, i).str(), mismatch("a number", j[i]), order);
            ok = false;
            continue;
        }
        xyz[i] = float(j[i].get<double>());
        // 1e300 fits a double but not a float, so the check has to come after the conversion.
        if (!std::isfinite(xyz[i])) {
            fault(Place(at, i).str(), fmt::format("{} is too large for a vector", j[i].dump()),
                  order);
            ok = false;
        }
    }
    if (ok)
        out = Vec3{xyz[0], xyz[1], xyz[2]};
    return ok;
}

// ---- Fields --------------------------------------------------------------------------------

void SceneBuilder::set_fields(const PendingFields& p) {
    const Place fields_at(p.path, "fields");
    // Fields are recorded as one run per component, described by a start and a count as the
    // components of an object are.
    const auto first_planned = uint32_t(plan_ ? plan_->fields.size() : 0);
    if (p.fields) {
        for (const auto& [key, value] : p.fields->items()) {
            const Place at(fields_at, key);
            const FieldInfo* field = p.type->find_field(key);
            if (!field) {
                fault(at.str(),
                      fmt::format("unknown field \"{}\" of {} ({})", key, p.type->name(),
                                  field_names(*p.type)),
                      p.order);
                // A field that fails does not keep the others from being set and checked.
                continue;
            }
            Value converted;
            if (!convert(value, *field->shape, at, p.order, converted))
                continue;
            std::string error = field->set(p.component, converted, cx_);
            // set() gives back an empty text on success. A value goes into the plan only after the
            // component has accepted it, and is moved there as it is not needed again.
            if (!error.empty())
                report_set_error(*field->shape, at.str(), error, p.order);
            else if (plan_)
                plan_->fields.push_back(ScenePlan::Field{field, std::move(converted)});
        }
    }
    if (plan_) {
        ScenePlan::Component& step = plan_->components[p.planned];
        step.first_field = first_planned;
        step.field_count = uint32_t(plan_->fields.size()) - first_planned;
    }
    // A required field that was given with a wrong value counts as present here, so one mistake is
    // not reported twice. An entry without "fields" misses them all.
    for (const FieldInfo* field : p.type->all_fields()) {
        if (field->required && !(p.fields && p.fields->contains(field->name)))
            fault(p.path,
                  fmt::format("missing required field \"{}\" of {}", field->name, p.type->name()),
                  p.order);
    }
}

// Turns a JSON value into the engine's value for `shape`. False means that a fault has been
// reported or was known before, and `out` is then not to be used. A case that meets the wrong kind
// of JSON breaks out of the switch to the common mismatch fault at the end.
bool SceneBuilder::convert(const Json& j, const Shape& shape, const Place& at, long order,
                           Value& out) {
    auto integer = [&](const Json& n) {
        // Engine integers are signed 64-bit, while the parser keeps larger positive ones as
        // unsigned. 9223372036854775808 is one too many and is refused instead of turning
        // negative.
        if (n.is_number_unsigned() && n.get<uint64_t>() > uint64_t(INT64_MAX)) {
            fault(at.str(), fmt::format("integer {} is out of range", n.dump()), order);
            return false;
        }
        out = Value(n.get<int64_t>());
        return true;
    };
    switch (shape.kind) {
        case Kind::Bool:
            if (!j.is_boolean())
                break;
            out = Value(j.get<bool>());
            return true;
        case Kind::Int:
            // The test goes by how the number is written: 3 is an integer, while 3.0 is a float
            // and does not pass.
            if (!j.is_number_integer())
                break;
            return integer(j);
        case Kind::Float:
            // Any number is accepted here, so 3 becomes 3.0.
            if (!j.is_number())
                break;
            out = Value(j.get<double>());
            return true;
        case Kind::String:
            if (!j.is_string())
                break;
            out = Value(j.get<std::string>());
            return true;
        case Kind::Vec3: {
            Vec3 v;
            // read_vec3 has reported its own fault, so this returns rather than breaking to the
            // common one.
            if (!read_vec3(j, at, order, v))
                return false;
            out = Value(v);
            return true;
        }
        case Kind::Object:
        case Kind::Component:
            return reference(j, shape, at, order, out);
        case Kind::List: {
            if (!j.is_array())
                break;
            ValueList items(j.size());
            bool ok = true;
            // convert stands before the && so that it also runs after an earlier item has failed,
            // and every bad item is reported.
            for (size_t i = 0; i < j.size(); ++i)
                ok = convert(j[i], *shape.element, Place(at, i), order, items[i]) && ok;
            out = Value(std::move(items));
            return ok;
        }
        case Kind::Record: {
            if (!j.is_object())
                break;
            const RecordInfo& record = shape.record();
            ValueRecord members;
            members.reserve(j.size());
            bool ok = true;
            for (const auto& [key, value] : j.items()) {
                const Place member_at(at, key);
                const FieldInfo* member = record.find(key);
                if (!member) {
                    fault(member_at.str(),
                          fmt::format("unknown member \"{}\" of {} ({})", key, record.name,
                                      member_names(record)),
                          order);
                    ok = false;
                    continue;
                }
                Value v;
                // Members keep the order of the file. One that fails is left out and the loop goes
                // on to the next.
                if (convert(value, *member->shape, member_at, order, v)) {
                    members.emplace_back(key, std::move(v));
                } else {
                    ok = false;
                }
            }
            // A required member with a bad value is present as far as this check goes, so it gets
            // only the fault from its conversion.
            for (const FieldInfo& member : record.fields) {
                if (member.required && !j.contains(member.name)) {
                    fault(at.str(),
                          fmt::format("missing required member \"{}\" of {}", member.name,
                                      record.name),
                          order);
                    ok = false;
                }
            }
            out = Value(std::move(members));
            return ok;
        }
        case Kind::Any:
            // Integers are tested before floats so that they keep their kind. A list or an object
            // fits none of the tests and ends in the mismatch fault.
            if (j.is_null()) {
                out = Value();
            } else if (j.is_boolean()) {
                out = Value(j.get<bool>());
            } else if (j.is_number_integer()) {
                return integer(j);
            } else if (j.is_number_float()) {
                out = Value(j.get<double>());
            } else if (j.is_string()) {
                out = Value(j.get<std::string>());
            } else {
                break;
            }
            return true;
    }
    fault(at.str(), mismatch(expected(shape), j), order);
    return false;
}

bool SceneBuilder::reference(const Json& j, const Shape& shape, const Place& at, long order,
                             Value& out) {
    // null is a valid reference to nothing, for objects and components alike.
    if (j.is_null()) {
        out = Value();
        return true;
    }
    if (!j.is_object()) {
        fault(at.str(), mismatch(expected(shape), j), order);
        return false;
    }
    const bool wants_component = shape.kind == Kind::Component;
    // "type" is allowed only where a component is wanted. An unknown key is reported, but the
    // reference is still followed, so that a wrong id shows up in the same run.
    if (wants_component) {
        if (has_unknown_key(j, {"ref", "type"}))
            scene_json::check_keys(j, at.str(), {"ref", "type"}, faults_, order);
    } else if (has_unknown_key(j, {"ref"})) {
        scene_json::check_keys(j, at.str(), {"ref"}, faults_, order);
    }
    auto ref = j.find("ref");
    if (ref == j.end()) {
        fault(at.str(), "missing key \"ref\"", order);
        return false;
    }
    if (!ref->is_string()) {
        fault(Place(at, "ref").str(), mismatch("an id (a text)", *ref), order);
        return false;
    }
    const std::string& id = ref->get_ref<const std::string&>();
    // By now both the objects and the templates have been read, so a reference may point at
    // either, and forward as well as back.
    auto target_it = ids_.find(id);
    if (target_it == ids_.end()) {
        fault(Place(at, "ref").str(), fmt::format("no object or component has the id \"{}\"", id),
              order);
        return false;
    }
    const IdTarget& target = target_it->second;
    // Nothing new is reported here; the fault that kept the target from being made already leads
    // to the build being discarded.
    if (!target.object && !target.component)
        return false;

    if (!wants_component) {
        // The id of a component is not taken to mean the object it sits on.
        if (target.component) {
            fault(at.str(),
                  fmt::format("\"{}\" is a {} component, not a scene object", id,
                              target.component->type().name()),
                  order);
            return false;
        }
        out = Value(target.object->handle());
        return true;
    }

    const TypeInfo& wanted = shape.component_type();
    auto type_it = j.find("type");
    if (target.component) {
        if (type_it != j.end()) {
            fault(Place(at, "type").str(),
                  fmt::format("\"{}\" is a component already; \"type\" only picks a component "
                              "of an object",
                              id),
                  order);
            return false;
        }
        // A component of a derived type passes: a SkinnedMeshRenderer fits a field that takes a
        // Renderer.
        if (!target.component->type().is_a(wanted)) {
            fault(at.str(),
                  fmt::format("\"{}\" is a {} component, not a {}", id,
                              target.component->type().name(), wanted.name()),
                  order);
            return false;
        }
        out = Value(target.component->handle());
        return true;
    }

    // An id of an object stands for its component of the field's type. "type" can narrow that, say
    // to SkinnedMeshRenderer for a Renderer field when the object has more than one renderer.
    const TypeInfo* pick = &wanted;
    if (type_it != j.end()) {
        if (!type_it->is_string()) {
            fault(Place(at, "type").str(), mismatch("a component type name (a text)", *type_it),
                  order);
            return false;
        }
        const std::string& name = type_it->get_ref<const std::string&>();
        pick = TypeRegistry::global().find(name);
        if (!pick) {
            fault(Place(at, "type").str(), fmt::format("unknown component type \"{}\"", name),
                  order);
            return false;
        }
        // The narrower type must still fit the field, or the handle would be of a kind the field
        // does not take.
        if (!pick->is_a(wanted)) {
            fault(Place(at, "type").str(),
                  fmt::format("the field takes a {} component and {} is not one", wanted.name(),
                              name),
                  order);
            return false;
        }
    }
    Component* found = target.object->get_component(*pick);
    if (!found) {
        // A component that failed to be made may have been the one meant.
        if (!incomplete_.count(target.object))
            fault(at.str(), fmt::format("object \"{}\" has no {} component", id, pick->name()),
                  order);
        return false;
    }
    out = Value(found->handle());
    return true;
}

// The engine's setters say where in a list or record a value failed by leading with
// "[2]: " or "member: "; that place belongs in the path.
void SceneBuilder::report_set_error(const Shape& shape, std::string path, std::string_view error,
                                    long order) {
    // Follows the error text and the shape together, moving one place at a time from the text to
    // the path. For a list of records, "[2]: speed: too high" at ".../waypoints" becomes "too
    // high" at ".../waypoints/2/speed".
    const Shape* at = &shape;
    for (;;) {
        if (at->kind == Kind::List && error.starts_with('[')) {
            // In "[2]: " the closing bracket is at 2, so one digit is taken from position 1, and 5
            // characters are dropped afterwards.
            size_t close = error.find("]: ");
            std::string_view digits =
                error.substr(1, close == std::string_view::npos ? 0 : close - 1);
            if (close == std::string_view::npos || digits.empty() ||
                digits.find_first_not_of("0123456789") != std::string_view::npos)
                break;
            path = child(path, digits);
            at = at->element;
            error.remove_prefix(close + 3);
            continue;
        }
        if (at->kind == Kind::Record) {
            size_t colon = error.find(": ");
            // The text before the colon is a place only if the record has a member of that name.
            // Otherwise the colon belongs to the message, and the rest is reported unchanged.
            const FieldInfo* member = colon == std::string_view::npos
                                          ? nullptr
                                          : at->record().find(error.substr(0, colon));
            if (!member)
                break;
            path = child(path, member->name);
            at = member->shape;
            error.remove_prefix(colon + 2);
            continue;
        }
        break;
    }
    fault(path, std::string(error), order);
}

// ---- Overrides -----------------------------------------------------------------------------

void SceneBuilder::apply_override(const JsonSceneSource::Override& o) {
    // An override has no place in the file, so its type and field are given where the path would
    // be. Its order puts it behind the faults of the file.
    auto report = [&](std::string reason) {
        fault(fmt::format("override {}.{}", o.type_name, o.field), std::move(reason),
              kOverrideOrder);
    };

    const TypeInfo* type = TypeRegistry::global().find(o.type_name);
    if (!type)
        return report(fmt::format("unknown component type \"{}\"", o.type_name));
    std::string name;
    long index = -1;
    if (!parse_override_field(o.field, name, index))
        return report(fmt::format("\"{}\" is not a field name or NAME[INDEX]", o.field));
    const FieldInfo* field = type->find_field(name);
    if (!field)
        return report(
            fmt::format("unknown field \"{}\" of {} ({})", name, type->name(), field_names(*type)));
    if (index >= 0 && field->shape->kind != Kind::List)
        return report(fmt::format("field \"{}\" of {} is not a list", name, type->name()));

    // Applies to every component made from the file whose type is the named one or derived from
    // it, those of templates included. When none matches, nothing happens and no fault is added.
    for (const PendingFields& p : pending_) {
        if (!p.type->is_a(*type))
            continue;
        // A fresh copy for each component, as the indexed case moves the value into a list.
        Value value = o.value;
        if (index >= 0) {
            // A single item is changed by reading the whole list, replacing the item and setting
            // the list again: index 1 in a list of 3 leaves items 0 and 2 as they were. The field
            // was checked to be a list above, so the get for a ValueList fits.
            Value list = field->get(p.component);
            auto& items = std::get<ValueList>(list.data);
            if (size_t(index) >= items.size()) {
                report(fmt::format("on {}: index {} is past the end of the list ({} items)", p.path,
                                   index, items.size()));
                // Lists can differ in length between components, so the others are still tried.
                continue;
            }
            items[size_t(index)] = std::move(value);
            value = std::move(list);
        }
        std::string error = field->set(p.component, value, cx_);
        if (!error.empty())
            report(fmt::format("on {}: {}", p.path, error));
    }
}

// ---- Ending the build ----------------------------------------------------------------------

void SceneBuilder::commit() {
    // The names go in the order of the file, which is what gives the new ones the indices
    // read_layers() worked out. Objects and ignored pairs already use those indices.
    for (const std::string& name : scene_layers_)
        world_.add_layer(name);
    // Each scene states its own matrix; one that states none has every pair on.
    LayerMatrix& collisions = world_.layer_collisions();
    collisions.reset();
    for (auto [a, b] : ignored_pairs_)
        collisions.set(a, b, false);
    for (const Root& root : roots_) {
        if (root.is_template)
            world_.make_template(*root.object);
        if (root.survives)
            world_.keep_across_scene_loads(*root.object);
    }
}

void SceneBuilder::discard() {
    // roots_ holds each root from the moment it is created, so this also works after a replay that
    // stopped halfway. Clearing the list keeps a second call from destroying the objects again.
    for (const Root& root : roots_)
        world_.destroy_immediate(*root.object);
    roots_.clear();
}

bool SceneBuilder::finish_recording() {
    // A marker no entity gets as its number.
    constexpr uint32_t kNotBuilt = UINT32_MAX;
    // Each handle found in the recorded plan is translated to the number its entity had in this
    // build, so that a replay can put the new entity's handle there.
    plan_->find_references([&](Handle h) {
        auto it = entity_numbers_.find(h.index);
        return it == entity_numbers_.end() ? kNotBuilt : it->second;
    });
    // A handle to something this build did not make has no counterpart among the entities of a
    // replay, so such a plan is refused.
    return std::none_of(plan_->references.begin(), plan_->references.end(),
                        [](const ScenePlan::Reference& r) { return r.entity == kNotBuilt; });
}

bool SceneBuilder::replay(const Json& doc, ScenePlan& plan) {
    // Both calls can add faults though the document passed before, for instance when scenes loaded
    // since have used up the room for layers.
    read_layers(doc);
    read_ignored_pairs(doc);
    if (!faults_.empty())
        return false;
    // Indexed by the numbers that planned_entity() gave out, with objects and components mixed;
    // the two lists below go by position in the plan.
    std::vector<Handle> entities(plan.entity_count);
    std::vector<GameObject*> objects(plan.objects.size());
    std::vector<Component*> components(plan.components.size());
    roots_.reserve(plan.objects.size());
    for (size_t i = 0; i < plan.objects.size(); ++i) {
        const ScenePlan::Object& step = plan.objects[i];
        // The parent has a lower index than the child, so it has been created by now.
        GameObject* parent = step.parent < 0 ? nullptr : objects[size_t(step.parent)];
        GameObject& object = world_.create_unborn(step.name, parent);
        objects[i] = &object;
        entities[step.entity] = object.handle();
        // Entered at once, so that discard() finds the object even if a later step fails.
        if (!parent)
            roots_.push_back(Root{&object, step.is_template, step.survives});
        // Only what the document gave is set; the rest keeps the value a new object has.
        if (step.tag)
            object.set_tag(*step.tag);
        if (step.layer) {
            // Looked up by name again, since the index may not be the one from the recorded build.
            auto layer = layer_indices_.find(*step.layer);
            if (layer == layer_indices_.end())
                return false;
            object.set_layer(layer->second);
        }
        if (step.active)
            object.set_active(*step.active);
        if (step.position)
            object.set_local_position(*step.position);
        if (step.rotation)
            object.set_local_rotation(*step.rotation);
        if (step.scale)
            object.set_local_scale(*step.scale);
        for (uint32_t k = step.first_component; k < step.first_component + step.component_count;
             ++k) {
            const ScenePlan::Component& planned = plan.components[k];
            Component& component = object.add_component(*planned.type);
            components[k] = &component;
            entities[planned.entity] = component.handle();
            if (planned.enabled)
                component.set_enabled(*planned.enabled);
        }
    }
    // Every object and component exists now, so references may point anywhere.
    for (const ScenePlan::Reference& r : plan.references)
        *r.handle = entities[r.entity];
    // The handles just written lie in the planned field values, so they must be renewed before any
    // field is set. This is also why the plan is not const. Components come in the order the
    // recorded build set them.
    for (size_t k = 0; k < plan.components.size(); ++k) {
        const ScenePlan::Component& planned = plan.components[k];
        for (uint32_t f = planned.first_field; f < planned.first_field + planned.field_count; ++f) {
            const ScenePlan::Field& field = plan.fields[f];
            // The error text is dropped, as the build from the document that follows a failed
            // replay reports the fault with its place.
            if (!field.info->set(components[k], field.value, cx_).empty())
                return false;
        }
    }
    return true;
}

bool valid_scene_name(const std::string& name) {
    // The name becomes part of a file path, so a separator is refused, as it would lead into
    // another directory: "level1" passes and "a/b" does not.
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\") == std::string::npos;
}

}  // namespace

// Returns the document, or null with the fault reported. `file` is set to the cache entry, where a
// plan can be kept, and is null when the document is not cached. The source owns both, and reading
// the same path again may replace them.
const scene_json::Json* JsonSceneSource::parsed(const std::string& path, FaultList& faults,
                                                ParsedFile*& file) {
    file = nullptr;
    // The same file read again (the next level, a restart) is taken from memory; a file
    // whose size or time of change moved since is read anew.
    std::error_code size_error, time_error;
    // Size and time are taken before the file is read. If it changes in between, the older stamp
    // is stored with the new text, and the next call sees a difference and reads again.
    const auto size = std::filesystem::file_size(path, size_error);
    const auto changed = std::filesystem::last_write_time(path, time_error);
    auto it = parsed_.find(path);
    if (it != parsed_.end() && !size_error && !time_error && it->second.size == size &&
        it->second.changed == changed) {
        file = &it->second;
        return &it->second.doc;
    }
    // The entry goes together with its plan, which points into the old document. If the new read
    // fails, nothing outdated is left behind.
    if (it != parsed_.end())
        parsed_.erase(it);
    Json doc;
    if (!scene_json::read_json_file(path, doc, faults))
        return nullptr;
    // Without a size and a time a later change could not be noticed, so this document is held only
    // until the next such one and gets no plan.
    if (size_error || time_error) {
        scratch_doc_ = std::move(doc);
        return &scratch_doc_;
    }
    ParsedFile& kept = parsed_[path];
    kept.doc = std::move(doc);
    kept.size = size;
    kept.changed = changed;
    file = &kept;
    return &kept.doc;
}

// Scene "level1" in the directory "scenes" is read from "scenes/level1.json".
std::string JsonSceneSource::scene_path(const std::string& scene_name) const {
    return (std::filesystem::path(directory_) / (scene_name + ".json")).string();
}

// Collects overrides for the next build only; build_lines() takes them and leaves the list empty.
void JsonSceneSource::add_override(std::string type_name, std::string field, Value value) {
    overrides_.push_back(Override{std::move(type_name), std::move(field), std::move(value)});
}

std::vector<std::string> JsonSceneSource::build_lines(Engine& engine,
                                                      const std::string& scene_name) {
    // Taken before anything can fail, so that overrides meant for this build do not carry over to
    // the next one when this one stops early.
    const std::vector<Override> overrides = std::move(overrides_);
    // A vector that was moved from holds an unspecified value, so it is emptied explicitly.
    overrides_.clear();
    FaultList faults(scene_path(scene_name));
    // Checked before the file system is asked about the path.
    if (!valid_scene_name(scene_name)) {
        faults.add("", fmt::format("\"{}\" is not a scene name", scene_name));
        return faults.lines();
    }
    ParsedFile* file = nullptr;
    const Json* doc = parsed(faults.file(), faults, file);
    if (!doc)
        return faults.lines();
    // Overrides change the fields a plan would set, so a build with them reads the file.
    const bool plannable = file && overrides.empty();
    if (plannable && file->plan) {
        SceneBuilder replayer(engine, faults);
        if (replayer.replay(*doc, *file->plan)) {
            replayer.commit();
            // replay() returns false when it meets a fault, so there is nothing to report here.
            return {};
        }
        // The document build below says what went wrong, in its own words.
        replayer.discard();
        // A plan that failed is dropped; if the build below succeeds, it can record a new one.
        file->plan.reset();
        // The replay may have reported layer faults, which the build below finds again. A new list
        // keeps them from appearing twice.
        faults = FaultList(faults.file());
    }
    // Without a plan the builder gets a null pointer, which turns recording off.
    auto plan = plannable ? std::make_unique<ScenePlan>() : nullptr;
    SceneBuilder builder(engine, faults);
    builder.record_into(plan.get());
    builder.build(*doc, scene_name, overrides);
    // Faults do not end the build early, so only the complete list tells whether the scene can be
    // kept.
    if (faults.empty()) {
        builder.commit();
        // The scene is already committed, so a plan that cannot be replayed costs nothing but a
        // full build next time.
        if (plan && builder.finish_recording())
            file->plan = std::move(plan);
    } else {
        builder.discard();
    }
    return faults.lines();
}

// Joins the faults into one text with a line break between them and none at the end. An empty text
// means that the scene was built.
std::string JsonSceneSource::build(Engine& engine, const std::string& scene_name) {
    std::string out;
    for (const std::string& line : build_lines(engine, scene_name)) {
        if (!out.empty())
            out += '\n';
        out += line;
    }
    return out;
}

}  // namespace vexo
