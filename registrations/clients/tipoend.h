#pragma once
// The address printed on the client mailing labels. A label layout names its
// address cells endmd, nummd, logmd, baimd, cidmd, ufmd and cepmd, and the same
// with a final "c" on its second label column; tipoend binds them all to the
// columns of one of the client's three addresses.
#include <map>
#include <string>
#include <string_view>

namespace lumenar::report {
struct Layout;
}

namespace lumenar::registrations {

// "Endereço", "Cobrança" or "Entrega" (the texts of the clients window's
// vtipoend) rebind the cells the layout has and give true; any other text
// changes nothing and gives false.
bool tipoend(std::string_view kind, report::Layout& layout);
// The same binding as the window hands it to the label layouts: cell name
// (both label columns) to column; empty for any other text.
std::map<std::string, std::string> tipoendFields(std::string_view kind);

}  // namespace lumenar::registrations
