#pragma once
// The clients window's address helpers: a postal code (CEP) fills an
// address from the workstation's address service (setting cep_service_url,
// https only), the map link shows the main address on a web map, and the
// "Cód. IBGE" captions open the official city-code page. Links go to the
// desktop's default handler, never through a shell.
#include <map>
#include <string>
#include <string_view>

#include "registrations/clients/cep_reply.h"

namespace lumenar::registrations {

class TFormcliente;

inline constexpr const char* kCepServiceSetting = "cep_service_url";

// "Av." for "Avenida", "Tr." for "Travessa", "Rod" for "Rodovia", "Pca" for
// "Praça"; any other kind as given, cut to the 3 characters the column holds.
std::string streetKind(std::string_view kind);
// The map page of an address: https, its words percent-encoded in q.
std::string mapAddress(std::string_view city, std::string_view state, std::string_view street, std::string_view cep);

// The state a city's IBGE code lies in, by its first two digits ("SP" for
// "3550308"); empty when they name none of the 27.
std::string stateOfCityCode(std::string_view ibge);
// The address's state column (ESTADO, ESTADOCOB, ESTADOENT) of the client
// being edited takes the state, which joins the states' code list when it is
// not there yet, as a CEP's answer fills it.
void setAddressState(TFormcliente& form, const std::string& column, const std::string& state);

// Installs later.cep, later.googleMaps and later.ibge of the window.
void installAddressLookups(TFormcliente& form);

}  // namespace lumenar::registrations
