/*
 * Cuts one import line into its fixed columns, and puts the CPF or CNPJ mask on a document's
 * digits. Nothing is validated here: a short line just leaves its last fields empty.
 */
#include "registrations/clients/client_import_line.h"

#include "core/login/login_text.h"
#include "platform/base/codepage.h"

namespace lumenar::registrations {
namespace {

// Positions count from 1, as the file's description does.
std::string column(std::string_view line, std::size_t from, std::size_t width) {
  // Without this test substr would throw on a short line. A column that starts inside the line but
  // runs past its end gives what is there.
  if (line.size() < from) return {};
  return win1252ToUtf8(core::login::trimmed(line.substr(from - 1, width)));
}

}  // namespace

ImportedClient readImportLine(std::string_view line) {
  ImportedClient c;
  c.document = column(line, 1, 15);
  c.rg = column(line, 16, 15);
  c.street = column(line, 31, 50);
  c.number = column(line, 84, 6);
  c.district = column(line, 90, 20);
  c.cep = column(line, 121, 8);
  c.phone1 = column(line, 129, 10);
  c.email = column(line, 140, 32);
  c.phone2 = column(line, 173, 10);
  c.name = column(line, 184, 45);
  c.code = column(line, 230, 4);
  return c;
}

std::string maskedDocument(std::string_view d) {
  // A part past the end is empty instead of an exception, so a short document still gets its mask
  // signs.
  const auto part = [&d](std::size_t from, std::size_t n) {
    return from < d.size() ? std::string(d.substr(from, n)) : std::string();
  };
  // "12345678901234" becomes "12.345.678/9012-34", and "12345678901" becomes "123.456.789-01".
  if (d.size() > 11)
    return part(0, 2) + "." + part(2, 3) + "." + part(5, 3) + "/" + part(8, 4) + "-" + part(12, 2);
  return part(0, 3) + "." + part(3, 3) + "." + part(6, 3) + "-" + part(9, 2);
}

}  // namespace lumenar::registrations
