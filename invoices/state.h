#pragma once
// Values of the invoices subsystem that its windows hand to each other: the
// documents desk's search filter and orders, whether "Cliente" changed the
// draft's recipient, and what the desk hands to the NF-e window. One object
// for the run, beside core::CoreState.
#include <array>
#include <cstdint>
#include <string>

#include "invoices/instalments.h"
#include "platform/base/decimal.h"

namespace lumenar::invoices {

struct InvoicesState {
  // vfiltroselecao: the search lists only the receivables this terminal
  // marked. A flag: the search builds the condition itself.
  bool onlySelected = false;
  // vordemdoc: the ORDER BY of the desk's list, one of its fixed orders.
  std::string vordemdoc;
  // vordemitensnf: the ORDER BY of the invoice lines, one of the fixed
  // orders of the user's O049.
  std::string vordemitensnf = "p.codigo";
  // vclientealterado: "s" once "Cliente" changed the draft's recipient.
  std::string vclientealterado;
  // The draft invoice of this terminal, by its key (NOTAS.CODIGO): every
  // later step reads it again by this key, never by number and company.
  std::int64_t draftKey = 0;

  // "Calcular" ran on the draft as it stands: set by a successful run,
  // cleared by a refused one and by every change that alters its result
  // (lines, recipient, company, nature, operation type, the switches of the
  // totals page, a new "N.F."). The emission goes on only while it is set.
  bool computed = false;
  // The lines the last run computed, read by the emission and the NF-e fill.
  int vcontaitens = 0;

  // The draft's instalments ("Vencimentos"): reset at each "N.F." to the
  // selected receivables' due dates and values; VENCTOS follows them at issue
  // unless the editor's confirm wrote it.
  InstalmentPlan instalments;

  // Handed to the NF-e window by the emission step and the tax computation.
  std::string vchaveref1, vchaveref2, vchaveref3;
  // The discount the lines did not take: always 0, since a run with a
  // leftover is refused.
  Decimal vdescnfe;
  // vpardifal1..vpardifal5, from the recipient state's "Est" row.
  std::array<Decimal, 5> vpardifal{};
  // The access key the emission stored on the invoice it issued: the NF-e
  // window's generation builds exactly this key (empty: a new one).
  std::string issuedKey;
  // Filled by the NF-e window, written back by the emission step.
  std::string vchavenfe, vprotocolo;
  Decimal vtotfcpst;
};

}  // namespace lumenar::invoices
