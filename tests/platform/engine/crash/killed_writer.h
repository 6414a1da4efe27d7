#pragma once

// Runs the save writer (save_writer/) in a process of its own, reads its acknowledgements
// and SIGKILLs it.

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vexo::testing {

class KilledWriter {
  public:
    // Starts the writer on `save` from `first_step`; its stdout comes to this process.
    KilledWriter(const std::string& save, int64_t first_step, bool ack_before_write);
    ~KilledWriter();  // kills it if it still runs
    KilledWriter(const KilledWriter&) = delete;
    KilledWriter& operator=(const KilledWriter&) = delete;

    // The next acknowledged step; nothing when the writer ended or stalled for seconds.
    std::optional<int64_t> next_ack();
    // SIGKILL, then every acknowledgement it printed before dying. `exit_status` of
    // waitpid.
    std::vector<int64_t> kill_and_drain(int& exit_status);
    const std::string& failure() const { return failure_; }  // why next_ack gave nothing

  private:
    bool read_more(int timeout_ms);

    pid_t pid_ = -1;
    int out_ = -1;
    std::string buffer_;
    std::string failure_;
};

}  // namespace vexo::testing
