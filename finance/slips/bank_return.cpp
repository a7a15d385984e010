#include "finance/slips/bank_return.h"

#include <map>
#include <set>
#include <span>
#include <unordered_map>

#include "finance/slips/return_limits.h"
#include "platform/base/ascii.h"
#include "platform/base/integer_text.h"

namespace lumenar::finance::slips {
namespace {

struct Occurrence {
  std::string_view code, meaning;
  bool pays = false;
};

// Bank 237, CNAB 400 return, "Identificação de Ocorrência" (109-110).
constexpr Occurrence kBradesco400[] = {
    {"02", "Entrada Confirmada"},
    {"03", "Entrada Rejeitada"},
    {"06", "Liquidação normal", true},
    {"09", "Baixado Automaticamente via Arquivo"},
    {"10", "Baixado conforme instruções da Agência"},
    {"11", "Em Ser - Arquivo de Títulos pendentes"},
    {"12", "Abatimento Concedido"},
    {"13", "Abatimento Cancelado"},
    {"14", "Vencimento Alterado"},
    {"15", "Liquidação em Cartório", true},
    {"16", "Título Pago em Cheque - Vinculado"},
    {"17", "Liquidação após baixa ou Título não registrado", true},
    {"18", "Acerto de Depositária"},
    {"19", "Confirmação Receb. Inst. de Protesto"},
    {"20", "Confirmação Recebimento Instrução Sustação de Protesto"},
    {"21", "Acerto do Controle do Participante"},
    {"22", "Título Com Pagamento Cancelado"},
    {"23", "Entrada do Título em Cartório"},
    {"24", "Entrada rejeitada por CEP Irregular"},
    {"25", "Confirmação Receb.Inst.de Protesto Falimentar"},
    {"27", "Baixa Rejeitada"},
    {"28", "Débito de tarifas/custas"},
    {"29", "Ocorrências do Pagador"},
    {"30", "Alteração de Outros Dados Rejeitados"},
    {"32", "Instrução Rejeitada"},
    {"33", "Confirmação Pedido Alteração Outros Dados"},
    {"34", "Retirado de Cartório e Manutenção Carteira"},
    {"35", "Desagendamento do débito automático"},
    {"40", "Estorno de pagamento"},
    {"55", "Sustado judicial"},
    {"68", "Acerto dos dados do rateio de Crédito"},
    {"69", "Cancelamento dos dados do rateio"},
    {"73", "Confirmação Receb. Pedido de Negativação"},
    {"74", "Confir Pedido de Excl de Negat (com ou sem baixa)"},
};

// Bank 341, CNAB 400 return, "Código de Ocorrência" (109-110).
constexpr Occurrence kItau400[] = {
    {"02", "Entrada confirmada"},
    {"03", "Entrada rejeitada"},
    {"04", "Alteração de dados - nova entrada ou alteração/exclusão de dados acatada"},
    {"05", "Alteração de dados - baixa"},
    {"06", "Liquidação normal", true},
    {"07", "Liquidação parcial - cobrança inteligente (B2)", true},
    {"08", "Liquidação em cartório", true},
    {"09", "Baixa simples"},
    {"10", "Baixa por ter sido liquidado"},
    {"11", "Em ser (só no retorno mensal)"},
    {"12", "Abatimento concedido"},
    {"13", "Abatimento cancelado"},
    {"14", "Vencimento alterado"},
    {"15", "Baixas rejeitadas"},
    {"16", "Instruções rejeitadas"},
    {"17", "Alteração/exclusão de dados rejeitados"},
    {"18", "Cobrança contratual - instruções/alterações rejeitadas/pendentes"},
    {"19", "Confirma recebimento de instrução de protesto"},
    {"20", "Confirma recebimento de instrução de sustação de protesto/tarifa"},
    {"21", "Confirma recebimento de instrução de não protestar"},
    {"23", "Título enviado a cartório/tarifa"},
    {"24", "Instrução de protesto rejeitada/sustada/pendente"},
    {"25", "Alegações do pagador"},
    {"26", "Tarifa de aviso de cobrança"},
    {"27", "Tarifa de extrato posição"},
    {"28", "Tarifa de relação das liquidações"},
    {"29", "Tarifa de manutenção de títulos vencidos"},
    {"30", "Débito mensal de tarifas (para entradas e baixas)"},
    {"32", "Baixa por ter sido protestado"},
    {"33", "Custas de protesto"},
    {"34", "Custas de sustação"},
    {"35", "Custas de cartório distribuidor"},
    {"36", "Custas de edital"},
    {"37", "Tarifa de emissão de boleto/tarifa de envio de duplicata"},
    {"38", "Tarifa de instrução"},
    {"39", "Tarifa de ocorrências"},
    {"40", "Tarifa mensal de emissão de boleto/tarifa mensal de envio de duplicata"},
    {"47", "Baixa com transferência para desconto"},
    {"57", "Instrução cancelada"},
    {"59", "Baixa por crédito em c/c através do SISPAG"},
    {"60", "Entrada rejeitada carnê"},
    {"63", "Título sustado judicialmente"},
    {"64", "Entrada confirmada com rateio de crédito"},
    {"69", "Cheque devolvido"},
    {"71", "Entrada registrada, aguardando avaliação"},
    {"73", "Confirmação de entrada na cobrança simples - entrada não aceita na cobrança contratual"},
    {"76", "Cheque compensado"},
};

// Bank 001, CNAB 400 return (CBR643), "Comando" (109-110).
constexpr Occurrence kBancoDoBrasil400[] = {
    {"02", "Confirmação de Entrada de Título"},
    {"03", "Comando recusado"},
    {"05", "Liquidado sem registro", true},
    {"06", "Liquidação Normal", true},
    {"07", "Liquidação por Conta/Parcial", true},
    {"08", "Liquidação por Saldo", true},
    {"09", "Baixa de Título"},
    {"10", "Baixa Solicitada"},
    {"11", "Títulos em Ser"},
    {"12", "Abatimento Concedido"},
    {"13", "Abatimento Cancelado"},
    {"14", "Alteração de Vencimento do título"},
    {"15", "Liquidação em Cartório", true},
    {"16", "Confirmação de alteração de juros de mora"},
    {"19", "Confirmação de recebimento de instruções para protesto"},
    {"20", "Débito em Conta"},
    {"21", "Alteração do Nome do Sacado"},
    {"22", "Alteração do Endereço do Sacado"},
    {"23", "Indicação de encaminhamento a cartório"},
    {"24", "Sustar Protesto"},
    {"25", "Dispensar Juros de mora"},
    {"26", "Alteração do número do título dado pelo Cedente (Seu número)"},
    {"28", "Manutenção de titulo vencido"},
    {"31", "Conceder desconto"},
    {"32", "Não conceder desconto"},
    {"33", "Retificar desconto"},
    {"34", "Alterar data para desconto"},
    {"35", "Cobrar Multa"},
    {"36", "Dispensar Multa"},
    {"37", "Dispensar Indexador"},
    {"38", "Dispensar prazo limite para recebimento"},
    {"39", "Alterar prazo limite para recebimento"},
    {"41", "Alteração do número do controle do participante"},
    {"42", "Alteração do número do documento do sacado (CNPJ/CPF)"},
    {"44", "Título pago com cheque devolvido"},
    {"46", "Título pago com cheque, aguardando compensação"},
    {"72", "Alteração de tipo de cobrança"},
    {"96", "Despesas de Protesto"},
    {"97", "Despesas de Sustação de Protesto"},
    {"98", "Débito de Custas Antecipadas"},
};

// FEBRABAN 240, "Código de Movimento Retorno" of segment T (16-17), shared by the seven banks.
constexpr Occurrence kFebraban240[] = {
    {"02", "Entrada Confirmada"},
    {"03", "Entrada Rejeitada"},
    {"04", "Transferência de Carteira/Entrada"},
    {"05", "Transferência de Carteira/Baixa"},
    {"06", "Liquidação", true},
    {"07", "Confirmação do Recebimento da Instrução de Desconto"},
    {"08", "Confirmação do Recebimento do Cancelamento do Desconto"},
    {"09", "Baixa"},
    {"11", "Títulos em Carteira (Em Ser)"},
    {"12", "Confirmação Recebimento Instrução de Abatimento"},
    {"13", "Confirmação Recebimento Instrução de Cancelamento Abatimento"},
    {"14", "Confirmação Recebimento Instrução Alteração de Vencimento"},
    {"15", "Franco de Pagamento"},
    {"17", "Liquidação Após Baixa ou Liquidação Título Não Registrado", true},
    {"19", "Confirmação Recebimento Instrução de Protesto"},
    {"20", "Confirmação Recebimento Instrução de Sustação/Cancelamento de Protesto"},
    {"23", "Remessa a Cartório (Aponte em Cartório)"},
    {"24", "Retirada de Cartório e Manutenção em Carteira"},
    {"25", "Protestado e Baixado (Baixa por Ter Sido Protestado)"},
    {"26", "Instrução Rejeitada"},
    {"27", "Confirmação do Pedido de Alteração de Outros Dados"},
    {"28", "Débito de Tarifas/Custas"},
    {"29", "Ocorrências do Pagador"},
    {"30", "Alteração de Dados Rejeitada"},
    {"33", "Confirmação da Alteração dos Dados do Rateio de Crédito"},
    {"34", "Confirmação do Cancelamento dos Dados do Rateio de Crédito"},
    {"35", "Confirmação do Desagendamento do Débito Automático"},
    {"36", "Confirmação de envio de e-mail/SMS"},
    {"37", "Envio de e-mail/SMS rejeitado"},
    {"38", "Confirmação de Alteração do Prazo Limite de Recebimento"},
    {"39", "Confirmação de Dispensa de Prazo Limite de Recebimento"},
    {"40", "Confirmação da alteração do número do título dado pelo Beneficiário"},
    {"41", "Confirmação da alteração do número controle do Participante"},
    {"42", "Confirmação da alteração dos dados do Pagador"},
    {"43", "Confirmação da alteração dos dados do Sacador/Avalista"},
    {"44", "Título pago com cheque devolvido"},
    {"45", "Título pago com cheque compensado"},
    {"46", "Instrução para cancelar protesto confirmada"},
    {"47", "Instrução para protesto para fins falimentares confirmada"},
    {"48", "Confirmação de instrução de transferência de carteira/modalidade de cobrança"},
    {"49", "Alteração de contrato de cobrança"},
    {"50", "Título pago com cheque pendente de liquidação"},
    {"51", "Título DDA reconhecido pelo pagador"},
    {"52", "Título DDA não reconhecido pelo pagador"},
    {"53", "Título DDA recusado pela CIP"},
    {"54", "Confirmação da Instrução de Baixa de Título Negativado sem Protesto"},
};

// Where a detail record carries the nosso número: its record type (CNAB 400)
// or segment (CNAB 240) and the field's positions; the number as the bank's
// files carry it begins at `from`.
struct NumberField {
  char type;
  int from, to;
};

struct ReturnBank {
  std::string_view bank;
  std::span<const NumberField> numbers;
  std::span<const Occurrence> occurrences;
};

constexpr NumberField k237Number400[] = {{'1', 71, 81}};
constexpr NumberField k341Number400[] = {{'1', 63, 70}};
constexpr NumberField k001Number400[] = {{'7', 64, 80}, {'1', 63, 73}};  // convênios of 7 and of 6 digits

constexpr ReturnBank kReturn400[] = {
    {"237", k237Number400, kBradesco400},
    {"341", k341Number400, kItau400},
    {"001", k001Number400, kBancoDoBrasil400},
};

constexpr NumberField k001T[] = {{'T', 38, 57}};
constexpr NumberField k033T[] = {{'T', 45, 56}};
constexpr NumberField k104T[] = {{'T', 41, 57}};
constexpr NumberField k237T[] = {{'T', 46, 56}};
constexpr NumberField k341T[] = {{'T', 41, 48}};
constexpr NumberField k748T[] = {{'T', 38, 45}};
constexpr NumberField k756T[] = {{'T', 40, 46}};

constexpr ReturnBank kReturn240[] = {
    {"001", k001T, kFebraban240}, {"033", k033T, kFebraban240}, {"104", k104T, kFebraban240},
    {"237", k237T, kFebraban240}, {"341", k341T, kFebraban240}, {"748", k748T, kFebraban240},
    {"756", k756T, kFebraban240},
};

constexpr std::string_view kOtherOccurrence = "ocorrência fora da tabela do banco";

template <std::size_t N>
const ReturnBank* find(const ReturnBank (&banks)[N], std::string_view bank) {
  for (const ReturnBank& b : banks)
    if (b.bank == bank) return &b;
  return nullptr;
}

// Columns counted from 1, as the layouts give them.
std::string_view cols(std::string_view line, std::size_t from, std::size_t to) {
  return line.substr(from - 1, to - from + 1);
}

std::string trimmed(std::string_view s) {
  const auto a = s.find_first_not_of(' ');
  if (a == std::string_view::npos) return {};
  return std::string(s.substr(a, s.find_last_not_of(' ') - a + 1));
}

std::optional<Date> dayMonthYear(std::string_view dd, std::string_view mm, std::string_view year) {
  if (!isDigits(dd) || !isDigits(mm) || !isDigits(year)) return std::nullopt;
  const int y = static_cast<int>(parseDigits(year)) + (year.size() == 2 ? 2000 : 0);
  const Date d = makeDate(y, static_cast<unsigned>(parseDigits(mm)), static_cast<unsigned>(parseDigits(dd)));
  if (!d.ok()) return std::nullopt;
  return d;
}

// A number's digits without the zeros before them, or nothing when the text
// holds anything but digits and blanks around them.
std::optional<std::string> numericValue(std::string_view text) {
  const std::string t = trimmed(text);
  if (t.empty() || !isDigits(t)) return std::nullopt;
  const std::size_t first = t.find_first_not_of('0');
  return first == std::string::npos ? std::string("0") : t.substr(first);
}

// The listed titles by their number as the bank's files carry it: where the
// number begins the layout's field, in its full width; or, for a number the
// title's portfolio could not put in the bank's form, by its value over the
// field.
class Index {
 public:
  explicit Index(const std::vector<ReturnTitle>& listed) {
    for (const ReturnTitle& t : listed) {
      const std::string n = trimmed(t.nossoNumero);
      if (n.empty()) continue;
      byNumber_[n].push_back(t.codigo);
      widths_.insert(n.size());
      if (const std::optional<std::string> v = numericValue(n)) byValue_[*v].push_back(t.codigo);
    }
  }
  std::set<std::int64_t> titlesAt(std::string_view line, const NumberField& f) const {
    std::set<std::int64_t> out;
    const auto width = static_cast<std::size_t>(f.to - f.from + 1);
    for (std::size_t w : widths_) {
      if (w > width) continue;
      const auto found = byNumber_.find(std::string(line.substr(static_cast<std::size_t>(f.from) - 1, w)));
      if (found != byNumber_.end()) out.insert(found->second.begin(), found->second.end());
    }
    if (!out.empty()) return out;
    if (const std::optional<std::string> v = numericValue(line.substr(static_cast<std::size_t>(f.from) - 1, width)))
      if (const auto found = byValue_.find(*v); found != byValue_.end())
        out.insert(found->second.begin(), found->second.end());
    return out;
  }

 private:
  std::unordered_map<std::string, std::vector<std::int64_t>> byNumber_, byValue_;
  std::set<std::size_t> widths_;
};

void unusable(ReturnLine& l, std::string reason) {
  l.kind = ReturnLine::Kind::Unusable;
  l.reason = std::move(reason);
}

// The occurrence, the title the number names and whether the line pays it;
// the date and amount are the caller's, by layout.
void classify(std::string_view line, const ReturnBank& bank, const NumberField& number, std::string_view code,
              const Index& index, ReturnLine& l) {
  l.nossoNumero = trimmed(cols(line, static_cast<std::size_t>(number.from), static_cast<std::size_t>(number.to)));
  l.occurrence = std::string(code);
  l.meaning = std::string(kOtherOccurrence);
  bool pays = false;
  for (const Occurrence& o : bank.occurrences)
    if (o.code == code) {
      l.meaning = std::string(o.meaning);
      pays = o.pays;
    }
  const std::set<std::int64_t> titles = index.titlesAt(line, number);
  if (titles.size() == 1) l.title = *titles.begin();
  if (!pays) {
    l.kind = ReturnLine::Kind::NotPaid;
    return;
  }
  if (titles.empty()) return unusable(l, "nenhum título listado tem o nosso número " + l.nossoNumero);
  if (titles.size() > 1) return unusable(l, "mais de um título listado tem o nosso número " + l.nossoNumero);
  l.kind = ReturnLine::Kind::Paid;
}

void payment(ReturnLine& l, std::optional<Date> date, std::string_view dateText, std::string_view amount) {
  if (l.kind != ReturnLine::Kind::Paid) return;
  if (!date) return unusable(l, "data \"" + std::string(dateText) + "\" inválida");
  if (!isDigits(amount)) return unusable(l, "valor pago \"" + std::string(amount) + "\" inválido");
  l.date = *date;
  l.paid = Decimal::fromScaled(parseDigits(amount), 2);
}

struct Lines {
  std::string_view bytes;
  std::size_t at = 0;
  int number = 0;
  // The next line without its CR, skipping blank lines and an end-of-file mark.
  std::optional<std::string_view> next() {
    while (at < bytes.size()) {
      std::size_t end = bytes.find('\n', at);
      if (end == std::string_view::npos) end = bytes.size();
      std::string_view line = bytes.substr(at, end - at);
      at = end + 1;
      ++number;
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      if (!line.empty() && line != "\x1a") return line;
    }
    return std::nullopt;
  }
};

std::string otherBank(std::string_view fileBank) {
  return "O arquivo retorno escolhido é do banco " + std::string(fileBank) + ": escolha esse banco para lê-lo.";
}

ReturnReading read400(std::string_view bytes, const ReturnBank& bank, const Index& index) {
  ReturnReading out;
  out.layout = "CNAB 400";
  Lines lines{bytes};
  while (const std::optional<std::string_view> next = lines.next()) {
    const std::string_view line = *next;
    ReturnLine l;
    l.line = lines.number;
    if (line.size() != 400) {
      unusable(l, "tamanho " + std::to_string(line.size()) + ", esperado 400");
      out.details.push_back(std::move(l));
      continue;
    }
    const char type = line.front();
    if (type == '0') {
      const std::string_view fileBank = cols(line, 77, 79);
      if (isDigits(fileBank) && fileBank != bank.bank) return ReturnReading{otherBank(fileBank), out.layout, {}};
      continue;
    }
    if (type == '9') continue;
    const NumberField* number = nullptr;
    for (const NumberField& f : bank.numbers)
      if (f.type == type) number = &f;
    if (!number) {
      unusable(l, std::string("tipo de registro \"") + type + "\"");
      out.details.push_back(std::move(l));
      continue;
    }
    classify(line, bank, *number, cols(line, 109, 110), index, l);
    payment(l, dayMonthYear(cols(line, 111, 112), cols(line, 113, 114), cols(line, 115, 116)), cols(line, 111, 116),
            cols(line, 254, 266));
    out.details.push_back(std::move(l));
  }
  return out;
}

ReturnReading read240(std::string_view bytes, const ReturnBank& bank, const Index& index) {
  ReturnReading out;
  out.layout = "CNAB 240";
  Lines lines{bytes};
  std::optional<ReturnLine> pending;  // a segment T waiting for its U
  const auto close = [&](std::optional<std::string_view> u) {
    if (!pending) return;
    ReturnLine& l = *pending;
    if (!u) {
      if (l.kind == ReturnLine::Kind::Paid) unusable(l, "segmento U ausente");
    } else {
      payment(l, dayMonthYear(cols(*u, 138, 139), cols(*u, 140, 141), cols(*u, 142, 145)), cols(*u, 138, 145),
              cols(*u, 78, 92));
    }
    out.details.push_back(std::move(l));
    pending.reset();
  };
  while (const std::optional<std::string_view> next = lines.next()) {
    const std::string_view line = *next;
    if (line.size() != 240) {
      close(std::nullopt);
      ReturnLine l;
      l.line = lines.number;
      unusable(l, "tamanho " + std::to_string(line.size()) + ", esperado 240");
      out.details.push_back(std::move(l));
      continue;
    }
    const std::string_view fileBank = cols(line, 1, 3);
    if (isDigits(fileBank) && fileBank != bank.bank) return ReturnReading{otherBank(fileBank), out.layout, {}};
    if (line[7] != '3') continue;  // file and lot headers and trailers
    const char segment = line[13];
    if (segment == 'U') {
      close(line);
      continue;
    }
    if (segment != 'T') continue;  // segments the bank adds for information
    close(std::nullopt);
    ReturnLine l;
    l.line = lines.number;
    classify(line, bank, bank.numbers.front(), cols(line, 16, 17), index, l);
    pending = std::move(l);
  }
  close(std::nullopt);
  return out;
}

}  // namespace

std::optional<std::string> returnBankOf(std::string_view bankNumber, std::string_view bankName) {
  std::string number = trimmed(bankNumber).substr(0, 3);
  if (number.empty() && containsNoCase(bankName, "BANCO DO BRASIL")) number = "001";
  if (find(kReturn240, number) || find(kReturn400, number)) return number;
  return std::nullopt;
}

std::string returnBankRefusal(std::string_view bankName) {
  return "Esta versão lê arquivos retorno CNAB 240 dos bancos 001, 033, 104, 237, 341, 748 e 756 e CNAB 400 dos "
         "bancos 001, 237 e 341; o banco " + trimmed(bankName) + " não está disponível.";
}

ReturnReading readReturnFile(std::string_view bytes, std::string_view bank, const std::vector<ReturnTitle>& listed) {
  Lines probe{bytes};
  const std::optional<std::string_view> first = probe.next();
  const std::size_t width = first ? first->size() : 0;
  const Index index(listed);
  if (width == 400 || width == 240) {
    if (std::string refusal = returnFileRefusal(bytes, width); !refusal.empty()) return {std::move(refusal), {}, {}};
    const ReturnBank* b = width == 400 ? find(kReturn400, bank) : find(kReturn240, bank);
    if (!b)
      return {"O retorno " + std::string(width == 400 ? "CNAB 400" : "CNAB 240") + " do banco " + std::string(bank) +
                  " não está disponível nesta versão; o banco " + std::string(bank) + " é lido no leiaute " +
                  (width == 400 ? "CNAB 240." : "CNAB 400."),
              {}, {}};
    return width == 400 ? read400(bytes, *b, index) : read240(bytes, *b, index);
  }
  return {"O arquivo escolhido não é um arquivo retorno CNAB 400 nem CNAB 240 (a primeira linha tem " +
              std::to_string(width) + " posições).",
          {}, {}};
}

}  // namespace lumenar::finance::slips
