#pragma once
// The start's first steps, before any window: the settings file, then the
// database engine's folder. A refusal among them (a file of the wrong kind,
// too large, open to others, or not the program's in the engine's folder)
// is said on the standard error and, for a start of the windows, in an
// error box naming the file: a user who started the program from the
// desktop has no terminal to read.
#include <exception>
#include <functional>

namespace lumenar::forms {
class Dialogs;
}

namespace lumenar::app {

// The boxes a refusal is shown in, made when first needed; nullptr where no
// box can be shown (a job of the command line, no screen).
using StartBoxes = std::function<forms::Dialogs*()>;

// Runs the steps; false when one refused, after saying so.
bool passStartChecks(const StartBoxes& boxes);

// Says a refusal of the start on the standard error, and in box when there
// is one.
void sayStartRefused(const std::exception& e, forms::Dialogs* box);

}  // namespace lumenar::app
