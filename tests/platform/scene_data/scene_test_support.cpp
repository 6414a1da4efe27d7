/*
 * Gives the scene data tests their component types, a call that registers them, a self-removing
 * scratch directory and a line splitter. Each describe function ties the names used in scene data
 * to C++ members, and register_types passes the types to the global registry, so it belongs before
 * any use of them by name.
 */
#include "scene_test_support.h"

#include <stdlib.h>

#include <fstream>
#include <stdexcept>

#include "platform/engine/component.h"

namespace vexo::testing_scene {

const RecordInfo& Hit::record() {
    // A function-local static: the record is built on the first call, and later calls return the
    // same object.
    static const RecordInfo info = RecordBuilder<Hit>("Hit")
                                       .field("damage", &Hit::damage)
                                       .field("radius", &Hit::radius)
                                       .field("tags", &Hit::tags)
                                       .build();
    return info;
}

void Target::describe(TypeBuilder<Target>& b) {
    b.name("Target").field("armor", &Target::armor);
}

void SpecialTarget::describe(TypeBuilder<SpecialTarget>& b) {
    // Only the added field is listed; armor is described by the base class Target.
    b.name("SpecialTarget").field("shiny", &SpecialTarget::shiny);
}

void AbstractPart::describe(TypeBuilder<AbstractPart>& b) {
    // No instance can be created, because spin() is pure virtual.
    b.name("AbstractPart");
}

void Needy::describe(TypeBuilder<Needy>& b) {
    b.name("Needy").required_field("anchor", &Needy::anchor).field("spare", &Needy::spare);
}

void Probe::describe(TypeBuilder<Probe>& b) {
    // power, fired, count_at_awake and awake_calls are not listed: they are plain C++ state
    // changed by fire, set_power and awake.
    b.name("Probe")
        .field("flag", &Probe::flag)
        .field("count", &Probe::count)
        .field("small", &Probe::small)
        .field("speed", &Probe::speed)
        .field("label", &Probe::label)
        .field("offset", &Probe::offset)
        .field("buddy", &Probe::buddy)
        .field("target", &Probe::target)
        .field("any", &Probe::any)
        .field("scores", &Probe::scores)
        .field("waypoints", &Probe::waypoints)
        .field("targets", &Probe::targets)
        .field("on_click", &Probe::on_click)
        .field("hit", &Probe::hit)
        .field("extra", &Probe::extra)
        .field_in_range("slots", &Probe::slots, 0, 64)
        .method("fire", &Probe::fire)
        .method("set_power", &Probe::set_power);
}

void register_types() {
    TypeRegistry& types = TypeRegistry::global();
    types.add<Target>();
    types.add<SpecialTarget>();
    types.add<AbstractPart>();
    types.add<Needy>();
    types.add<Probe>();
}

TempDir::TempDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "vexo_scene_data_XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs the string's own writable buffer.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temp directory");
    path_ = pattern;
}

TempDir::~TempDir() {
    // With an error_code a failed removal does not throw out of the destructor, which would end
    // the program.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void TempDir::write(const std::string& name, const std::string& text) const {
    std::ofstream out(file(name), std::ios::binary | std::ios::trunc);
    out << text;
}

std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // A final newline adds no empty line, but empty lines in between are kept: "a\n\nb\n" gives
    // "a", "" and "b", and empty text gives no lines.
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

}  // namespace vexo::testing_scene
