#pragma once
// After the device answers a sale: whether it authorised a coupon (the
// answer of the session sent, code 06000, its key sound and its coupon that
// key's), and the write-back of the coupon's number and key on the rows the
// build read, in one unit that either writes every row or none.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lumenar::db {
class Transaction;
}

namespace lumenar::sat {

struct CupomMontado;

struct Autorizacao {
  std::int64_t numero = 0;  // nCF, the coupon number inside the key
  std::string chave;        // 44 digits
};

struct LeituraVenda {
  bool valida = false;  // an answer of the session sent (or of the one consulted)
  std::string codigo, mensagem;
  std::optional<Autorizacao> autorizacao;
};

// Reads a sale's answer. consultada: the session a session query asked about.
LeituraVenda lerRespostaVenda(std::string_view resposta, int sessao, std::optional<int> consultada = std::nullopt);

// The record of the send whose answer is being written (coupon_sends.h).
struct EnvioRegistrado {
  std::string terminal;
  int sessao = 0;
};

// Writes the coupon on the build's receivables and lines (and clears their
// marks when desmarcar), on a savepoint committed at the end; the send's
// record, when it has one, goes in the same unit. Empty when written; else
// why nothing was written (a row couponed meanwhile, another send holding
// the sale, another terminal's lock, a database failure).
std::string gravarCupom(db::Transaction& tr, const CupomMontado& cupom, const Autorizacao& autorizacao,
                        bool desmarcar, const std::optional<EnvioRegistrado>& envio = std::nullopt);

}  // namespace lumenar::sat
