#pragma once
// The nosso número as a bank's remittance and return files carry it (the
// stored counter number in the bank's width, with the convênio or modality
// the bank puts before it) and its check digit, as the slip's free field
// gives them: what the remittance writes and what a return line is matched
// against.
#include <string>

#include "finance/slips/free_field.h"

namespace lumenar::finance::slips {

struct FileNumber {
  std::string number;  // without the check digit
  std::string digit;   // "" where the bank has none
};

// The stored number as it stands when the account does not give the bank's form.
FileNumber fileNumber(const SlipAccount& account, const std::string& stored);

}  // namespace lumenar::finance::slips
