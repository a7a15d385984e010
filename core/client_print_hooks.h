#pragma once
// What the clients window prints on layouts of the reports and finance
// subsystems: each request names the query the layout walks (already open and
// on its first row) and what the window sets on the layout before its
// preview (label captions, band heights, the group field, the paper height,
// the logo). Installed by the layouts when they land; Session aggregates them.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace lumenar::db {
class Query;
class DataSource;
}  // namespace lumenar::db

namespace lumenar::core {

struct ClientLayoutPrint {
  db::Query* query = nullptr;         // the rows the layout walks
  db::DataSource* source = nullptr;   // the data source the layout is bound to
  // Captions of the layout's labels, by name (titles, the commercial sheet's figures).
  std::map<std::string, std::string> labels;
  // Data fields rebound by the caller, by element name (dbpendcli: NVENDE or NOME).
  std::map<std::string, std::string> fields;
  // Band heights the caller sets, by band name (0 hides the band).
  std::map<std::string, int> bandHeights;
  // The field the layout's group breaks on (gpoipp, gpoadmcli2); empty: as designed.
  std::string groupField;
  std::optional<int> paperHeightMm;  // the layout's paper height, when the caller sets it
  std::string logo;                  // image file of the layout's logo, empty for none
  // Pending titles: "s" when the print is limited to one client, "n" when it
  // lists the user's titles as seller. The items of those titles' orders are
  // selected by order number, so the layout marks nothing while it prints.
  std::string vpendcli;
};

}  // namespace lumenar::core
