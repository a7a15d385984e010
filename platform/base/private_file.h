#pragma once
// Files only this process reads: a folder only its owner can enter, and
// files in it without a name. A file without a name is read and written
// through its descriptor alone; nobody else can open it, and the system frees
// it when the descriptor is closed, however the program ends, so nothing is
// left behind to remove.
#include <filesystem>
#include <system_error>

namespace lumenar {

// Makes folder (with the parents it lacks) readable by its owner only, or
// takes it as it is when it already is a folder of the user's own, which it
// then closes to everyone else. Refused (false, with error set) when the path
// is a link, a file or another user's folder, or when a link leads a folder
// written under the data root out of it.
bool preparePrivateFolder(const std::filesystem::path& folder, std::error_code& error);

// A new file without a name in folder (preparePrivateFolder first), open for
// reading and writing; -1 with errno set when it cannot be made. Where the
// file system cannot make a file without a name, the file is made under a
// name and the name removed at once; such names that a process that ended
// left behind are removed on the next call.
int openUnnamedFile(const std::filesystem::path& folder);

}  // namespace lumenar
