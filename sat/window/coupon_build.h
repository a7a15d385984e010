#pragma once
// A sale as a CF-e coupon: the receivables of one selection (this terminal's
// marks, or one order of the company), their client, the order's lines and
// the company, turned into the coupon XML through the CF-e data sets. The
// build records the rows it read, so the send writes its coupon on exactly
// those rows and no other. Any road that issues a coupon of a sale (the SAT
// window, the folder exchange) builds it here.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lumenar::db {
class Transaction;
}
namespace lumenar::forms {
class Dialogs;
}

namespace lumenar::sat {

// Which receivables make the coupon.
struct SelecaoCupom {
  enum class Origem { MarcasDoTerminal, Pedido };
  Origem origem = Origem::Pedido;
  // The terminal number that marked the titles, or the order number.
  std::int64_t numero = 0;
  // The company whose order it is (a typed order only).
  std::int64_t empresa = 0;
};

// What a build leaves for its send.
struct CupomMontado {
  std::string xml;
  std::int64_t pedido = 0;   // the order of the first receivable
  std::int64_t empresa = 0;  // the issuing company
  std::string nomeEmpresa;
  std::vector<std::int64_t> contas;  // CONTAREC.CODIGO of the receivables read
  std::vector<std::int64_t> itens;   // ITENSPEDIDO.CODIGO of the lines read (returned ones too)
  bool clientesDiferentes = false;
};

struct ContextoCupom {
  db::Transaction& tr;
  forms::Dialogs& dialogs;
  std::string vterminal;          // this terminal's name ("01-Caixa")
  std::string cnpjSoftwareHouse;  // the SAT settings' CNPJ, used where no other is named
  // The CF-e field dictionary ("<templates>/Conversor/CFeSatDataSets.xml"):
  // the engine reads the copy in the folder of the layout version built.
  std::string dicionario;
};

// The terminal number: the whole number the terminal's name starts with
// (its first two characters), 0 when there is none.
std::int64_t numeroDoTerminal(const std::string& vterminal);

// True when the digits are an 11-digit CPF or a 14-digit CNPJ whose last two
// digits are the check digits of the ones before.
bool documentoConsumidorValido(const std::string& digitos);

// Why the coupon built for these receivables may not go to the device (or to
// UniSAT) now: an NF-e awaiting the state for the sale, the sale's NF-e
// standing, or a send of its coupon the device has not answered yet (this
// terminal's own one does not refuse the device's road, which asks the
// device for it first: pelaJanela). Empty when it may go.
std::string recusaFiscal(db::Transaction& tr, const std::string& vterminal, const CupomMontado& cupom,
                         bool pelaJanela);

// Builds the coupon of the selection, telling the user each step's refusal
// (the fiscal one first among them once the receivables are read) and asking
// the consumer's document. Nothing when the build stopped (the
// reason already told, or the user cancelled).
std::optional<CupomMontado> montarCupom(const ContextoCupom& contexto, const SelecaoCupom& selecao);

}  // namespace lumenar::sat
