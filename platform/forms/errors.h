#pragma once
// Errors of the forms layer that are programming or test-script faults, never
// shown in the application's error box: they reach the test or the caller.
#include <stdexcept>

namespace lumenar::forms {

// Misuse of the model: showing a visible form modally, a modal form with no
// modal handler or left without a result, two long-lived forms with one name.
class FormsError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// A scripted dialog that did not go as the test said (see ScriptedDialogs).
class ScriptError : public FormsError {
 public:
  using FormsError::FormsError;
};

}  // namespace lumenar::forms
