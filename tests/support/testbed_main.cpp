// The vexo command line with the test behaviours registered, for the engine-level
// scenario scripts in tests/scenarios/engine.
#include "app/cli.h"
#include "support/probe.h"

int main(int argc, char** argv) {
    vexo::testbed::register_probe_types();
    return vexo::run_cli(argc, argv);
}
