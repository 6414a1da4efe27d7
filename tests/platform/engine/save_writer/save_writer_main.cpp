// The writer the crash tests kill: opens the save, then makes the writes of
// save_steps.h from FIRST_STEP on, printing "ack N" once the store has returned from
// step N's write. With --ack-before-write it prints the line first: a writer that
// promises too early, which the tests must catch.
//
//   vexo_save_writer SAVE FIRST_STEP [--ack-before-write]

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <fmt/format.h>

#include "platform/engine/key_value_store.h"
#include "platform/engine/save_writer/save_steps.h"

namespace {

// Straight to the pipe, so what the harness reads is exactly what was acknowledged.
void acknowledge(int64_t step) {
    const std::string line = fmt::format("ack {}\n", step);
    if (::write(STDOUT_FILENO, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
        std::exit(4);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace vexo;
    const bool early = argc == 4 && std::strcmp(argv[3], "--ack-before-write") == 0;
    if (argc != 3 && !early) {
        std::fprintf(stderr, "usage: vexo_save_writer SAVE FIRST_STEP [--ack-before-write]\n");
        return 2;
    }
    char* end = nullptr;
    const int64_t first = std::strtoll(argv[2], &end, 10);
    if (end == argv[2] || *end != '\0' || first < 1) {
        std::fprintf(stderr, "vexo_save_writer: FIRST_STEP must be a number from 1, not %s\n",
                     argv[2]);
        return 2;
    }
    std::unique_ptr<KeyValueStore> store =
        KeyValueStore::open(argv[1], [](const std::string& line) {
            // Any complaint (a write that failed, a save moved aside) is a failed test.
            std::fprintf(stderr, "vexo_save_writer: %s\n", line.c_str());
            std::exit(3);
        });
    for (int64_t step = first; step < first + 1'000'000; ++step) {
        if (early)
            acknowledge(step);
        const std::string key = save_steps::key_of(step);
        const auto value = save_steps::value_of(step);
        if (const auto* number = std::get_if<int32_t>(&value))
            store->set_int(key, *number);
        else
            store->set_string(key, std::get<std::string>(value));
        if (step % save_steps::kFlushEvery == 0)
            store->flush();
        if (!early)
            acknowledge(step);
    }
    return 0;
}
