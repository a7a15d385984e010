#pragma once
// An NF-e the state authorised in production that the database knows only by
// its key (a restored copy lost its invoice): the file writes it as a
// document of situation 00 from the NF-e the workstation keeps of it
// ("‹key›-nfe.xml" in the company's folder), whose own values are the
// document the state holds: the C100's totals, one C190 per ICMS situation,
// CFOP and rate of its items, and its recipient's 0150. Without a kept NF-e
// that the state's protocol authorises for that key in production, there is
// nothing to write it from.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "reports/fiscal_files/efd_analytical.h"

namespace lumenar::reports::fiscal {

struct KeptNfeDocument {
  // The C100's values after REG, COD_PART included; the groups of its
  // items (C190); its recipient's 0150 values after REG, the code first.
  std::vector<std::string> c100, participant;
  std::vector<EfdAnalytical> groups;
};

// The document of the key as the file of the folder holds it, or nothing.
std::optional<KeptNfeDocument> keptNfeDocument(const std::filesystem::path& folder, const std::string& key);

}  // namespace lumenar::reports::fiscal
