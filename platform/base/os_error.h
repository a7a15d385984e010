#pragma once
// The system's reason for a failed file operation in the user's words: the C
// library says "Operation not supported" or "No space left on device"; the
// shop reads Portuguese. Every message that carries an errno goes through here.
#include <string>

namespace lumenar {

// "disco cheio", "sem permissão", "operação não suportada"...; an errno
// without words of its own is "erro <n> do sistema".
std::string osErrorText(int error);

}  // namespace lumenar
