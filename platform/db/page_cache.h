#pragma once
// How many database pages the embedded engine keeps in memory for a local
// database file. The engine's own default (2,048 pages of 8 KB) holds a small
// shop; a shop of 50,000 products is a file of about 7,000 pages, and a
// report that walks sales, items and products through a cache smaller than
// that reads each page from the file several times over. Without a setting
// the cache follows the file: room for twice its pages, never below the
// engine's default nor above kDefaultPageBuffers, which holds that working
// set. The engine fills the whole cache when it opens the database, so a
// small shop does not pay for 64 MB it cannot use; the cache is sized again
// at the next start, from the file as it has grown. The setting
// "db_page_buffers" fixes it ("0": whatever the engine or the database file
// says).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace lumenar::db {

inline constexpr const char* kPageBuffersSetting = "db_page_buffers";
// The page size every database the program makes has.
inline constexpr int kPageBytes = 8192;
inline constexpr int kDefaultPageBuffers = 8192;
inline constexpr int kEnginePageBuffers = 2048;

// The pages asked of the engine for a setting's text and the database file's
// size: empty when the engine decides ("0"); for an empty or unreadable text,
// twice the file's pages between kEnginePageBuffers and kDefaultPageBuffers;
// a number as given, at least the engine's minimum and at most its maximum.
std::optional<int> pageBuffersFor(std::string_view setting, std::uintmax_t fileBytes);

// The same for this workstation's setting and the file as it stands (a file
// not there yet counts as empty).
std::optional<int> configuredPageBuffers(const std::filesystem::path& database);

}  // namespace lumenar::db
