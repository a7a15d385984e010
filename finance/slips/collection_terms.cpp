#include "finance/slips/collection_terms.h"

#include <algorithm>
#include <span>

#include "finance/slips/remittance_file.h"

namespace lumenar::finance::slips {
namespace {

struct DayRange {
  std::int64_t from, to;
};

// How the bank's layout carries one kind of protest: its code or
// instruction and the days it takes with it (none: the kind carries no days).
struct KindTerms {
  char kind;
  std::string_view code;
  std::span<const DayRange> days;
  std::string_view daysWords;  // what the bank takes, after "mas": "o Bradesco aceita de 5 a 99 dias, ..."
};

// The write-off ("baixa/devolução") term a FEBRABAN 240 slip carries beside
// its protest: the code, and days not shorter than the protest's (FEBRABAN
// C029: "o prazo para baixa / devolução não poderá ser menor que o prazo para
// protesto"), at least `minimum`; a term wider than the field takes the
// overflow code. Without a code the layout's own table fixes the fields (the
// bank's register of the portfolio holds the term).
struct WriteOffTerms {
  std::string_view code;
  int minimum = 0, width = 0;
  std::string_view overflowCode;      // the term does not fit: the bank's code for a longer one
  std::string_view noProtestCode;     // without a protest; empty: `code` with `minimum` days
  bool followsProtest = true;         // false: the term is fixed whatever the protest (its days bound the protest)
};

struct LayoutTerms {
  std::string_view bank, layout;
  std::string_view bankName;     // "o Bradesco", "a Caixa"
  std::string_view manual;       // the manual and section the kinds come from
  std::string_view codesWords;   // what the manual has, after "o banco ": "tem só os códigos 1, 2 e 3"
  std::string_view noProtestCode;
  std::span<const KindTerms> kinds;
  std::span<const DayRange> countedAsWorking;  // days the bank counts as working days by itself
  WriteOffTerms writeOff;
  bool bankIssues = false;        // the file says the bank numbers and issues the slip
  std::string_view issueWords;    // otherwise why not, after "mas"
};

// Bradesco CNAB 400 (4008-524-0121), p. 20, "157 a 160 - 1ª / 2ª Instrução":
// 06 protestar, 05 protesto falimentar, 07 negativar, days in 159-160 (at
// least 5); 00 without instruction. Position 93, p. 19: 1 = the bank issues
// the slip (its nosso número, 71-82, then zeros: p. 17).
constexpr DayRange k237Cnab400Days[] = {{5, 99}};
constexpr KindTerms k237Cnab400Kinds[] = {
    {kProtestCalendarDays, "06", k237Cnab400Days, "o Bradesco aceita de 5 a 99 dias, ou 0 para não protestar"},
    {kBankruptcyCalendarDays, "05", k237Cnab400Days,
     "o Bradesco aceita de 5 a 99 dias de protesto falimentar, ou 0 para não protestar"},
    {kNegativationWithoutProtest, "07", k237Cnab400Days,
     "o Bradesco aceita de 5 a 99 dias para negativar, ou 0 para não negativar"},
};

// Itaú CNAB 400, nota 11: 09 protestar, 35 protestar após XX dias úteis, 42
// protesto para fins falimentares, 66 entrada em negativação expressa, the
// days in 392-393 (two digits); 10 não protestar. Who issues the slip is the
// portfolio's (nota 5). A negativation before 2 calendar days is rejected
// (rejection 43 of both Itaú manuals).
constexpr DayRange kTwoDigits[] = {{1, 99}};
constexpr DayRange k341NegativationDays[] = {{2, 99}};
constexpr std::string_view k341NegativationWords =
    "o Itaú negativa de 2 a 99 dias corridos após o vencimento (rejeição 43: \"mínimo: 02 dias corridos\"), ou 0 "
    "para não negativar";
constexpr KindTerms k341Cnab400Kinds[] = {
    {kProtestCalendarDays, "09", kTwoDigits, "o arquivo remessa do Itaú leva de 1 a 99 dias, ou 0 para não protestar"},
    {kProtestWorkingDays, "35", kTwoDigits, "o arquivo remessa do Itaú leva de 1 a 99 dias, ou 0 para não protestar"},
    {kBankruptcyCalendarDays, "42", kTwoDigits,
     "o arquivo remessa do Itaú leva de 1 a 99 dias, ou 0 para não protestar"},
    {kNegativationWithoutProtest, "66", k341NegativationDays, k341NegativationWords},
};

// Banco do Brasil 240, segment P 36.3P-39.3P: codes 1 (6 to 29, 35 or 40
// calendar days), 2 (the 3rd, 4th or 5th working day) and 3 only; the
// write-off is the portfolio's register at the bank (zeros). 13.3P and
// 17.3P: blanks when the bank numbers, 1 when it issues.
constexpr DayRange k001Days[] = {{6, 29}, {35, 35}, {40, 40}};
constexpr DayRange k001WorkingDays[] = {{3, 5}};
constexpr KindTerms k001Kinds[] = {
    {kProtestCalendarDays, "1", k001Days,
     "o Banco do Brasil aceita de 6 a 29, 35 ou 40 dias corridos, ou 0 para não protestar"},
    {kProtestWorkingDays, "2", k001WorkingDays,
     "o Banco do Brasil aceita 3, 4 ou 5 dias úteis, ou 0 para não protestar"},
};

// Santander 240 v2.5, nota 25: 0 não protestar, 1 dias corridos, 2 dias
// úteis, 9 cancelamento de protesto automático; nota 26 and P 224-227: 1
// baixar / 2 não baixar / 3 the beneficiary's profile, a zero, two digits.
// Positions 61-62 are the bank's own: the file cannot say who issues.
constexpr KindTerms k033Kinds[] = {
    {kProtestCalendarDays, "1", kTwoDigits,
     "o arquivo remessa do Santander leva de 1 a 99 dias, ou 0 para não protestar"},
    {kProtestWorkingDays, "2", kTwoDigits,
     "o arquivo remessa do Santander leva de 1 a 99 dias, ou 0 para não protestar"},
    {kCancelAutomaticProtest, "9", {}, ""},
};

// Caixa SIGCB 240, C026-C029 (pp. 61-62): 1 protestar, 3 não protestar (9
// only to change a title); 2 to 90 days, 2 to 5 counted as working days;
// write-off 1 with 1 to 999 days.
constexpr DayRange k104Days[] = {{2, 90}};
constexpr DayRange k104WorkingDays[] = {{2, 5}};
constexpr KindTerms k104Kinds[] = {
    {kProtestCalendarDays, "1", k104Days, "a Caixa aceita de 2 a 90 dias, ou 0 para não protestar"},
    {kProtestWorkingDays, "1", k104WorkingDays,
     "a Caixa protesta em dias úteis só de 2 a 5 dias (acima de 5 conta dias corridos), ou 0 para não protestar"},
};

// Bradesco 240 (4008.524.0339), C026 p. 27: 1 to 5 (8 not treated by the
// bank, 9 only to change a title); p. 14: the write-off term (224-227, 1
// baixar) not shorter than the protest's. G069 p. 43: zeros, the bank numbers.
constexpr KindTerms k237Kinds[] = {
    {kProtestCalendarDays, "1", kTwoDigits,
     "o arquivo remessa do Bradesco leva de 1 a 99 dias, ou 0 para não protestar"},
    {kProtestWorkingDays, "2", kTwoDigits,
     "o arquivo remessa do Bradesco leva de 1 a 99 dias, ou 0 para não protestar"},
    {kBankruptcyWorkingDays, "4", kTwoDigits,
     "o arquivo remessa do Bradesco leva de 1 a 99 dias, ou 0 para não protestar"},
    {kBankruptcyCalendarDays, "5", kTwoDigits,
     "o arquivo remessa do Bradesco leva de 1 a 99 dias, ou 0 para não protestar"},
};

// Itaú FEBRABAN 240, nota 18: 1 dias corridos, 2 dias úteis, 3 não
// protestar, 7 negativar; nota 19: 1 baixar em (225-226, two digits), 2
// baixar após 365 dias.
constexpr KindTerms k341Kinds[] = {
    {kProtestCalendarDays, "1", kTwoDigits, "o arquivo remessa do Itaú leva de 1 a 99 dias, ou 0 para não protestar"},
    {kProtestWorkingDays, "2", kTwoDigits, "o arquivo remessa do Itaú leva de 1 a 99 dias, ou 0 para não protestar"},
    {kNegativationWithoutProtest, "7", k341NegativationDays, k341NegativationWords},
};

// Sicredi 240, segment P 36.3P-39.3P (p. 43): 1 dias corridos, 3 não
// protestar; at least 3 days, 3 and 4 counted as working days; the write-off
// always 1 in 60 days, so a protest after 60 days would never happen.
constexpr DayRange k748Days[] = {{3, 60}};
constexpr DayRange k748WorkingDays[] = {{3, 4}};
constexpr KindTerms k748Kinds[] = {
    {kProtestCalendarDays, "1", k748Days,
     "o Sicredi aceita de 3 a 60 dias (o título é baixado sempre em 60 dias), ou 0 para não protestar"},
    {kProtestWorkingDays, "1", k748WorkingDays,
     "o Sicredi protesta em dias úteis só com 3 ou 4 dias (acima de 4 conta dias corridos), ou 0 para não "
     "protestar"},
};

// Sicoob 240, segment P 36.3P-39.3P: code 1, days in calendar days; the
// write-off is the cooperative's ("0", blanks). 13.3P, 17.3P-18.3P: number
// zeros and 1 when the Sicoob issues.
constexpr KindTerms k756Kinds[] = {
    {kProtestCalendarDays, "1", kTwoDigits,
     "o arquivo remessa do Sicoob leva de 1 a 99 dias, ou 0 para não protestar"},
};

constexpr WriteOffTerms kNoWriteOff{};
constexpr WriteOffTerms kWriteOffOf3{"1", 60, 3, "", "", true};

constexpr LayoutTerms kLayouts[] = {
    {"237", slips::kCnab400, "o Bradesco", "manual CNAB 400 do Bradesco (4008-524-0121), p. 20, posições 157 a 160",
     "tem só as instruções 06 (protestar), 05 (protesto falimentar) e 07 (negativar), em dias corridos", "00",
     k237Cnab400Kinds, {}, kNoWriteOff, true, ""},
    {"341", slips::kCnab400, "o Itaú", "manual CNAB 400 do Itaú, nota 11",
     "tem as instruções 09 (protestar), 35 (protestar em dias úteis), 42 (protesto para fins falimentares), 66 "
     "(negativação expressa) e 10 (não protestar)",
     "10", k341Cnab400Kinds, {}, kNoWriteOff, false,
     "o Itaú emite ou não os boletos conforme a carteira contratada, e o arquivo não diz quem os emite (manual CNAB "
     "400 do Itaú, nota 5): deixe \"Config. 4\" vazio e informe no campo \"Carteira\" a carteira de emissão pelo "
     "banco"},
    {"001", slips::kFebraban240, "o Banco do Brasil", "manual CNAB 240 do Banco do Brasil, segmento P, campo 36.3P",
     "trata só os códigos 1 (dias corridos), 2 (dias úteis) e 3 (não protestar)", "3", k001Kinds, {}, kNoWriteOff,
     true, ""},
    {"033", slips::kFebraban240, "o Santander", "manual CNAB 240 do Santander v2.5, nota 25",
     "tem só os códigos 1 (dias corridos), 2 (dias úteis), 0 (não protestar) e 9 (cancelamento do protesto "
     "automático)",
     "0", k033Kinds, {}, {"1", 60, 2, "2", "3", true}, false,
     "o arquivo não diz quem emite os boletos: as posições 61 e 62 do segmento P são de uso do banco (manual CNAB 240 "
     "do Santander v2.5); quem emite é a modalidade contratada"},
    {"104", slips::kFebraban240, "a Caixa", "manual CNAB 240 SIGCB da Caixa, nota C026",
     "tem só os códigos 1 (protestar) e 3 (não protestar); o 9 vale só para alterar um título já registrado", "3",
     k104Kinds, k104WorkingDays, kWriteOffOf3, false,
     "a Caixa devolve no retorno o número do documento, não o código do título (manual CNAB 240 SIGCB, nota G072), "
     "e o \"Retorno\" não acharia os títulos numerados por ela"},
    {"237", slips::kFebraban240, "o Bradesco", "manual CNAB 240 do Bradesco (4008.524.0339), nota C026",
     "trata só os códigos 1 a 5; o 8 (negativação) não é tratado pelo banco e o 9 vale só para alterar um título já "
     "registrado",
     "3", k237Kinds, {}, kWriteOffOf3, true, ""},
    {"341", slips::kFebraban240, "o Itaú", "manual FEBRABAN 240 do Itaú, nota 18",
     "tem só os códigos 1 e 2 (protestar), 3 (não protestar) e 7 (negativar)", "3", k341Kinds, {},
     {"1", 60, 2, "2", "", true}, false,
     "o Itaú emite ou não os boletos conforme a carteira contratada, e o arquivo não diz quem os emite (manual "
     "FEBRABAN 240 do Itaú, notas 5 e 6): deixe \"Config. 4\" vazio e informe no campo \"Carteira\" a carteira de "
     "emissão pelo banco"},
    {"748", slips::kFebraban240, "o Sicredi", "manual CNAB 240 do Sicredi, segmento P, campo 36.3P",
     "tem só os códigos 1 (dias corridos) e 3 (não protestar); o 9 vale só para alterar um título já registrado",
     "3", k748Kinds, k748WorkingDays, {"1", 60, 3, "", "", false}, false,
     "o Sicredi não devolve no retorno a identificação do título na empresa (manual CNAB 240 do Sicredi, nota "
     "G072), e o \"Retorno\" não acharia os títulos numerados por ele"},
    {"756", slips::kFebraban240, "o Sicoob", "leiautes de troca de informações do Sicoob, segmento P, campo 36.3P",
     "tem só o código 1, em dias corridos", "3", k756Kinds, {}, kNoWriteOff, true, ""},
};

constexpr std::string_view kKindNames[] = {
    "1 - Protestar Dias Corridos.",
    "2 - Protestar Dias Úteis.",
    "3 - Não Protestar.",
    "4 - Protestar Fim Falimentar - Dias Úteis.",
    "5 - Protestar Fim Falimentar - Dias Corridos.",
    "8 - Negativação sem Protesto.",
    "9 - Cancelamento Protesto Automático ",
};

const LayoutTerms* layoutOf(std::string_view bank, std::string_view layout) {
  for (const LayoutTerms& l : kLayouts)
    if (l.bank == bank && l.layout == layout) return &l;
  return nullptr;
}

// "" (no kind chosen) protests by the days as kind 1 does.
char kindOf(std::string_view kind) { return kind.empty() ? kProtestCalendarDays : kind.front(); }

const KindTerms* kindTermsOf(const LayoutTerms& l, char kind) {
  for (const KindTerms& k : l.kinds)
    if (k.kind == kind) return &k;
  return nullptr;
}

bool within(std::span<const DayRange> ranges, std::int64_t days) {
  return std::any_of(ranges.begin(), ranges.end(), [days](const DayRange& r) { return days >= r.from && days <= r.to; });
}

bool inWorkingDays(const LayoutTerms* l, char kind, std::int64_t days) {
  if (kind == kProtestWorkingDays || kind == kBankruptcyWorkingDays) return true;
  return l && kind == kProtestCalendarDays && within(l->countedAsWorking, days);
}

bool knownKind(std::string_view kind) {
  if (kind.empty()) return true;
  return std::any_of(std::begin(kKindNames), std::end(kKindNames),
                     [&](std::string_view n) { return n.front() == kind.front(); }) &&
         kind.size() == 1;
}

// A kind that carries no protest days (the days are kept in the register only).
bool protestsNothing(char kind) { return kind == kDoNotProtest || kind == kCancelAutomaticProtest; }

std::string layoutNamed(const LayoutTerms& l) {
  return "o arquivo remessa " + std::string(l.layout) + " d" + std::string(l.bankName);
}

}  // namespace

std::string protestKindName(std::string_view kind) {
  if (kind.size() == 1)
    for (std::string_view n : kKindNames)
      if (n.front() == kind.front()) return std::string(n);
  return std::string(kind);
}

std::vector<std::string> protestKindChoices() { return {std::begin(kKindNames), std::end(kKindNames)}; }

std::string TermsRefusal::windowMessage() const { return field + ": " + said + ": " + reason + "."; }

std::string TermsRefusal::remittanceMessage(const std::string& portfolio) const {
  return "A carteira " + portfolio + " tem " + chosen + ", mas " + reason + ": corrija o campo \"" + field +
         "\" no cadastro da carteira.";
}

TermsCheck checkPortfolioTerms(std::string_view bank, std::string_view layout, const PortfolioChoices& c) {
  TermsCheck out;
  const LayoutTerms* l = layoutOf(bank, layout);
  if (!l) return out;
  const std::string days = std::to_string(c.protestDays);
  const char kind = kindOf(c.kind);
  const KindTerms* terms = kindTermsOf(*l, kind);
  if (!knownKind(c.kind) || (!terms && kind != kDoNotProtest)) {
    const std::string name = protestKindName(c.kind);
    out.refusals.push_back(
        {"Tipos de Protesto", "o tipo de protesto \"" + name + "\"", "\"" + name + "\" não serve",
         knownKind(c.kind) ? layoutNamed(*l) + " não leva esse tipo: o banco " + std::string(l->codesWords) + " (" +
                                 std::string(l->manual) + ")"
                           : "esse tipo não é um dos da lista"});
  } else if (terms && !terms->days.empty() && c.protestDays != 0 && !within(terms->days, c.protestDays)) {
    out.refusals.push_back({"Dias Protesto", days + " dias de protesto", days + " dias não servem",
                            std::string(terms->daysWords)});
  }
  if (c.bankIssues && !l->bankIssues)
    out.refusals.push_back({"Config. 4", "\"Config. 4\" = 1 (o banco numera e emite os boletos)",
                            "1 (o banco numera e emite os boletos) não serve", std::string(l->issueWords)});
  if (protestsNothing(kind) && c.protestDays > 0 && (terms || kind == kDoNotProtest))
    out.notices.push_back({"Tipos de Protesto", "Tipos de Protesto \"" + protestKindName(c.kind) + "\": " +
                                                    layoutNamed(*l) + " leva " +
                          (kind == kDoNotProtest ? "o código de não protestar (" + std::string(l->noProtestCode) + ")"
                                                 : "o código " + std::string(terms->code) +
                                                       " (cancelamento do protesto automático)") +
                          " e o boleto não fala em protesto; os " + days +
                          " dias de \"Dias Protesto\" não vão para o banco."});
  if (!c.registered)
    out.notices.push_back({"Com Registro", "Com Registro desmarcado: os bancos não aceitam mais boletos sem registro; " +
                                               layoutNamed(*l) + " registra os títulos desta carteira mesmo assim."});
  // The slip's third instruction and any other value of "Config. 4" have no
  // place the program writes: the shop is told they stay in the register.
  if (!c.config3.empty())
    out.notices.push_back({"Config. 3", "Config. 3 \"" + c.config3 + "\": " + layoutNamed(*l) +
                                            " não leva esse valor; ele fica só no cadastro da carteira."});
  if (!c.config4.empty() && c.config4 != "1")
    out.notices.push_back({"Config. 4", "Config. 4 \"" + c.config4 + "\": " + layoutNamed(*l) +
                                            " leva de \"Config. 4\" só o valor 1 (o banco numera e emite os "
                                            "boletos); \"" + c.config4 + "\" fica só no cadastro da carteira."});
  return out;
}

SlipTerms slipTerms(std::string_view bank, std::string_view layout, std::string_view kindText, std::int64_t days) {
  SlipTerms out;
  const LayoutTerms* l = layoutOf(bank, layout);
  if (!l) return out;
  const char kind = kindOf(kindText);
  const KindTerms* terms = kindTermsOf(*l, kind);
  const bool carriesDays = terms && !terms->days.empty();
  const bool protests = terms && (carriesDays ? days > 0 : true);
  out.protestCode = std::string(protests ? terms->code : l->noProtestCode);
  out.protestDays = protests && carriesDays ? static_cast<int>(days) : 0;
  const WriteOffTerms& w = l->writeOff;
  if (w.code.empty()) return out;
  if (!protests || out.protestDays == 0) {
    out.writeOffCode = std::string(w.noProtestCode.empty() ? w.code : w.noProtestCode);
    out.writeOffDays = w.noProtestCode.empty() ? w.minimum : 0;
    return out;
  }
  // Working days take longer than their number in calendar days: two
  // calendar days for each keeps the write-off after the protest whatever
  // the weekends and holidays between.
  const int span = out.protestDays * (inWorkingDays(l, kind, days) ? 2 : 1);
  const int term = w.followsProtest ? std::max(w.minimum, span) : w.minimum;
  int widest = 1;
  for (int i = 0; i < w.width; ++i) widest *= 10;
  if (term < widest) {
    out.writeOffCode = std::string(w.code);
    out.writeOffDays = term;
  } else {
    out.writeOffCode = std::string(w.overflowCode);
    out.writeOffDays = 0;
  }
  return out;
}

std::string protestInstruction(std::string_view bank, std::string_view layout, std::string_view kindText,
                               std::int64_t days) {
  const char kind = kindOf(kindText);
  if (days <= 0 || protestsNothing(kind)) return {};
  const std::string n = std::to_string(days);
  const LayoutTerms* l = layoutOf(bank, layout);
  const std::string unit = inWorkingDays(l, kind, days) ? " dias úteis" : " dias";
  if (kind == kNegativationWithoutProtest) return "Negativar " + n + unit + " após o vencimento";
  if (kind == kBankruptcyWorkingDays || kind == kBankruptcyCalendarDays)
    return "Protesto falimentar " + n + unit + " após o vencimento";
  return "Protestar " + n + unit + " após o vencimento";
}

bool bankIssuesInLayout(std::string_view bank, std::string_view layout) {
  const LayoutTerms* l = layoutOf(bank, layout);
  return l && l->bankIssues;
}

}  // namespace lumenar::finance::slips
