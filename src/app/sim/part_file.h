#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "app/sim/player_record.h"
#include "app/sim/run_settings.h"

namespace vexo::sim {

// A file of player records: a first line with the run's settings and the slice of the
// players it is for, then one record per line, in the order they were played. Workers
// and shards write them; `vexo sim merge` reads them; a run's results keep all its
// players in one.
struct PartHeader {
    RunSettings settings;
    int64_t first = 0;  // the slice: players first .. first + count - 1
    int64_t count = 0;
};

class PartWriter {
  public:
    // False with `error` set when the file cannot be written.
    bool open(const std::string& path, const PartHeader& header, std::string& error);
    // Written and flushed at once, so that a process that dies later loses no finished
    // player.
    bool write(const PlayerRecord& record);

  private:
    std::ofstream out_;
};

struct PartFile {
    PartHeader header;
    std::vector<PlayerRecord> records;
    // A last line cut short (its writer died mid-line) is left out, not a fault.
    bool cut_short = false;
};

// "" and `out` filled, or "FILE:LINE: what is wrong".
std::string read_part_file(const std::string& path, PartFile& out);

}  // namespace vexo::sim
