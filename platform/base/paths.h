#pragma once
// Where the program keeps its files. Folders the shop's files name with Windows
// drive paths ("c:\txt1\terminal.txt", "C:\Nfe", "c:\Sat") live under one data
// root, one sub-folder per drive letter: c:\txt1\logo1.jpg -> <root>/c/txt1/logo1.jpg.
#include <filesystem>
#include <string>
#include <string_view>

namespace lumenar {

// The data root: the setting "data_root" when given, else $LUMENAR_DATA_ROOT,
// else $XDG_DATA_HOME/lumenar, else ~/.local/share/lumenar; always in one
// spelling (normalisedPath), so every path built on it, and every check of
// where a path lies, compares like with like. setDataRoot fixes it (the start
// does, once); without it, or after setDataRoot of an empty path, it follows
// the environment.
std::filesystem::path dataRoot();
void setDataRoot(std::filesystem::path root);

// A path in one spelling: absolute, without "." steps, each ".." taken as the
// system takes it (from where the links before it lead). The names after the
// last ".." stay as written, so a folder that is itself a link keeps its
// name; the checks of where it really lies follow that link.
std::filesystem::path normalisedPath(const std::filesystem::path& path);

// True for "c:\x", "C:/x", "c:" (a drive letter, a colon, then a separator or nothing).
bool isWindowsDrivePath(std::string_view path);

// Maps a Windows drive path to its folder under the data root; any other path is
// returned unchanged. Backslashes become slashes; ".." components are refused
// (std::invalid_argument) so a stored name cannot reach outside the root.
std::filesystem::path mapPath(std::string_view windowsPath);

// True when target is written under the data root (its first components are
// the root's) but its real location is not: a symbolic link inside the root,
// the file's own or a folder's, or a ".." step leads out of it. Links that
// stay inside the root, and paths not written under it (a file the user
// chose elsewhere, the settings folder), are not refused here. Every writer
// of the program's files asks this before writing.
bool leavesDataRoot(const std::filesystem::path& target);

// The program's own settings folder: $LUMENAR_CONFIG_HOME, else $XDG_CONFIG_HOME/lumenar,
// else ~/.config/lumenar.
std::filesystem::path configDir();

// The program's own folder, where the Windows program kept files beside its
// executable (the fiscal exception logs, NF-e settings, templates, the field
// dictionary): <data root>/program, created on first use.
std::filesystem::path programDir();

// A folder or file that a setting names in Windows style: a drive path maps
// under the data root (mapPath); any other text, a leading separator or not, lies
// under the program folder. Backslashes are separators; ".." components are
// refused (std::invalid_argument).
std::filesystem::path mapProgramPath(std::string_view text);

// One company's stored NF-e files: the authorised NF-e "<key>-nfe.xml", its
// DANFE "<key>-nfe.pdf", cancellations and events. The NF-e window writes them
// and the clients window mails them, so both find them here:
// <program folder>/XmlDestinatario/Emp<code>/, created on first use.
std::filesystem::path storedXmlFolder(int company);
// The same folder's path, not created: where a reader looks (a folder that
// is not there holds no file).
std::filesystem::path storedXmlFolderPath(int company);

// Where the files the program ships lie: $LUMENAR_INSTALL_DIR, else the folder
// of the running executable.
std::filesystem::path installDir();

// A file or folder the program ships, named relative to the program folder
// (either separator) or by a path inside it: the copy in the program folder
// when there is one (the shop may have edited it), else the installed one when
// that exists, else the program folder's path (so a "not found" names it).
std::filesystem::path programFile(std::string_view name);

}  // namespace lumenar
