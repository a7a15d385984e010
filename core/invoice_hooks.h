#pragma once
// What the documents desk offers to the windows of the invoice steps built
// after it, and what those steps install into the desk. The desk calls each
// step through its hook; an empty one tells the user the function is not
// available yet and changes nothing. Session aggregates them.
#include <functional>
#include <string>

namespace lumenar::core {

// The text of a desk button whose step is not built yet.
inline constexpr const char* kFunctionNotAvailable = "Esta função ainda não está disponível nesta versão.";

struct InvoiceWindows {
  // The desk's later steps, by the handler name of their button
  // ("BitBtn16Click" for "Calcular", "BitBtn5Click" for "Cancelar"...).
  // Installed by the issue that builds each step; the desk reads the draft
  // and its marks afresh after each call.
  std::function<void(const std::string& handler)> step;
  // Whether a step's handler is installed; empty counts as none.
  std::function<bool(const std::string& handler)> hasStep;
};

}  // namespace lumenar::core
