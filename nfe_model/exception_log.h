#pragma once
// The dated line an exception of the NF-e pack leaves in its exception log.
#include <cstdint>
#include <string>
#include <string_view>

namespace lumenar::nfe::detail {

// "[stamp] thread - className : message", the line every fiscal exception log holds.
std::string exceptionLine(std::string_view stamp, std::int64_t thread, std::string_view className,
                          std::string_view message);

// Appends line to fileName in folderText (a setting's folder, Windows or not;
// empty: the program folder; relative: under the program folder), creating a
// missing folder, in one write. Any failure is ignored.
void appendExceptionLine(std::string_view folderText, std::string_view fileName, std::string_view line) noexcept;

// Appends "[05/03/2024 14:07:09:042] 4711 - EqelNFeCheckParams : message" to
// fileName in folderText: local time to the millisecond (24-hour, "/" and ":"
// whatever the locale), the calling thread's identifier, the class name and the
// message. folderText is a setting's folder, Windows or not (empty: the program
// folder); a missing folder is created. Any failure is ignored: logging must
// never replace the failure being reported.
void logException(std::string_view folderText, std::string_view fileName, std::string_view className,
                  std::string_view message) noexcept;

}  // namespace lumenar::nfe::detail
