#pragma once

namespace vexo {

// The vexo command line: play, run, check-scenes, prefs. Returns the process exit code.
int run_cli(int argc, char** argv);

}  // namespace vexo
