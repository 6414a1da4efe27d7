#pragma once

namespace vexo::window {

// Keeps every shared library loaded now (the GL driver among them) in memory until the
// program exits, even when its users close it. LeakSanitizer names the library of a
// leaked block only while the library is there; a driver unloaded when its window closed
// leaves "<unknown module>" frames that no suppression can match. Called in builds with
// AddressSanitizer only.
void keep_loaded_modules_for_leak_reports();

}  // namespace vexo::window
