#pragma once
// The IPI situation (CST of the IPI table) of a product. PRODUTOS.CODIPI is
// typed as a situation code by the products window, while "Aplicar" of the
// "Qip" list wrote the key of a code-table row there; both stand in stored
// products. A value is read as a situation when it is one, else through the
// "Qip" row it is the key of, whose name starts with the situation.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace lumenar::core {

// 00-05, 49-55 and 99: the codes of the IPI table.
bool IsIpiSituation(std::string_view code);
// The situation a "Qip" row's name starts with ("50 - Saída tributada"),
// or nothing when its first two characters are not one.
std::optional<std::string> IpiSituationOfName(std::string_view name);
// The name of the "Qip" row of a key, or nothing when there is none.
using QipRowName = std::function<std::optional<std::string>(std::int64_t key)>;
// CODIPI itself when it is a situation; else the situation the name of its
// "Qip" row starts with; else nothing.
std::optional<std::string> IpiSituation(std::string_view codipi, const QipRowName& qipName);

inline constexpr const char* kQipNameWithoutSituation =
    "O nome do código deve começar com a situação tributária do IPI (dois dígitos). Nenhum produto foi alterado.";

}  // namespace lumenar::core
