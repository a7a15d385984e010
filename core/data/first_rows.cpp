#include "core/data/first_rows.h"

#include <map>
#include <string>

#include "core/data/demo_rows.h"
#include "core/schema/schema.h"

namespace lumenar::core {
namespace {

// Switches that differ from "N": a few printing choices on, and the combo and edit
// switches set to their usual codes.
const std::map<std::string, std::string, std::less<>> kSwitches = {
    {"O005", "S"},  // company name on the sales order
    {"O006", "S"},  // payment condition and total on the sales order
    {"O009", "S"},  // low-stock warning
    {"O011", "3"},  // quotes valid for 30 days
    {"O017", "S"},  // seller's name on the sales order
    {"O022", "4"},  // order items listed by internal code
    {"O024", "S"},  // interest on late payment
    {"O025", "S"},  // equal products added up in sales
    {"O026", "S"},  // equal products added up in purchases
    {"O027", "1"},  // the seller of a sale is the user
    {"O036", "0"},  // no item detail
    {"O042", "1"},  // purchase orders by internal code
    {"O054", "1"},  // instalments due from the sale date
    {"O064", "9"},  // no freight charged
    {"O074", "P"},  // commission pending when an order is finished
    {"O030", "S"},  // the pending quotes open sales orders in the sales window
    {"O075", "S"},  // client restrictions shown in quotes and sales
    {"O082", "S"},  // the NF-e carries its payment value and the duplicates
    {"O090", "2"},  // duplicata numbered by the invoice
};

}  // namespace

PermissionFlags& PermissionFlags::set(std::initializer_list<int> numbers, char value) {
  for (int n : numbers) flags_.at(static_cast<std::size_t>(n - 1)) = value;
  return *this;
}

PermissionFlags& PermissionFlags::withCodes(char userKind, char productEditing, char orderAccess) {
  return set(31, '0')
      .set(41, userKind)
      .set(43, productEditing)
      .set({47, 49}, '1')
      .set(54, '0')
      .set(60, orderAccess)
      .set(69, '2');
}

void PermissionFlags::addTo(db::NamedValues& row) const {
  for (std::size_t i = 0; i < flags_.size(); ++i) {
    const std::string number = std::to_string(i + 1);
    row.emplace_back("O" + std::string(3 - number.size(), '0') + number, std::string(1, flags_[i]));
  }
}

PermissionFlags administratorFlags() {
  return PermissionFlags('S').set({18, 37, 38, 44, 55, 59, 90}, 'N').withCodes('1', '0', '1');
}

void insertSettingsRow(db::Transaction& tr) {
  db::NamedValues row;
  for (const schema::Column& c : schema::findTable("CONFIGURA")->columns) {
    const std::string name(c.name);
    if (name.size() != 4 || name[0] != 'O' || name == "O102") continue;
    auto it = kSwitches.find(name);
    row.emplace_back(name, std::string(it != kSwitches.end() ? it->second : "N"));
  }
  demo::insertRow(tr, "CONFIGURA", row);
}

}  // namespace lumenar::core
