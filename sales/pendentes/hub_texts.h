#pragma once
// Texts and formats the hub shows from more than one of its files.
namespace lumenar::sales {

// Money on the release panel's labels and grid.
inline constexpr const char* kChooseDocument = "Escolha um orçamento !!!";
// The document was deleted at another terminal since the list was read.
inline constexpr const char* kDocumentGone = "Orçamento não encontrado";
inline constexpr const char* kNoDeletionReasons = "Nenhum motivo de exclusão de pedidos cadastrado";
inline constexpr const char* kExcGeralHint =
    "Exclui os orçamentos selecionados neste terminal; quem pode excluir qualquer orçamento exclui todos os da lista";

}  // namespace lumenar::sales
