#pragma once
// The desktop's clipboard, as windows place text on it ("Copiar conteúdo").
// The toolkit layer installs the real one when it starts (one per process,
// like the desktop's own); without it (tests, headless runs) the text is kept
// here, where a test reads it back.
#include <functional>
#include <string>
#include <string_view>

namespace lumenar::forms {

void setClipboardText(std::string_view text);
// The last text placed while no toolkit clipboard was installed.
std::string clipboardText();
// Installed by the toolkit layer; empty puts the in-memory clipboard back.
void setClipboardHandler(std::function<void(std::string_view)> handler);

}  // namespace lumenar::forms
