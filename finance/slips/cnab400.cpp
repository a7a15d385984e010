#include "finance/slips/cnab400.h"

#include <array>

#include "finance/slips/remittance_movements.h"
#include "finance/slips/remittance_values.h"

namespace lumenar::finance::slips {
namespace {

using namespace kinds;

constexpr int kRecord400 = 400;

// Bank 237, "Cobrança Bradesco - Manual Operacional para Troca de Arquivos",
// header label, transaction record type 1 and trailer.
constexpr CnabField kBradescoHeader[] = {
    {1, 1, N, "=0"},           {2, 2, N, "=1"},          {3, 9, A, "=REMESSA"},     {10, 11, N, "=01"},
    {12, 26, A, "=COBRANCA"},  {27, 46, N, "codigoEmpresa"}, {47, 76, A, "empresaNome"}, {77, 79, N, "=237"},
    {80, 94, A, "=BRADESCO"},  {95, 100, N, "data6"},    {101, 108, A, ""},         {109, 110, A, "=MX"},
    {111, 117, N, "sequencia"}, {118, 394, A, ""},       {395, 400, N, "registro"},
};

constexpr CnabField kBradescoDetail[] = {
    {1, 1, N, "=1"},
    // Automatic debit from the payer's account: not used, all zeros.
    {2, 6, N, ""}, {7, 7, N, ""}, {8, 12, N, ""}, {13, 19, N, ""}, {20, 20, N, ""},
    // The beneficiary: zero, portfolio, agency without its digit, account and its digit.
    {21, 21, N, "=0"}, {22, 24, N, "carteira"}, {25, 29, N, "agencia"}, {30, 36, N, "conta"}, {37, 37, N, "contaDv"},
    {38, 62, K, "usoEmpresa"},
    {63, 65, N, ""},
    {66, 66, N, "multaIndicador"}, {67, 70, N, "multaPercentual"},
    {71, 81, N, "nossoNumero"}, {82, 82, A, "nossoNumeroDv"},
    {83, 92, N, ""},
    {93, 93, N, "emissaoBoleto"},  // 2: the shop issues the slip, the bank registers it; 1: the bank issues
    {94, 94, A, "=N"},
    {95, 104, A, ""}, {105, 105, A, ""}, {106, 106, N, "=2"}, {107, 108, A, ""},
    {109, 110, N, "movimento"},
    {111, 120, K, "documento"},
    {121, 126, N, "vencimento6"}, {127, 139, N, "valor"},
    {140, 142, N, ""}, {143, 147, N, ""},
    {148, 149, N, "=01"}, {150, 150, A, "=N"},
    {151, 156, N, "emissao6"},
    {157, 158, N, "instrucao1"}, {159, 160, N, "protestoDias"},  // the protest days, zeros without
    {161, 173, N, "juros"},
    {174, 179, N, ""}, {180, 192, N, ""}, {193, 205, N, ""}, {206, 218, N, ""},
    {219, 220, N, "sacadoTipo2"}, {221, 234, N, "sacadoDocumento"},
    {235, 274, A, "sacadoNome"}, {275, 314, A, "sacadoEnderecoBairro"},
    {315, 326, A, ""}, {327, 331, N, "sacadoCep5"}, {332, 334, N, "sacadoCepSufixo"},
    {335, 394, A, ""}, {395, 400, N, "registro"},
};

constexpr CnabField kTrailer[] = {{1, 1, N, "=9"}, {2, 394, A, ""}, {395, 400, N, "registro"}};

// Bank 341, "Cobrança Bancária - Intercâmbio Eletrônico de Arquivos" (CNAB 400):
// header, detail record type 1 and the fine record type 2.
constexpr CnabField kItauHeader[] = {
    {1, 1, N, "=0"},          {2, 2, N, "=1"},        {3, 9, A, "=REMESSA"},      {10, 11, N, "=01"},
    {12, 26, A, "=COBRANCA"}, {27, 30, N, "agencia"}, {31, 32, N, "=00"},         {33, 37, N, "conta"},
    {38, 38, N, "contaDv"},   {39, 46, A, ""},        {47, 76, A, "empresaNome"}, {77, 79, N, "=341"},
    {80, 94, A, "=BANCO ITAU SA"}, {95, 100, N, "data6"}, {101, 394, A, ""},   {395, 400, N, "registro"},
};

constexpr CnabField kItauDetail[] = {
    {1, 1, N, "=1"},
    {2, 3, N, "empresaTipo2"}, {4, 17, N, "empresaDocumento"},
    {18, 21, N, "agencia"}, {22, 23, N, "=00"}, {24, 28, N, "conta"}, {29, 29, N, "contaDv"},
    {30, 33, A, ""}, {34, 37, N, "=0000"},
    {38, 62, K, "usoEmpresa"},
    {63, 70, N, "nossoNumero"},
    {71, 83, N, ""},
    {84, 86, N, "carteira"}, {87, 107, A, ""}, {108, 108, A, "=I"},
    {109, 110, N, "movimento"},
    {111, 120, K, "documento"},
    {121, 126, N, "vencimento6"}, {127, 139, N, "valor"},
    {140, 142, N, "=341"}, {143, 147, N, ""},
    {148, 149, A, "=01"}, {150, 150, A, "aceite"},  // the kind, X(02): duplicata mercantil
    {151, 156, N, "emissao6"},
    {157, 158, A, "instrucao1"}, {159, 160, A, ""},  // the protest days go in 392-393
    {161, 173, N, "juros"},
    {174, 179, N, ""}, {180, 192, N, ""}, {193, 205, N, ""}, {206, 218, N, ""},
    {219, 220, N, "sacadoTipo2"}, {221, 234, N, "sacadoDocumento"},
    {235, 264, A, "sacadoNome"}, {265, 274, A, ""},
    {275, 314, A, "sacadoEndereco"}, {315, 326, A, "sacadoBairro"}, {327, 334, N, "sacadoCep"},
    {335, 349, A, "sacadoCidade"}, {350, 351, A, "sacadoUf"},
    {352, 381, A, ""}, {382, 385, A, ""},
    {386, 391, N, ""}, {392, 393, N, "protestoDias"}, {394, 394, A, ""},
    {395, 400, N, "registro"},
};

constexpr CnabField kItauFine[] = {
    {1, 1, N, "=2"}, {2, 2, A, "multaCodigo"}, {3, 10, N, "multaData8"}, {11, 23, N, "multaPercentual"},
    {24, 394, A, ""}, {395, 400, N, "registro"},
};

// Itaú's note 6, observation A: an instruction's record carries the record
// type, agency, account and DAC (18-29), nosso número (63-70), portfolio
// number (84-86) and code (108), the occurrence (109-110), the value (127-139)
// and its sequence, and the field of the table for the instruction: the due
// date (121-126) for 06, the protest's days (392-393, observation C) for 09;
// "os demais campos devem ser preenchidos com zeros ou brancos".
constexpr KeptRange kItauInstruction[] = {{1, 1}, {18, 29}, {63, 70}, {84, 86}, {108, 110}, {127, 139}, {395, 400}};
constexpr KeptRange kItauDueDate[] = {{121, 126}};
constexpr KeptRange kItauProtest[] = {{392, 393}};
constexpr MovementRanges kItauInstructionFields[] = {{"06", kItauDueDate}, {"09", kItauProtest}};

struct Cnab400Bank {
  std::string_view bank;
  std::span<const CnabField> header, detail, fine;  // fine: empty when the detail carries it
  BankWords words;
  std::string_view endOfFile;  // after the trailer's CR LF: Bradesco's end-of-file mark 1A
  InstructionRanges instruction = {};  // empty: an instruction's record is the entry's with its movement
};

const std::array<Cnab400Bank, 2>& banks400() {
  static const std::array<Cnab400Bank, 2> kBanks = {{
      {"237", kBradescoHeader, kBradescoDetail, {}, {}, "\x1a"},
      {"341", kItauHeader, kItauDetail, kItauFine, {}, "", {kItauInstruction, kItauInstructionFields}},
  }};
  return kBanks;
}

const Cnab400Bank* bank400Of(std::string_view bank) {
  for (const Cnab400Bank& b : banks400())
    if (b.bank == bank) return &b;
  return nullptr;
}

}  // namespace

bool cnab400Offered(std::string_view bank) { return bank400Of(bank) != nullptr; }

RemittanceFile writeCnab400(const RemittanceAccount& account, const RemittanceHeader& header,
                            const std::vector<RemittanceTitle>& titles) {
  const Cnab400Bank& b = *bank400Of(account.bank);
  RemittanceFile out;
  const auto record = [](std::span<const CnabField> table, CnabValues values, int number) {
    values["registro"] = std::to_string(number);
    return layOut(table, values, kRecord400);
  };
  const CnabValues file = fileValues(account, header);
  const std::vector<CnabField> detailFields =
      header.movement == kEntryMovement ? std::vector<CnabField>(b.detail.begin(), b.detail.end())
                                        : instructionFields(b.detail, b.instruction, header.movement);
  const CnabRecord head = record(b.header, file, 1);
  if (!head.refusal.empty()) {
    out.refusal = head.refusal;
    return out;
  }
  out.bytes += head.text + "\r\n";
  int last = 1;
  for (const RemittanceTitle& t : titles) {
    CnabValues values = titleValues(kCnab400, account, t, b.words, widthOf(b.detail, "documento"));
    values.insert(file.begin(), file.end());
    const CnabRecord detail = record(detailFields, values, last + 1);
    // The fine's record registers it with the entry; an instruction leaves it as the bank holds it.
    const bool withFine = !b.fine.empty() && t.finePercent > Decimal() && header.movement == kEntryMovement;
    const CnabRecord fine = withFine ? record(b.fine, values, last + 2) : CnabRecord{};
    const std::string& refusal = detail.refusal.empty() ? fine.refusal : detail.refusal;
    if (!refusal.empty()) {
      out.refusals.push_back("Título " + std::to_string(t.codigo) + " não foi gravado: " + refusal);
      continue;
    }
    out.bytes += detail.text + "\r\n";
    if (withFine) out.bytes += fine.text + "\r\n";
    last += withFine ? 2 : 1;
    out.written.push_back(t.codigo);
  }
  out.bytes += record(kTrailer, {}, last + 1).text + "\r\n" + std::string(b.endOfFile);
  return out;
}

}  // namespace lumenar::finance::slips
