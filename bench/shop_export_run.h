#pragma once
// The exports that grow with a shop, each run by heavy_report_run in a
// process of its own on a copy of a heavy-reports shop:
//   heavy_report_run --export <database> <export> <folder>
// <export>: "palm" (the handheld's four files), "nfe" (the NF-e registration
// files and their error list) or "inventario" (the fiscal inventory file,
// every product counted: the copy's products are given the supplier and the
// marks the inventory reads first). Prints "start_mb=<s> export_mb=<e>
// export_s=<t> file_mb=<f>": s what the process holds once the shop is open
// (its peak started over there, so what went before is not counted), e its
// peak once the export is written, t the export's time and f the size of
// what it wrote.
#include <filesystem>
#include <string>
#include <string_view>

namespace lumenar::bench {

// Returns the process's status: 0 written, 1 failed (the reason on stderr),
// 2 an unknown export.
int runShopExport(const std::string& database, std::string_view which, const std::filesystem::path& folder);

}  // namespace lumenar::bench
