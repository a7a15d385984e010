#pragma once
// The state asked about one key under the settings of the company that
// issued it, with the same component the NF-e window works with: the
// situation query, what this workstation knows of its own sends of the key,
// and the FCP-ST of the authorised NF-e it stored. Installs the hooks that
// settle the invoices whose NF-e awaits an answer (invoices/nfe_pending.h).
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "invoices/emission.h"
#include "invoices/nfe_pending.h"

namespace lumenar::core {
struct Session;
}
namespace lumenar::forms {
class Dialogs;
}
namespace lumenar::nfe {
class TqelNFe;
}

namespace lumenar::invoices {

// The company's settings loaded into the component as the NF-e window loads
// them: stored NF-e go to the company's folder unless the file names another.
void loadCompanySettings(nfe::TqelNFe& nfe, std::int64_t company);
// An export without a file name asks where the PDF goes, opening in `folder`.
void askPdfPath(nfe::TqelNFe& nfe, forms::Dialogs& dialogs, const std::filesystem::path& folder);

// The component set to the environment `tpAmb` names ("1" production, "2"
// homologation) while this lives, back to the settings' after; another value
// leaves the settings'. The state keeps the environments apart: a stored
// NF-e is asked about, invalidated or cancelled only in its own.
class InEnvironment {
 public:
  InEnvironment(nfe::TqelNFe& nfe, std::string_view tpAmb);
  ~InEnvironment();
  InEnvironment(const InEnvironment&) = delete;
  InEnvironment& operator=(const InEnvironment&) = delete;

 private:
  nfe::TqelNFe& nfe_;
  int settings_;
};

// The situation of a key in the environment `tpAmb` (the NF-e's own; empty:
// the settings'); a failure (no settings, no answer) is told in `failure`,
// never thrown.
StateAnswer consultKey(std::int64_t company, const std::string& key, std::string_view tpAmb);
// The same on a component already loaded; the query's own failure is thrown.
StateAnswer consultKey(nfe::TqelNFe& nfe, const std::string& key, std::string_view tpAmb = {});
// A situation reply the component got for the key, with what it knows of the key.
StateAnswer answerOf(nfe::TqelNFe& nfe, const std::string& key, std::string reply);

// Session::invoiceWindows.consultarPendentes and consultarNota.
void installPendingConsultation(core::Session& session);

}  // namespace lumenar::invoices
