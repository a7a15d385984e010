#pragma once
// A display for the benchmarks that measure the program where a user sees
// it: a virtual X server (Xvfb, 1024 x 768, the toolkit's xcb platform
// drawing to it as to a desktop), on a display number the server picks
// itself, started at the first use and ended with the benchmark's process.
// The offscreen platform skips the window system's work and flatters the
// start.
#include <string>

namespace lumenar::bench {

// ":N", the display to name in DISPLAY. Throws std::runtime_error when the
// server does not start or does not say its display within 60 s.
const std::string& virtualDisplay();

}  // namespace lumenar::bench
