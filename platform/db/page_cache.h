#pragma once
// How many database pages the embedded engine keeps in memory for a local
// database file. The engine's own default (2,048 pages of 8 KB) holds a small
// shop; a shop of 50,000 products is a file of about 7,000 pages, and a
// report that walks sales, items and products through a cache smaller than
// that reads each page from the file several times over. The default holds
// that working set; the setting "db_page_buffers" moves it ("0": whatever the
// engine or the database file says).
#include <optional>
#include <string_view>

namespace lumenar::db {

inline constexpr const char* kPageBuffersSetting = "db_page_buffers";
inline constexpr int kDefaultPageBuffers = 8192;

// The pages asked of the engine for a setting's text: empty when the engine
// decides ("0"); the default for an empty or unreadable text; at least the
// engine's minimum and at most its maximum.
std::optional<int> pageBuffersFor(std::string_view setting);

// The same for this workstation's setting.
std::optional<int> configuredPageBuffers();

}  // namespace lumenar::db
