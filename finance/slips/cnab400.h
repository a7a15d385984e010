#pragma once
// The CNAB 400 remittance of banks 237 and 341: a header, one detail per slip
// (bank 341 adds its fine record after the detail of a slip with a fine), a
// trailer; every record 400 characters, numbered from 1.
#include "finance/slips/remittance_file.h"

namespace lumenar::finance::slips {

bool cnab400Offered(std::string_view bank);

RemittanceFile writeCnab400(const RemittanceAccount& account, const RemittanceHeader& header,
                            const std::vector<RemittanceTitle>& titles);

}  // namespace lumenar::finance::slips
