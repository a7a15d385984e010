/*
 * Reads, writes and logs the files of the fiscal layer. Paths from callers pass through
 * detail::localPath first, and the low-level read and write errors leave here as FiscalError.
 * SaveTextFile goes through SaveFile to replaceFile, which WriteLog uses too. WriteLog takes its
 * folder from ResolveFolder and, when it is given no usable name, a fresh one from LogId.
 * ResolveFolder and TempFolder end their result with a slash, so a file name can be appended
 * directly.
 */
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <stdexcept>

#include "platform/base/codepage.h"
#include "platform/base/file_read.h"
#include "platform/base/file_write.h"
#include "platform/base/paths.h"
#include "platform/base/private_file.h"
#include "platform/fiscal/fiscal_error.h"
#include "platform/fiscal/fiscal_paths.h"
#include "platform/fiscal/tqel_velq_utils.h"

namespace lumenar::fiscal {
namespace detail {

// Drive paths are left to mapPath, whose invalid_argument becomes a FiscalError. In other paths
// only the backslashes change, so "notas\saida\a.xml" becomes "notas/saida/a.xml".
std::filesystem::path localPath(std::string_view path) {
  if (isWindowsDrivePath(path)) {
    try {
      return mapPath(path);
    } catch (const std::invalid_argument&) {
      throw FiscalError("Caminho inválido: " + std::string(path));
    }
  }
  std::string text(path);
  for (char& c : text) {
    if (c == '\\') c = '/';
  }
  return std::filesystem::path(text);
}

void replaceFile(const std::filesystem::path& target, std::string_view bytes) {
  std::error_code ec;
  // A bare file name has no parent, so there is no folder to create for it.
  if (target.has_parent_path()) createFolders(target.parent_path(), ec);
  try {
    writeFileAtomically(target, bytes);
  } catch (const FileWriteError& e) {
    throw FiscalError(e.what());
  }
}

}  // namespace detail

namespace {

// The largest file the fiscal layer reads: documents, their batches and the
// servers' tables are far smaller, and the XML reader refuses more than 16 MB.
constexpr std::uintmax_t kMaxFiscalFileBytes = 32u << 20;

bool isNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

std::string keepNameCharacters(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (isNameCharacter(c)) out += c;
  }
  return out;
}

std::string withSlash(std::string path) {
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

}  // namespace

std::string TqelVelqUtils::ReadFile(std::string_view path) {
  const std::filesystem::path file = detail::localPath(path);
  if (path.empty()) throw FiscalError("Nenhum arquivo foi informado.");
  try {
    return readBoundedFile(file, kMaxFiscalFileBytes);
  } catch (const FileReadError& e) {
    throw FiscalError(e.what());
  }
}

void TqelVelqUtils::SaveFile(std::string_view text, std::string_view path) {
  detail::replaceFile(detail::localPath(path), text);
}

void TqelVelqUtils::SaveTextFile(std::string_view text, std::string_view path) { SaveFile(text, path); }

void TqelVelqUtils::AppendToFile(std::string_view line, std::string_view path) {
  const std::filesystem::path file = detail::localPath(path);
  std::error_code ec;
  if (file.has_parent_path()) createFolders(file.parent_path(), ec);
  std::string record(line);
  // The newline is added only when missing, so the next append starts on a line of its own. An
  // empty line still writes a blank record.
  if (record.empty() || record.back() != '\n') record += '\n';
  try {
    appendToFile(file, record);
  } catch (const FileWriteError& e) {
    throw FiscalError(e.what());
  }
}

// Gives back UTF-8 without a byte order mark. Valid UTF-8 returns with its XML declaration
// untouched. Other bytes are read as Windows-1252, and text starting with "<" goes through
// NormalizeXml so that its declared encoding changes along with its bytes.
std::string TqelVelqUtils::LoadTextFile(std::string_view path) {
  std::string text = ReadFile(path);
  if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
  if (isValidUtf8(text)) return text;
  return text.starts_with("<") ? NormalizeXml(text) : win1252ToUtf8(text);
}

std::string TqelVelqUtils::IncludePathDelimiter(std::string_view path) {
  // An empty path has to stay empty, because withSlash would turn it into "/", the root folder.
  if (path.empty()) return {};
  const std::filesystem::path local = detail::localPath(path);
  std::error_code ec;
  // The path of an existing regular file comes back without a slash, since a trailing one would
  // make it read as a folder.
  if (std::filesystem::is_regular_file(local, ec)) return local.string();
  return withSlash(local.string());
}

std::string TqelVelqUtils::TempFolder(int) {
  // In the program's own folder, not the computer's shared temporary one:
  // nothing of the program is left among other users' files, and a link
  // planted at its name is refused as everywhere under the data root.
  std::error_code ec;
  const std::filesystem::path folder = programDir() / "Temp";
  if (!preparePrivateFolder(folder, ec)) throw FiscalError("Não foi possível criar a pasta temporária " + folder.string());
  return withSlash(folder.string());
}

std::string TqelVelqUtils::ResolveFolder(std::string_view folder) {
  if (folder.empty()) throw FiscalError("Pasta não informada");
  std::filesystem::path local = detail::localPath(folder);
  if (local.is_relative()) local = dataRoot() / local;
  std::error_code ec;
  // When createFolders fails, the second test is skipped, so ec still holds the creation error for
  // the message below.
  if (!createFolders(local, ec) || !std::filesystem::is_directory(local, ec))
    throw FiscalError("Não foi possível criar a pasta " + local.string() + (ec ? ": " + folderErrorText(ec) : ""));
  return withSlash(local.lexically_normal().string());
}

// Builds id-suffix-date-time-milliseconds-process-counter.xml, leaving out the id when it is empty
// and using "log" for an empty suffix. Characters outside letters, digits, "-" and "_" are
// dropped, so the id "NF 12/3" becomes "NF123" and cannot add a folder to the name. The process
// number separates programs running at once, and the atomic counter separates calls within the
// same millisecond.
std::string TqelVelqUtils::LogId(std::string_view suffix, std::string_view id) {
  static std::atomic<unsigned long> counter{0};
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm local{};
  localtime_r(&seconds, &local);
  char stamp[48];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d-%03d", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(millis));
  const std::string cleanId = keepNameCharacters(id);
  const std::string cleanSuffix = keepNameCharacters(suffix);
  std::string name = cleanId.empty() ? std::string() : cleanId + "-";
  name += (cleanSuffix.empty() ? std::string("log") : cleanSuffix) + "-" + stamp + "-" + std::to_string(::getpid()) +
          "-" + std::to_string(++counter) + ".xml";
  return name;
}

std::string TqelVelqUtils::WriteLog(std::string_view content, std::string_view suffix, std::string_view id,
                                    std::string_view logName, std::string_view folder) {
  // A given name is taken by its file name alone: a log never leaves its folder.
  std::string name = std::filesystem::path(detail::localPath(logName)).filename().string();
  if (name.empty() || name == "." || name == "..") name = LogId(suffix, id);
  const std::string suffixText(suffix);
  const std::string idText(id);
  if (SaveLogsToDisk) {
    // The file is written before OnLog hears of it, so the handler can open the path it receives.
    // If the folder or the write fails, the exception leaves before either handler runs.
    const std::string file = ResolveFolder(folder) + name;
    detail::replaceFile(file, content);
    if (OnLog) OnLog(suffixText, idText, file);
  }
  // Runs whether or not logs go to disk, and passes the bare name where OnLog passes the full
  // path.
  if (OnLogContent) OnLogContent(suffixText, idText, std::string(content), name);
  return name;
}

}  // namespace lumenar::fiscal
