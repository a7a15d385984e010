#include "finance/titles/fiscal_numbers.h"

#include "finance/titles/receivable_title.h"

#include <stdexcept>

#include "finance/titles/cash_giveback.h"
#include "finance/titles/fiscal_hold.h"
#include "finance/titles/receivable_title.h"
#include "finance/titles/sale_number.h"
#include "finance/titles/trimmed.h"
#include "platform/base/number_format.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace lumenar::finance {
namespace {

std::int64_t number(db::Field* f) { return f && !f->isNull() ? f->asInt64() : 0; }
std::string text(db::Field* f) { return f && !f->isNull() ? trimmed(f->asString()) : std::string(); }

// What a stored receivable carries.
struct Stored {
  std::int64_t nota = 0, cupom = 0;
  std::string chavenfe, chavesat;
};

std::string couponMessage(const std::string& who, std::int64_t cupom, const std::string& chave) {
  return who + " tem o cupom " + std::to_string(cupom) + " autorizado pelo S@T (chave " + chave +
         "): o número do cupom só sai da venda com o registro do seu cancelamento.";
}

// Whether an invoice neither draft nor cancelled has this key.
bool issuedInvoice(db::Transaction& tr, const std::string& chave) {
  return !chave.empty() &&
         !db::isNull(db::selectValue(
             tr, "select first 1 codigo from notas where chave=:k and coalesce(cancelada,'') not in ('S','X')",
             {{"k", chave}}));
}

// Whether the open record would post another value of the column.
bool changes(db::DataSet& d, const char* column, std::int64_t stored) {
  db::Field* f = d.findField(column);
  return f && number(f) != stored;
}
bool changes(db::DataSet& d, const char* column, const std::string& stored) {
  db::Field* f = d.findField(column);
  return f && text(f) != stored;
}

}  // namespace

std::string couponChangeRefusal(db::Transaction& tr, std::int64_t pedido, std::int64_t receivable) {
  const bool sale = pedido > kStockAdjustmentOrder;
  db::Query q(tr, "authorisedcoupon");
  q.setSql(std::string("select first 1 cupom,chavesat from contarec where ") +
           (sale ? "pedido=:k" : "codigo=:k") + " and coalesce(cupom,0)<>0 and chavesat>'' order by codigo");
  q.setParam("k", sale ? pedido : receivable);
  q.open();
  if (q.isEmpty()) return {};
  return couponMessage(sale ? "O pedido " + std::to_string(pedido) : "O título " + std::to_string(receivable),
                       q.fields()[0]->asInt64(), trimmed(q.fields()[1]->asString()));
}

std::string titleNumbersRefusal(db::Transaction& tr, db::DataSet& title) {
  if (title.state() != db::DataSetState::Edit) return {};
  const std::int64_t codigo = number(title.findField("CODIGO"));
  db::Query q(tr, "storednumbers");
  q.setSql("select nota,cupom,chavenfe,chavesat from contarec where codigo=:c");
  q.setParam("c", codigo);
  q.open();
  if (q.isEmpty()) return {};
  const Stored s{number(q.findField("NOTA")), number(q.findField("CUPOM")), text(q.findField("CHAVENFE")),
                 text(q.findField("CHAVESAT"))};
  q.close();
  const std::string who = "O título " + std::to_string(codigo);
  std::string refused;
  // The refused columns get their stored values back: the record's other
  // changes still post.
  const auto putBack = [&](const char* column, db::Value stored) {
    if (db::Field* f = title.findField(column)) f->setValue(std::move(stored));
  };
  if (s.cupom != 0 && !s.chavesat.empty() && (changes(title, "CUPOM", s.cupom) || changes(title, "CHAVESAT", s.chavesat))) {
    refused = couponMessage(who, s.cupom, s.chavesat);
    putBack("CUPOM", s.cupom);
    putBack("CHAVESAT", s.chavesat);
  }
  if ((changes(title, "NOTA", s.nota) || changes(title, "CHAVENFE", s.chavenfe)) && issuedInvoice(tr, s.chavenfe)) {
    refused = who + " pertence à NF-e de chave " + s.chavenfe +
              ": o número e a chave da nota só saem do título com o cancelamento da nota.";
    putBack("NOTA", s.nota);
    putBack("CHAVENFE", s.chavenfe);
  }
  return refused;
}

std::string invoiceNumbersRefusal(db::Transaction& tr, db::DataSet& invoice) {
  if (invoice.state() != db::DataSetState::Edit) return {};
  db::Query q(tr, "storedinvoice");
  q.setSql("select nota,chave,cancelada,protocolo from notas where codigo=:c and coalesce(cancelada,'') not in "
           "('S','X') and char_length(trim(chave))=44");
  q.setParam("c", number(invoice.findField("CODIGO")));
  q.open();
  if (q.isEmpty()) return {};
  const std::int64_t nota = number(q.findField("NOTA"));
  const std::string chave = text(q.findField("CHAVE"));
  const db::Value cancelada = q.findField("CANCELADA")->value(), protocolo = q.findField("PROTOCOLO")->value();
  const std::string status = text(q.findField("CANCELADA")), answer = text(q.findField("PROTOCOLO"));
  q.close();
  // The status and the state's answer too: a typed "S" or a protocol
  // typed over would take a live NF-e off its sale without the state's
  // cancellation, and without the register's own question.
  if (!changes(invoice, "NOTA", nota) && !changes(invoice, "CHAVE", chave) && !changes(invoice, "CANCELADA", status) &&
      !changes(invoice, "PROTOCOLO", answer))
    return {};
  if (db::Field* f = invoice.findField("NOTA")) f->setValue(nota);
  if (db::Field* f = invoice.findField("CHAVE")) f->setValue(chave);
  if (db::Field* f = invoice.findField("CANCELADA")) f->setValue(cancelada);
  if (db::Field* f = invoice.findField("PROTOCOLO")) f->setValue(protocolo);
  return "A nota " + std::to_string(nota) + " é a NF-e de chave " + chave +
         ": o número, a chave, a situação e o protocolo só mudam com o cancelamento da nota.";
}

std::string invoiceValueRefusal(db::Transaction& tr, db::DataSet& invoice) {
  for (const char* column : {"VALORNOTA", "DESCONTO"}) {
    db::Field* typed = invoice.findField(column);
    if (!typed || typed->isNull() || !(typed->asDecimal() < Decimal())) continue;
    // An older row's own value is left as it is (the files read a discount
    // by its size); only a value typed now is refused.
    if (invoice.state() == db::DataSetState::Edit) {
      const db::Value stored = db::selectValue(tr, std::string("select ") + column + " from notas where codigo=:c",
                                               {{"c", number(invoice.findField("CODIGO"))}});
      if (!db::isNull(stored) && db::toDecimal(stored, 2).rescaled(2) == typed->asDecimal().rescaled(2)) continue;
      typed->setValue(stored);
    }
    return "O valor e o desconto da nota não podem ser negativos. Nada foi gravado.";
  }
  return {};
}

void guardInvoiceNumbers(db::DataSet& invoices) {
  invoices.beforePost = [](db::DataSet& d) {
    std::string refused = invoiceNumbersRefusal(d.transaction(), d);
    if (const std::string value = invoiceValueRefusal(d.transaction(), d); !value.empty())
      refused += (refused.empty() ? "" : "\n") + value;
    if (!refused.empty()) throw std::runtime_error(refused);
  };
}

std::string titleTermsRefusal(db::Transaction& tr, db::DataSet& title) {
  if (title.state() != db::DataSetState::Edit) return {};
  const std::int64_t codigo = number(title.findField("CODIGO"));
  db::Query q(tr, "storedterms");
  q.setSql("select valor,desconto,vlfrete,pedido,chavenfe,cupom,chavesat,quitacomissao,emissao,condpagto,empresa,iif(" +
           std::string(kOpenTitle) + ",0,1) baixado from contarec where codigo=:c");
  q.setParam("c", codigo);
  q.open();
  if (q.isEmpty()) return {};
  const db::Value valor = q.findField("VALOR")->value(), desconto = q.findField("DESCONTO")->value(),
                  frete = q.findField("VLFRETE")->value(), storedSale = q.findField("PEDIDO")->value();
  const std::int64_t pedido = number(q.findField("PEDIDO")), cupom = number(q.findField("CUPOM"));
  const std::string chavenfe = text(q.findField("CHAVENFE")), chavesat = text(q.findField("CHAVESAT"));
  const bool commissionPaid = text(q.findField("QUITACOMISSAO")) == "Q";
  const bool settled = number(q.findField("BAIXADO")) != 0;
  const db::Value emissao = q.findField("EMISSAO")->value(), condpagto = q.findField("CONDPAGTO")->value(),
                  empresa = q.findField("EMPRESA")->value();
  q.close();
  const auto money = [](const db::Value& v) { return (db::isNull(v) ? Decimal() : db::toDecimal(v, 2)).rescaled(2); };
  const auto typedMoney = [&](const char* column) {
    db::Field* f = title.findField(column);
    return (f && !f->isNull() ? f->asDecimal() : Decimal()).rescaled(2);
  };
  const bool valueTyped = typedMoney("VALOR") != money(valor);
  const bool discountTyped = typedMoney("DESCONTO") != money(desconto);
  const std::int64_t typedSale = number(title.findField("PEDIDO"));
  const auto putBack = [&](const char* column, db::Value stored) {
    if (db::Field* f = title.findField(column)) f->setValue(std::move(stored));
  };
  const std::string who = "O título " + std::to_string(codigo);
  // What the client owes and was granted: a value, discount or freight typed
  // negative would count the other way (an older row's own is left as it is).
  for (const auto& [column, stored] : {std::pair{"VALOR", &valor}, {"DESCONTO", &desconto}, {"VLFRETE", &frete}})
    if (typedMoney(column) < Decimal() && typedMoney(column) != money(*stored)) {
      putBack("VALOR", valor);
      putBack("DESCONTO", desconto);
      putBack("VLFRETE", frete);
      return who + ": o valor, o desconto e o frete não podem ser negativos. Nada foi gravado.";
    }
  // A title with no issue date leaves the lists that search by it, while the
  // terminal's marks on it still count: the cash desk would reverse a title
  // the cashier does not see.
  if (db::Field* f = title.findField("EMISSAO"); f && f->isNull() && !db::isNull(emissao)) {
    putBack("EMISSAO", emissao);
    return who + ": a data de cadastro (emissão) não fica vazia. Nada foi gravado.";
  }
  // The fiscal document: the sale's, or the title's own when it has no sale.
  const auto documented = [&](std::int64_t sale) -> std::string {
    if (sale > kStockAdjustmentOrder) return documentedSaleRefusal(tr, sale);
    if (sale != pedido) return {};
    if ((cupom != 0 && !chavesat.empty()) || issuedInvoice(tr, chavenfe))
      return who + " tem documento fiscal (cupom S@T ou NF-e): o seu valor e o seu pedido não são alterados.";
    return {};
  };
  // The sale's condition and company are its document's as well: the edit
  // page copies them to the sale's lines.
  const auto typedChanged = [&](const char* column, const db::Value& stored) {
    db::Field* f = title.findField(column);
    return f && number(f) != (db::isNull(stored) ? 0 : db::toInt64(stored));
  };
  if ((typedChanged("CONDPAGTO", condpagto) || typedChanged("EMPRESA", empresa)) && pedido > kStockAdjustmentOrder) {
    if (const std::string held = documentedSaleRefusal(tr, pedido); !held.empty()) {
      putBack("CONDPAGTO", condpagto);
      putBack("EMPRESA", empresa);
      return held;
    }
  }
  if (valueTyped || typedSale != pedido) {
    std::string held = documented(pedido);
    if (held.empty() && typedSale != pedido) held = documented(typedSale);
    if (!held.empty()) {
      putBack("VALOR", valor);
      putBack("PEDIDO", storedSale);
      return held;
    }
  }
  if (!valueTyped && !discountTyped) return {};
  // The pay-off paid the seller on the value as it stood: changed now, the
  // seller's paid commission would no longer be what was paid.
  if (commissionPaid) {
    putBack("VALOR", valor);
    putBack("DESCONTO", desconto);
    return who + " tem a comissão paga ao vendedor: o valor e o desconto não são alterados. Nada foi gravado.";
  }
  Decimal moved;
  for (const HeldEntry& h : heldEntries(tr, TitleSide::Receivable, codigo)) moved += h.amount;
  if (moved.isZero() && !settled) return {};
  putBack("VALOR", valor);
  putBack("DESCONTO", desconto);
  // A title settled with no money (a value of nothing, a compensation) was
  // settled for its value as it stood: a new value would stand settled unpaid.
  if (moved.isZero())
    return who + " está baixado: o valor e o desconto só mudam depois do seu Estorno. Nada foi gravado.";
  return who + " já tem " + formatMoney(moved.abs()) + (moved > Decimal() ? " recebidos" : " devolvidos ao cliente") +
         ": o valor e o desconto só mudam depois do seu Estorno. Nada foi gravado.";
}

void guardFiscalNumbers(db::DataSet& titles) {
  titles.beforePost = [](db::DataSet& d) {
    std::string refused = titleNumbersRefusal(d.transaction(), d);
    if (const std::string terms = titleTermsRefusal(d.transaction(), d); !terms.empty())
      refused += (refused.empty() ? "" : "\n") + terms;
    if (!refused.empty()) throw std::runtime_error(refused);
  };
}

}  // namespace lumenar::finance
