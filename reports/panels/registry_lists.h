#pragma once
// The registry lists of the menu "Administrativos", printed at once without a
// panel: the suppliers (alphabetical, by address, by city, by class, and a
// purchase ranking of a period asked for first), the staff, and the five
// financial code lists. Suppliers and staff print on the administrative
// suppliers list, the code lists on its code list.
#include <string>

namespace lumenar::reports {

class TFormrelatorios;

class RegistryListings {
 public:
  explicit RegistryListings(TFormrelatorios& window);

  TFormrelatorios& w;

  // "Ranking de compras": the period's purchases per supplier, largest
  // first, every supplier listed (0 without purchases).
  void Rankingdecompras1Click();
  // "Colaboradores": the staff under the suppliers list's columns.
  void Colaboradores1Click();

  // What the ranking's prompt offers: the first day of the month 40 days
  // back, then today.
  std::string rankingDefault() const;
};

}  // namespace lumenar::reports
