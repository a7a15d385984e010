#pragma once
// Texts the hub shows from more than one of its files.
namespace lumenar::sales {

inline constexpr const char* kChooseDocument = "Escolha um orçamento !!!";

}  // namespace lumenar::sales
