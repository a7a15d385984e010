#pragma once
// "Dados para NFeletrônica": the shop's clients, companies, products and
// carriers as the pipe-separated registration files an outside NF-e emitter
// loads, with the list of what keeps a record from being complete. Every file
// is Windows-1252 with CR LF lines and is written whole or not at all. No row
// of the database changes.
#include "core/maintenance/utility_run.h"

namespace lumenar::core::maintenance {

inline constexpr const char* kNfeErrorList = "c:\\txt1\\erros1.txt";
inline constexpr const char* kNfeClients = "c:\\txt1\\nfe_clientes.txt";
inline constexpr const char* kNfeEmitters = "c:\\txt1\\nfe_emitentes.txt";
inline constexpr const char* kNfeProducts = "c:\\txt1\\nfe_produtos.txt";
inline constexpr const char* kNfeCarriers = "c:\\txt1\\nfe_transportadora.txt";

void exportNfeRegistrations(Session& session, Progress& progress);

}  // namespace lumenar::core::maintenance
