#pragma once
// The FEBRABAN 240 remittance (Cobrança): file header, one lot of slips with
// its header, segments P and Q per slip (and R for a slip with a fine) and
// its trailer, file trailer; every record 240 characters. Banks 001, 033, 104, 237, 341, 748 and 756,
// each the FEBRABAN layout with its particularities as the bank's manual
// gives them.
#include "finance/slips/remittance_file.h"

namespace lumenar::finance::slips {

bool febraban240Offered(std::string_view bank);

RemittanceFile writeFebraban240(const RemittanceAccount& account, const RemittanceHeader& header,
                                const std::vector<RemittanceTitle>& titles);

}  // namespace lumenar::finance::slips
