#include "finance/slips/cnab240.h"

#include <array>

#include "finance/slips/remittance_movements.h"
#include "finance/slips/remittance_values.h"

namespace lumenar::finance::slips {
namespace {

using namespace kinds;

constexpr int kRecord240 = 240;

// FEBRABAN 240, "Layout Padrão de Arquivos - Cobrança", the records of a
// remittance of registered slips.
constexpr CnabField kFileHeader[] = {
    {1, 3, N, "banco"},          {4, 7, N, "=0000"},           {8, 8, N, "=0"},
    {9, 17, A, ""},              {18, 18, N, "empresaTipo"},   {19, 32, N, "empresaDocumento"},
    {33, 52, K, "convenio"},     {53, 57, N, "agencia"},       {58, 58, A, "agenciaDv"},
    {59, 70, N, "conta"},        {71, 71, A, "contaDv"},       {72, 72, A, ""},
    {73, 102, A, "empresaNome"}, {103, 132, A, "bancoNome"},   {133, 142, A, ""},
    {143, 143, N, "=1"},         {144, 151, N, "data8"},       {152, 157, N, "hora"},
    {158, 163, N, "sequencia"},  {164, 166, N, "versaoArquivo"}, {167, 171, N, "densidade"},
    {172, 191, A, ""},           {192, 211, A, ""},            {212, 240, A, ""},
};

constexpr CnabField kLotHeader[] = {
    {1, 3, N, "banco"},          {4, 7, N, "=0001"},        {8, 8, N, "=1"},          {9, 9, A, "=R"},
    {10, 11, N, "=01"},          {12, 13, A, ""},           {14, 16, N, "versaoLote"}, {17, 17, A, ""},
    {18, 18, N, "empresaTipo"},  {19, 33, N, "empresaDocumento"}, {34, 53, K, "convenio"},
    {54, 58, N, "agencia"},      {59, 59, A, "agenciaDv"},  {60, 71, N, "conta"},     {72, 72, A, "contaDv"},
    {73, 73, A, ""},             {74, 103, A, "empresaNome"}, {104, 143, A, ""},      {144, 183, A, ""},
    {184, 191, N, "sequencia"},  {192, 199, N, "data8"},    {200, 207, N, ""},        {208, 240, A, ""},
};

constexpr CnabField kSegmentP[] = {
    {1, 3, N, "banco"}, {4, 7, N, "=0001"}, {8, 8, N, "=3"}, {9, 13, N, "numeroRegistro"}, {14, 14, A, "=P"},
    {15, 15, A, ""}, {16, 17, N, "movimento"},
    {18, 22, N, "agencia"}, {23, 23, A, "agenciaDv"}, {24, 35, N, "conta"}, {36, 36, A, "contaDv"}, {37, 37, A, ""},
    {38, 57, K, "nossoNumeroComDv"},
    {58, 58, N, "carteiraCodigo"},
    {59, 59, N, "=1"},  // registered
    {60, 60, N, "=1"},  // a traditional slip
    {61, 61, N, "emissaoBoleto"},       // who issues it: the shop, or the bank (Config. 4)
    {62, 62, A, "distribuicaoBoleto"},  // and who hands it to the payer
    {63, 77, K, "documento"},
    {78, 85, N, "vencimento8"}, {86, 100, N, "valor"},
    {101, 105, N, ""}, {106, 106, A, ""},
    {107, 108, N, "=02"},  // duplicata mercantil
    {109, 109, A, "aceite"}, {110, 117, N, "emissao8"},
    {118, 118, N, "jurosCodigo"}, {119, 126, N, "jurosData8"}, {127, 141, N, "juros"},
    {142, 142, N, "=0"}, {143, 150, N, ""}, {151, 165, N, ""},  // no discount
    {166, 180, N, ""}, {181, 195, N, ""},                       // IOF, rebate
    {196, 220, K, "usoEmpresa"},
    {221, 221, N, "protestoCodigo"}, {222, 223, N, "protestoDias"},
    {224, 224, N, "baixaCodigo"}, {225, 227, N, "baixaDias"},  // written off, after any protest
    {228, 229, N, "=09"},                        // reais
    {230, 239, N, ""}, {240, 240, A, ""},
};

constexpr CnabField kSegmentQ[] = {
    {1, 3, N, "banco"}, {4, 7, N, "=0001"}, {8, 8, N, "=3"}, {9, 13, N, "numeroRegistro"}, {14, 14, A, "=Q"},
    {15, 15, A, ""}, {16, 17, N, "movimento"},
    {18, 18, N, "sacadoTipo"}, {19, 33, N, "sacadoDocumento"}, {34, 73, A, "sacadoNome"},
    {74, 113, A, "sacadoEndereco"}, {114, 128, A, "sacadoBairro"}, {129, 133, N, "sacadoCep5"},
    {134, 136, N, "sacadoCepSufixo"}, {137, 151, A, "sacadoCidade"}, {152, 153, A, "sacadoUf"},
    {154, 154, N, "=0"}, {155, 169, N, ""}, {170, 209, A, ""},  // no guarantor
    {210, 212, N, "=000"}, {213, 232, A, ""}, {233, 240, A, ""},
};

constexpr CnabField kSegmentR[] = {
    {1, 3, N, "banco"}, {4, 7, N, "=0001"}, {8, 8, N, "=3"}, {9, 13, N, "numeroRegistro"}, {14, 14, A, "=R"},
    {15, 15, A, ""}, {16, 17, N, "movimento"},
    {18, 18, N, "=0"}, {19, 26, N, ""}, {27, 41, N, ""},  // second discount
    {42, 42, N, "=0"}, {43, 50, N, ""}, {51, 65, N, ""},  // third discount
    {66, 66, N, "multaCodigo"}, {67, 74, N, "multaData8"}, {75, 89, N, "multaPercentual"},
    {90, 99, A, ""}, {100, 139, A, ""}, {140, 179, A, ""}, {180, 199, A, ""},
    {200, 207, N, ""}, {208, 210, N, ""}, {211, 215, N, ""}, {216, 216, A, ""}, {217, 228, N, ""},
    {229, 229, A, ""}, {230, 230, A, ""}, {231, 231, N, "=0"}, {232, 240, A, ""},
};

constexpr CnabField kLotTrailer[] = {
    {1, 3, N, "banco"},   {4, 7, N, "=0001"},   {8, 8, N, "=5"},          {9, 17, A, ""},
    {18, 23, N, "registrosLote"}, {24, 29, N, "titulos"}, {30, 46, N, "valorTotal"},
    {47, 52, N, ""},      {53, 69, N, ""},      {70, 75, N, ""},          {76, 92, N, ""},
    {93, 98, N, ""},      {99, 115, N, ""},     {116, 123, A, ""},        {124, 240, A, ""},
};

constexpr CnabField kFileTrailer[] = {
    {1, 3, N, "banco"}, {4, 7, N, "=9999"}, {8, 8, N, "=9"}, {9, 17, A, ""}, {18, 23, N, "=000001"},
    {24, 29, N, "registrosArquivo"}, {30, 35, N, ""}, {36, 240, A, ""},
};

// Each bank's particularities: fields that take the place of the common ones.
struct Changes {
  std::span<const CnabField> fileHeader = {}, lotHeader = {}, p = {}, q = {}, r = {}, lotTrailer = {},
                             fileTrailer = {};
};

// Bank 001: the convênio with the collection product "0014", portfolio and
// variation; write-off by the portfolio's own register (zeros); the lot
// trailer's totals are reserved there.
constexpr CnabField k001File[] = {
    {33, 41, N, "convenio"}, {42, 45, N, "=0014"}, {46, 47, N, "carteira"}, {48, 50, N, "variacao"}, {51, 52, A, ""},
    {103, 132, A, "=BANCO DO BRASIL S.A."}};  // as the manual spells it: a name value would lose the points
constexpr CnabField k001Lot[] = {
    {34, 42, N, "convenio"}, {43, 46, N, "=0014"}, {47, 48, N, "carteira"}, {49, 51, N, "variacao"}, {52, 53, A, ""}};
constexpr CnabField k001P[] = {{224, 224, N, ""}, {225, 227, A, "=000"}};
constexpr CnabField k001LotTrailer[] = {{24, 115, N, ""}, {116, 240, A, ""}};
constexpr std::pair<std::string_view, std::string_view> k001Portfolios[] = {{"17", "7"}};

// Bank 033: its own header and lot header around the transmission code; a
// zero before the write-off days; interest dated from the due date.
constexpr CnabField k033File[] = {
    {9, 16, A, ""}, {17, 17, N, "empresaTipo"}, {18, 32, N, "empresaDocumento"}, {33, 47, N, "codigoEmpresa"},
    {48, 72, A, ""}, {152, 157, A, ""}, {167, 240, A, ""}};
constexpr CnabField k033Lot[] = {{34, 53, A, ""}, {54, 68, N, "codigoEmpresa"}, {69, 73, A, ""}, {200, 240, A, ""}};
constexpr CnabField k033P[] = {
    {18, 21, N, "agencia"},  {22, 22, N, "agenciaDv"}, {23, 31, N, "conta"}, {32, 32, N, "contaDv"},
    {33, 41, N, "conta"},    {42, 42, N, "contaDv"},   {43, 44, A, ""},      {45, 57, N, "nossoNumeroComDv"},
    {61, 61, A, ""},         {62, 62, A, ""},          {101, 104, N, ""},    {105, 105, N, "=0"},
    {224, 224, N, "baixaCodigo"}, {225, 225, N, "=0"}, {226, 227, N, "baixaDias"}, {228, 229, N, "=00"},
    {230, 240, A, ""}};
constexpr CnabField k033Q[] = {
    {210, 212, N, "=000"}, {213, 215, N, "=000"}, {216, 218, N, "=000"}, {219, 221, N, "=000"}, {222, 240, A, ""}};
constexpr CnabField k033R[] = {{42, 65, A, ""}, {180, 240, A, ""}};
constexpr CnabField k033LotTrailer[] = {{24, 240, A, ""}};
constexpr CnabField k033FileTrailer[] = {{30, 240, A, ""}};
constexpr std::pair<std::string_view, std::string_view> k033Portfolios[] = {{"101", "5"}, {"201", "6"}};

// Bank 104 (SIGCB): the beneficiary code in place of the account; an
// escritural document; the document number again as the company's
// identification; no partial payment; blanks where the generic layout has
// zeros at the ends of R and the trailers.
constexpr CnabField k104File[] = {
    {33, 52, N, ""}, {59, 64, N, "convenio"}, {65, 71, N, ""}, {72, 72, N, "=0"},
    {192, 211, A, "=REMESSA-PRODUCAO"}, {212, 215, A, ""}, {216, 240, A, ""}};
constexpr CnabField k104Lot[] = {
    {12, 13, N, "=00"}, {34, 39, N, "convenio"}, {40, 53, N, ""}, {60, 65, N, "convenio"}, {66, 72, N, ""},
    {73, 73, N, "=0"}};
constexpr CnabField k104P[] = {
    {24, 29, N, "convenio"}, {30, 40, N, ""}, {41, 57, N, "nossoNumero"},
    {60, 60, A, "=2"},  // escritural
    {62, 62, A, "=0"}, {63, 73, K, "documento"}, {74, 77, A, ""}, {106, 106, A, "=0"}, {196, 220, K, "documento"},
    {240, 240, A, "=1"}};  // no partial payment
constexpr CnabField k104R[] = {{180, 240, A, ""}};
constexpr CnabField k104LotTrailer[] = {{93, 123, A, ""}};
constexpr CnabField k104FileTrailer[] = {{30, 35, A, ""}};

// Bank 237: the company code as convênio; portfolio, number and digit in the title's identification.
constexpr CnabField k237File[] = {{33, 52, N, "codigoEmpresa"}};
constexpr CnabField k237Lot[] = {{34, 53, N, "codigoEmpresa"}};
constexpr CnabField k237P[] = {
    {38, 40, N, "carteira"}, {41, 45, N, ""}, {46, 56, N, "nossoNumero"}, {57, 57, A, "nossoNumeroDv"}};

// Bank 341: agency of four and account of five with the account's DAC last;
// the document of ten; no portfolio kind, form or interest code (zeros);
// the write-off term in a field of two.
constexpr CnabField k341File[] = {
    {33, 52, A, ""}, {53, 53, N, "=0"}, {54, 57, N, "agencia"}, {58, 58, A, ""}, {59, 65, N, ""},
    {66, 70, N, "conta"}, {71, 71, A, ""}, {72, 72, N, "contaDv"}, {172, 225, A, ""}, {226, 228, N, ""},
    {229, 240, A, ""}};
constexpr CnabField k341Lot[] = {
    {12, 13, N, ""}, {34, 53, A, ""}, {54, 54, N, "=0"}, {55, 58, N, "agencia"}, {59, 59, A, ""}, {60, 66, N, ""},
    {67, 71, N, "conta"}, {72, 72, A, ""}, {73, 73, N, "contaDv"}};
constexpr CnabField k341P[] = {
    {18, 18, N, "=0"}, {19, 22, N, "agencia"}, {23, 23, A, ""}, {24, 30, N, ""}, {31, 35, N, "conta"},
    {36, 36, A, ""}, {37, 37, N, "contaDv"}, {38, 40, N, "carteira"}, {41, 48, N, "nossoNumero"},
    {49, 49, N, "nossoNumeroDv"}, {50, 57, A, ""}, {58, 62, N, ""}, {63, 72, K, "documento"}, {73, 77, A, ""},
    {101, 105, N, ""}, {106, 106, N, ""},
    {107, 108, N, "=01"},  // duplicata mercantil
    {118, 118, N, ""}, {224, 224, N, "baixaCodigo"}, {225, 226, N, "baixaDias"}, {227, 239, N, ""}};

// Bank 748: no convênio; numeric account digits; the number of nine with its
// digit; a document of ten (the bank reads no more of its fifteen);
// duplicata mercantil por indicação; a discount code even when there is no
// discount (its value zero says so); the fine charged from the due date.
constexpr CnabField k748File[] = {{33, 52, A, ""}, {71, 71, N, "contaDv"}};
constexpr CnabField k748Lot[] = {{34, 53, A, ""}, {72, 72, N, "contaDv"}};
constexpr CnabField k748P[] = {
    {38, 46, N, "nossoNumeroComDv"}, {47, 57, A, ""}, {63, 72, K, "documento"}, {73, 77, A, ""},
    {107, 108, N, "=03"}, {142, 142, N, "=1"}};

// Bank 756: no convênio; number with its digit, instalment, modality and the
// A4 form; neither registration form nor document kind; no write-off
// instruction (the cooperative's own term stands).
constexpr CnabField k756File[] = {{33, 52, A, ""}};
constexpr CnabField k756Lot[] = {{34, 53, A, ""}};
constexpr CnabField k756P[] = {
    {38, 47, N, "nossoNumeroComDv"}, {48, 49, N, "=01"}, {50, 51, N, "=01"}, {52, 52, N, "=4"}, {53, 57, A, ""},
    {59, 59, N, "=0"}, {60, 60, A, ""}, {224, 224, N, "=0"}, {225, 227, A, ""}};

// Itaú's note 4, observation A: an instruction's segment P carries its
// control fields and occurrence (1-17), agency, account and DAC (18-37), the
// portfolio (38-40), nosso número and DAC (41-49) and the value (86-100),
// with the due date (78-85) for 06 and the protest's code and days (221-223,
// observation C and note 18) for 09; segment Q only its control fields and
// occurrence. "Os demais campos devem ser preenchidos com zeros ou brancos."
constexpr KeptRange kItauP[] = {{1, 17}, {18, 37}, {38, 49}, {86, 100}};
constexpr KeptRange kItauDueDate240[] = {{78, 85}};
constexpr KeptRange kItauProtest240[] = {{221, 223}};
constexpr MovementRanges kItauPFields[] = {{"06", kItauDueDate240}, {"09", kItauProtest240}};
constexpr KeptRange kItauQ[] = {{1, 17}};

struct Febraban240Bank {
  std::string_view bank, name, fileVersion, density, lotVersion;
  Changes changes;
  BankWords words;
  // Empty: an instruction's segments are the entry's with its movement.
  InstructionRanges instructionP = {}, instructionQ = {};
};

const std::array<Febraban240Bank, 7>& banks240() {
  static const std::array<Febraban240Bank, 7> kBanks = {{
      {"001", "BANCO DO BRASIL S.A.", "083", "00000", "042",
       {.fileHeader = k001File, .lotHeader = k001Lot, .p = k001P, .lotTrailer = k001LotTrailer},
       {.portfolioCodes = k001Portfolios}},
      {"033", "BANCO SANTANDER", "040", "00000", "030",
       {.fileHeader = k033File, .lotHeader = k033Lot, .p = k033P, .q = k033Q, .r = k033R,
        .lotTrailer = k033LotTrailer, .fileTrailer = k033FileTrailer},
       {.interestDateIsDueDate = true, .portfolioCodes = k033Portfolios}},
      {"104", "CAIXA ECONOMICA FEDERAL", "101", "00000", "060",
       {.fileHeader = k104File, .lotHeader = k104Lot, .p = k104P, .r = k104R, .lotTrailer = k104LotTrailer,
        .fileTrailer = k104FileTrailer},
       {}},
      {"237", "BRADESCO", "084", "06250", "042", {.fileHeader = k237File, .lotHeader = k237Lot, .p = k237P}, {}},
      {"341", "BANCO ITAU SA", "040", "00000", "030", {.fileHeader = k341File, .lotHeader = k341Lot, .p = k341P}, {},
       {kItauP, kItauPFields}, {kItauQ}},
      {"748", "SICREDI", "081", "01600", "040", {.fileHeader = k748File, .lotHeader = k748Lot, .p = k748P},
       {.fineDateIsDueDate = true}},
      {"756", "SICOOB", "081", "00000", "040", {.fileHeader = k756File, .lotHeader = k756Lot, .p = k756P},
       {.noInterestCode = "0"}},
  }};
  return kBanks;
}

const Febraban240Bank* bank240Of(std::string_view bank) {
  for (const Febraban240Bank& b : banks240())
    if (b.bank == bank) return &b;
  return nullptr;
}

struct Tables {
  std::vector<CnabField> fileHeader, lotHeader, p, q, r, lotTrailer, fileTrailer;
};

Tables tablesOf(const Febraban240Bank& b) {
  const Changes& c = b.changes;
  return {withChanges(kFileHeader, c.fileHeader), withChanges(kLotHeader, c.lotHeader),
          withChanges(kSegmentP, c.p),            withChanges(kSegmentQ, c.q),
          withChanges(kSegmentR, c.r),            withChanges(kLotTrailer, c.lotTrailer),
          withChanges(kFileTrailer, c.fileTrailer)};
}

}  // namespace

bool febraban240Offered(std::string_view bank) { return bank240Of(bank) != nullptr; }

RemittanceFile writeFebraban240(const RemittanceAccount& account, const RemittanceHeader& header,
                                const std::vector<RemittanceTitle>& titles) {
  const Febraban240Bank& b = *bank240Of(account.bank);
  Tables t = tablesOf(b);
  if (header.movement != kEntryMovement) {
    t.p = instructionFields(t.p, b.instructionP, header.movement);
    t.q = instructionFields(t.q, b.instructionQ, header.movement);
  }
  RemittanceFile out;
  CnabValues file = fileValues(account, header);
  file.insert({{"bancoNome", std::string(b.name)},
               {"versaoArquivo", std::string(b.fileVersion)},
               {"densidade", std::string(b.density)},
               {"versaoLote", std::string(b.lotVersion)}});
  const CnabRecord head = layOut(t.fileHeader, file, kRecord240);
  const CnabRecord lot = layOut(t.lotHeader, file, kRecord240);
  if (!head.refusal.empty() || !lot.refusal.empty()) {
    out.refusal = head.refusal.empty() ? lot.refusal : head.refusal;
    return out;
  }
  std::string details;
  int inLot = 0;
  Decimal total;
  for (const RemittanceTitle& title : titles) {
    CnabValues values = titleValues(kFebraban240, account, title, b.words, widthOf(t.p, "documento"));
    values.insert(file.begin(), file.end());
    std::string records, refusal;
    int n = inLot;
    // R is optional and registers the fine with the entry; several banks know
    // no "no fine" code. An instruction leaves the fine as the bank holds it.
    const bool withR = title.finePercent > Decimal() && header.movement == kEntryMovement;
    for (const std::vector<CnabField>* segment : {&t.p, &t.q, &t.r}) {
      if (segment == &t.r && !withR) continue;
      values["numeroRegistro"] = std::to_string(++n);
      const CnabRecord r = layOut(*segment, values, kRecord240);
      if (refusal.empty()) refusal = r.refusal;
      records += r.text + "\r\n";
    }
    if (!refusal.empty()) {
      out.refusals.push_back("Título " + std::to_string(title.codigo) + " não foi gravado: " + refusal);
      continue;
    }
    details += records;
    inLot = n;
    total += title.valor;
    out.written.push_back(title.codigo);
  }
  CnabValues closing = file;
  closing["registrosLote"] = std::to_string(inLot + 2);
  closing["titulos"] = std::to_string(out.written.size());
  closing["valorTotal"] = cents(total);
  closing["registrosArquivo"] = std::to_string(inLot + 4);
  const CnabRecord lotEnd = layOut(t.lotTrailer, closing, kRecord240);
  if (!lotEnd.refusal.empty()) {
    out = RemittanceFile{};
    out.refusal = lotEnd.refusal;
    return out;
  }
  out.bytes = head.text + "\r\n" + lot.text + "\r\n" + details + lotEnd.text + "\r\n" +
              layOut(t.fileTrailer, closing, kRecord240).text + "\r\n";
  return out;
}

}  // namespace lumenar::finance::slips
