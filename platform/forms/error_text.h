#pragma once
// What the application's error box says about a failure: the engine errors a
// user can meet get a short Portuguese text of their own, with the engine's
// words kept for "Detalhes" (support needs them); any other failure shows its
// own message, with no details.
#include <exception>
#include <string>

namespace lumenar::forms {

struct ErrorText {
  std::string text;     // what the box says
  std::string details;  // the engine's own message, empty when text is it
  bool connectionLost = false;  // the database connection is gone for good
};

ErrorText describeError(const std::exception& e);

}  // namespace lumenar::forms
