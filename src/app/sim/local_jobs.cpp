/*
 * Splits a run's players into contiguous slices, starts a worker process for each slice that holds
 * any, and polls them every 100 ms until none is running. A worker writes its players to a part
 * file; while it runs, the file's newlines are counted for the progress bar, and once it has ended
 * the whole file is read to see how far it got. If players are left, the next one is recorded as
 * failed and a new worker with a new part file takes the rest. At the end the records of all part
 * files and the failed ones are joined and sorted by index.
 */
#include "app/sim/local_jobs.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/sim/part_file.h"
#include "app/sim/progress_bar.h"
#include "app/sim/spawn.h"
#include "app/sim/worker.h"

namespace vexo::sim {

namespace {

namespace fs = std::filesystem;

// One slice of the players and the worker now playing it.
struct Slot {
    // Moves on only once a worker has ended: by the records its part file holds, and by one more
    // for a player recorded as failed.
    int64_t next = 0;  // the first player of the slice not yet in a part file
    int64_t end = 0;
    // Negative while no worker runs for the slot; the polling loop then passes it over.
    pid_t pid = -1;
    // Part of the part file's name, so that a new worker does not overwrite the records of the one
    // before.
    int restarts = 0;
    std::string part;
    std::string log;                 // the current worker's output
    std::vector<std::string> parts;  // every part file this slot wrote
    std::streamoff read_to = 0;      // how far the part file was counted
    int64_t lines_seen = 0;          // records counted in the current part file
};

// Records finished in the slot's current part file since the last look.
int64_t newly_done(Slot& slot) {
    // Each look goes on from the byte where the last one stopped. A record still being written
    // counts only when its newline has arrived.
    std::ifstream in(slot.part, std::ios::binary);
    if (!in)
        return 0;
    in.seekg(slot.read_to);
    int64_t lines = 0;
    char buffer[1 << 14];
    // The last read of a file fails for want of a full buffer but still delivers bytes, so gcount
    // decides whether there is something to count.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        const std::streamsize got = in.gcount();
        lines += std::count(buffer, buffer + got, '\n');
        slot.read_to += got;
    }
    // The header line is not a player.
    const int64_t before = std::max<int64_t>(slot.lines_seen - 1, 0);
    slot.lines_seen += lines;
    // A first look that finds the header and two records sees 3 lines and returns 2 - 0 = 2; one
    // more record later gives 3 - 2 = 1. While only the header is there, the result is 0.
    return std::max<int64_t>(slot.lines_seen - 1, 0) - before;
}

// The last line a worker wrote, as ": LINE", or "".
std::string last_line(const std::string& log_path) {
    std::ifstream in(log_path, std::ios::binary);
    std::string line, last;
    while (std::getline(in, line))
        if (!line.empty())
            last = line;
    return last.empty() ? last : ": " + last;
}

// Gives the worker the players from slot.next up to slot.end and starts the line count afresh,
// since its part file is a new one. Returns "" or why the process could not be started.
std::string start_worker(Slot& slot, const std::string& scratch, const std::string& settings_path,
                         int index, int64_t abort_at) {
    slot.part =
        (fs::path(scratch) / fmt::format("part-{:04}-{}.jsonl", index, slot.restarts)).string();
    slot.parts.push_back(slot.part);
    slot.read_to = 0;
    slot.lines_seen = 0;
    std::vector<std::string> args = {"sim",     "worker",
                                     "--run",   settings_path,
                                     "--first", std::to_string(slot.next),
                                     "--count", std::to_string(slot.end - slot.next),
                                     "--part",  slot.part};
    // A restarted worker is given the same number, but if that player is the one that ended the
    // last worker, the new slice begins after it.
    if (abort_at >= 0)
        args.insert(args.end(), {"--abort-at", std::to_string(abort_at)});
    std::string error;
    // The 6 characters cut off are ".jsonl": part-0002-1.jsonl has its output in part-0002-1.log.
    slot.log = slot.part.substr(0, slot.part.size() - 6) + ".log";
    slot.pid = spawn_self(args, slot.log, error);
    return error;
}

}  // namespace

std::string play_in_workers(const RunSettings& settings, const JobsRequest& request,
                            std::vector<PlayerRecord>& out) {
    std::error_code ec;
    // Whatever the scratch folder holds is deleted here, so it must not be a folder with anything
    // to keep.
    fs::remove_all(request.scratch, ec);
    fs::create_directories(request.scratch, ec);
    if (ec)
        return fmt::format("{}: cannot make the scratch folder ({})", request.scratch,
                           ec.message());
    const std::string settings_path = (fs::path(request.scratch) / "run.json").string();
    if (std::string error = write_settings_file(settings, settings_path); !error.empty())
        return error;

    // At least one job, and no more jobs than players: 3 players with 8 jobs asked for give 3
    // slots. With no players there is one slot with an empty slice, which gets no worker.
    const int jobs = int(std::clamp<int64_t>(request.jobs, 1, std::max<int64_t>(request.count, 1)));
    std::vector<Slot> slots(static_cast<size_t>(jobs));
    for (int j = 0; j < jobs; ++j) {
        // Each slice ends where the next begins, so rounding neither drops nor repeats a player:
        // 10 players from 0 over 3 jobs give 0 to 2, 3 to 5 and 6 to 9.
        slots[size_t(j)].next = request.first + request.count * j / jobs;
        slots[size_t(j)].end = request.first + request.count * (j + 1) / jobs;
    }
    std::vector<PlayerRecord> failed;
    for (int j = 0; j < jobs; ++j)
        if (slots[size_t(j)].next < slots[size_t(j)].end)
            if (std::string error = start_worker(slots[size_t(j)], request.scratch, settings_path,
                                                 j, request.abort_at);
                !error.empty())
                return error;

    using WallClock = std::chrono::steady_clock;
    const auto start = WallClock::now();
    const auto wall = [&] {
        return std::chrono::duration<double>(WallClock::now() - start).count();
    };
    ProgressBar bar(stderr);
    int64_t done = 0;
    for (;;) {
        bool running = false;
        for (int j = 0; j < jobs; ++j) {
            Slot& slot = slots[size_t(j)];
            if (slot.pid < 0)
                continue;
            // Polled before the lines are counted: when the worker has ended, the count that
            // follows sees everything it wrote.
            const ChildEnd end = poll_child(slot.pid);
            done += newly_done(slot);
            if (!end.ended) {
                running = true;
                continue;
            }
            slot.pid = -1;
            PartFile part;
            const std::string error = read_part_file(slot.part, part);
            // A part file that cannot be read counts as no records, so the first player of the
            // slice is the one taken as failed.
            slot.next += error.empty() ? int64_t(part.records.size()) : 0;
            if (slot.next >= slot.end) {
                // Its players are all in; what it said on the way out is still worth seeing.
                if (!end.clean)
                    fmt::print(stderr, "\nvexo: a worker process {} after its last player{}\n",
                               end.how, last_line(slot.log));
                continue;
            }
            // The worker died on a player: that one is failed, the rest of the slice goes on
            // in a new worker.
            const uint64_t seed = player_seed(settings.seed, slot.next);
            failed.push_back(failed_record(
                slot.next, seed, draw_profile(seed, settings.skill, settings.attitude),
                fmt::format("the worker process {} while playing this player{}", end.how,
                            last_line(slot.log))));
            ++done;
            // Moves past the failed player, so every restart has a shorter slice and the loop ends
            // even if each new worker dies at once.
            ++slot.next;
            ++slot.restarts;
            if (slot.next < slot.end) {
                if (std::string spawn_error =
                        start_worker(slot, request.scratch, settings_path, j, request.abort_at);
                    !spawn_error.empty())
                    return spawn_error;
                // The old worker's end left this unset; without it the loop could stop with the
                // new worker only just started.
                running = true;
            }
        }
        if (request.progress)
            bar.show(done, request.count, wall());
        if (!running)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (request.progress)
        bar.finish(done, request.count, wall());

    // The player a worker died on comes from here alone; a record cut short in the part file is
    // left out by read_part_file.
    std::vector<PlayerRecord> records = std::move(failed);
    for (const Slot& slot : slots)
        for (const std::string& path : slot.parts) {
            PartFile part;
            if (std::string error = read_part_file(path, part); !error.empty())
                continue;  // a worker that died before its header: its players are failed
            for (PlayerRecord& r : part.records)
                records.push_back(std::move(r));
        }
    std::sort(records.begin(), records.end(),
              [](const PlayerRecord& a, const PlayerRecord& b) { return a.index < b.index; });
    fs::remove_all(request.scratch, ec);
    out = std::move(records);
    return {};
}

}  // namespace vexo::sim
