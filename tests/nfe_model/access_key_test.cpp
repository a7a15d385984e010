/*
 * Pins down how NF-e access keys are built, checked and taken apart, in the current layout and the
 * older one. The table of known keys feeds most of the tests: they are built from their parts,
 * validated, altered, decoded, and assembled again through the older entry point. The refusal
 * tests start from the first of those rows, spoil one or two parts and compare the whole message,
 * so wording and spacing count. The modulo 11 digit that closes a key is also tested alone.
 */
#include "nfe_model/access_key.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nfe_model/exceptions.h"
#include "tests/nfe_model/nfe_test.h"

namespace lumenar::nfe {
namespace {

using test::failure;

class AccessKey : public ::testing::Test {
 protected:
  void SetUp() override { test::useFreshDataRoot(); }
};

struct KeyCase {
  const char* date;
  const char* cUF;
  const char* document;
  const char* mod;
  const char* serie;
  const char* nNF;
  const char* tpEmis;
  const char* cNF;
  const char* key;
};

// A key is state (2), year and month (4), document (14), model (2), series (3), number (9),
// emission type (1), code (8) and check digit (1). Short parts are padded with zeros on the left:
// the second row's 11-digit CPF becomes 00012345678909 and its empty series 000. The last two rows
// have weighted sums of 331 and 341, remainders 1 and 0 modulo 11, and both must give the digit 0.
const std::vector<KeyCase> kKeys = {
    {"2024-03-15", "35", "11222333000181", "55", "1", "123", "1", "12345678",
     "35240311222333000181550010000001231123456788"},
    {"2023-12-01T08:00:00-03:00", "43", "12345678909", "55", "", "1", "9", "1",
     "43231200012345678909550000000000019000000017"},
    {"2025-01-31", "31", "99999999000191", "65", "999", "999999999", "1", "99999999",
     "31250199999999000191659999999999991999999994"},
    {"2024-03-15", "35", "11222333000181", "55", "1", "124", "1", "4", "35240311222333000181550010000001241000000040"},
    {"2024-03-15", "35", "11222333000181", "55", "1", "124", "1", "9", "35240311222333000181550010000001241000000090"},
};

std::string gerar(const KeyCase& c) {
  return GerarChaveNFe(c.date, c.cUF, c.document, c.mod, c.serie, c.nNF, c.tpEmis, c.cNF);
}

TEST_F(AccessKey, BuildsTheOfficialKeysAndValidatesThemUnderEveryManualFrom40) {
  for (const KeyCase& c : kKeys) {
    EXPECT_EQ(gerar(c), c.key) << c.key;
    for (TVersaoManual v : {TVersaoManual::vm40, TVersaoManual::vm50, TVersaoManual::vm50a, TVersaoManual::vm60}) {
      EXPECT_TRUE(ValidarChaveNFe(c.key, v)) << c.key;
      std::string changed = c.key;
      // Changing only the check digit, with 9 wrapping to 0, keeps the key at 44 digits.
      // Validation must then answer false instead of throwing, as it does for a wrong length.
      changed.back() = changed.back() == '9' ? '0' : static_cast<char>(changed.back() + 1);
      EXPECT_FALSE(ValidarChaveNFe(changed, v)) << changed;
    }
  }
  // Only year and month enter the key, so a date with time and offset gives the same result as the
  // plain date.
  KeyCase withTime = kKeys[0];
  withTime.date = "2024-03-15T23:59:59-03:00";
  EXPECT_EQ(gerar(withTime), kKeys[0].key);
}

TEST_F(AccessKey, DecodesByManualLayout) {
  const TqelDecodeChaveNFe v40 = DecodificarChaveNFe(kKeys[0].key, TVersaoManual::vm40);
  EXPECT_EQ(v40.cUF, "35");
  EXPECT_EQ(v40.AAMM, "2403");
  EXPECT_EQ(v40.CNPJ, "11222333000181");
  EXPECT_EQ(v40.mod, "55");
  EXPECT_EQ(v40.serie, "001");
  EXPECT_EQ(v40.nNF, "000000123");
  EXPECT_EQ(v40.tpEmis, "1");
  EXPECT_EQ(v40.cNF, "12345678");
  EXPECT_EQ(v40.cDV, "8");
  // The same 44 digits are split differently: the older layout has no emission type, so its 1
  // becomes the first digit of a nine-digit code.
  const TqelDecodeChaveNFe v30 = DecodificarChaveNFe(kKeys[0].key, TVersaoManual::vm30);
  EXPECT_EQ(v30.tpEmis, "");
  EXPECT_EQ(v30.cNF, "112345678");
  EXPECT_EQ(AnoMesChaveParaData("2403"), "2024-03-01");
  // The cast makes a version outside the layouts the decoder accepts, which must throw rather than
  // fall back to one of them.
  EXPECT_THROW(DecodificarChaveNFe(kKeys[0].key, static_cast<TVersaoManual>(6)), EqelChaveNFeException);
}

TEST_F(AccessKey, OlderLayoutKeysCarryANineDigitCode) {
  // The nine-digit code is the emission type 1 followed by 12345678, which is why both builders
  // arrive at the same key.
  const std::string key = MontarChaveNFeManual3("2024-03-15", "35", "11222333000181", "55", "1", "123", "112345678");
  EXPECT_EQ(key, kKeys[0].key);
  EXPECT_TRUE(ValidarChaveNFe(key, TVersaoManual::vm30));
  EXPECT_TRUE(ValidarChaveNFe(key, TVersaoManual::vm202a));
  EXPECT_EQ(MontarChaveNFeManual3("2023-12-01", "43", "00012345678909", "55", "", "1", "900000001"), kKeys[1].key);
}

TEST_F(AccessKey, RefusesAKeyNotOf44Digits) {
  const std::string short43 = std::string(kKeys[0].key).substr(0, 43);
  EXPECT_EQ(failure<EqelCheckParams>([&] { ValidarChaveNFe(short43, TVersaoManual::vm40); }),
            "A Chave da NFe " + short43 + " deve possuir exatamente 44 dígitos.");
}

// The key is dropped; only the message of an EqelNFeCheckParams matters here.
std::string refusal(const KeyCase& c) {
  return failure<EqelNFeCheckParams>([&] { gerar(c); });
}

TEST_F(AccessKey, RefusalsNameTheirReasonInOrder) {
  const std::string prefix = "Falha ao montar chave da NFe - Motivo: ";
  const KeyCase ok = kKeys[0];
  struct Refusal {
    KeyCase input;
    std::string message;
  };
  // Copies the valid input before changing it, so no case inherits the fault of another.
  auto with = [&](auto change) {
    KeyCase c = ok;
    change(c);
    return c;
  };
  const std::vector<Refusal> cases = {
      {with([](KeyCase& c) { c.cNF = "123456789"; }),
       "O Código da nota(cNF) \"123456789\", excede o máximo de 8 dígitos (Manual 4.01)"},
      {with([](KeyCase& c) { c.serie = "1000"; }), "A série não pode ser maior que 999"},
      {with([](KeyCase& c) {
         // Two faults at once fix the order of the checks: the emission type must be reported
         // before the date.
         c.tpEmis = "12";
         c.date = "15/03/2024x";
       }),
       "O valor do tipo de emissão(tpEmis) \"12\" é inesperado."},
      {with([](KeyCase& c) { c.date = "2024-03-15T23:59:59"; }),
       "2024-03-15T23:59:59 Data de Emissão no Formato inválido.Utilizar YYYY-MM-DD para NF-e 2.0 ou "
       "YYYY-MM-DDTHH:mm:ssTZD para NF-e 3.10 e 4.00"},
      {with([](KeyCase& c) { c.nNF = ""; }),
       "Os Campos: Código da UF Emitente = 35 \rCNPJ/CPF do Emitente = 11222333000181 \rCódigo do Modelo do "
       "Documento Fiscal = 55 \rNúmero da Nota Fiscal = \rTipo de Emissão = 1\rCódigo (controle do sistema) Nota "
       "Fiscal = 12345678\rsão campos obrigatórios para o cálculo do dígito verificador."},
      {with([](KeyCase& c) { c.cUF = "3a"; }), "O Código da UF Emitente \"3a\" deve ser um número Inteiro."},
      {with([](KeyCase& c) { c.cNF = "+123"; }),
       "O Código (controle do sistema) Nota Fiscal \"+123\" deve ser um número Inteiro."},
      {with([](KeyCase& c) { c.cNF = "$1A"; }),
       "O Código (controle do sistema) Nota Fiscal \"$1A\" deve ser um número Inteiro."},
      {with([](KeyCase& c) { c.nNF = " 12"; }), "O Número da Nota Fiscal \" 12\" deve ser um número Inteiro."},
      {with([](KeyCase& c) { c.cUF = "355"; }), "O Código da UF Emitente \"355\" deve ter no máximo 2 dígitos."},
      {with([](KeyCase& c) { c.mod = "5"; }), "O Código do Modelo do Documento Fiscal \"5\" deve ter 2 dígitos."},
      {with([](KeyCase& c) { c.document = "112223330001"; }),
       "O CNPJ/CPF do Emitente \"112223330001\" deve ter 14 dígitos (CNPJ) ou 11 dígitos (CPF)."},
      {with([](KeyCase& c) { c.nNF = "1000000000"; }),
       "O Número da Nota Fiscal \"1000000000\" deve ter no máximo 9 dígitos."},
  };
  // Numeric parts accept digits only, so a sign, a leading $ or a blank is refused. Lengths differ
  // by part: the state may be shorter than two digits, but the model must have exactly two.
  for (const Refusal& r : cases) EXPECT_EQ(refusal(r.input), prefix + r.message);
  EXPECT_EQ(refusal(with([](KeyCase& c) { c.date = "2024-0a-15"; })),
            prefix +
                "2024-0a-15 Data de Emissão no Formato inválido.Utilizar YYYY-MM-DD para NF-e 2.0 ou "
                "YYYY-MM-DDTHH:mm:ssTZD para NF-e 3.10 e 4.00");
}

// These messages come without the prefix used by the current builder, and their spacing differs
// too. A punctuated CNPJ even raises another exception type, so the two sets of texts can't be
// merged.
TEST_F(AccessKey, OlderLayoutRefusalsKeepTheirOwnTexts) {
  EXPECT_EQ(failure<EqelNFeCheckParams>([] {
              MontarChaveNFeManual3("2024-03-15T23:59:59", "35", "11222333000181", "55", "1", "123", "112345678");
            }),
            "2024-03-15T23:59:59 Data de Emissão no Formato inválido. Utilizar YYYY-MM-DD para NF-e 2.0 ou "
            "YYYY-MM-DDTHH:mm:ssTZD para NF-e 3.10 e 4.00");
  EXPECT_EQ(failure<EqelNFeCheckParams>(
                [] { MontarChaveNFeManual3("2024-03-15", "35", "11222333000181", "55", "1", "123", ""); }),
            "Os Campos: Código da UF Emitente =  35\rCNPJ/CPF do Emitente = 11222333000181 \rCódigo do Modelo do "
            "Documento Fiscal = 55 \rNúmero da Nota Fiscal = 123\rCódigo (controle do sistema) Nota Fiscal = "
            "\rsão campos obrigatórios para o cálculo do dígito verificador.");
  EXPECT_EQ(failure<EqelNFeCheckTXT>(
                [] { MontarChaveNFeManual3("2024-03-15", "35", "11.222.333/0001-81", "55", "1", "123", "112345678"); }),
            "O campo CNPJ/CPF: 11.222.333/0001-81 deve ser um número Inteiro");
}

TEST_F(AccessKey, CheckDigitOfAnyWeightRange) {
  // Weights run from 2 to 9 starting at the right and then repeat. The sum is 476, which leaves 3
  // modulo 11, so the digit is 11 - 3 = 8; the last argument set to true asks for the remainder
  // itself.
  EXPECT_EQ(CalcularDigitoModulo11("3524031122233300018155001000000123112345678", 9, false), "8");
  EXPECT_EQ(CalcularDigitoModulo11("3524031122233300018155001000000123112345678", 9, true), "3");
  // With a limit of 11 the nine digits take weights 2 to 10 without repeating: the sum is 162, the
  // remainder 8 and the digit 3. A limit of 9 would restart at 2 on the last digit and give 0.
  EXPECT_EQ(CalcularDigitoModulo11("111444777", 11, false), "3");
  EXPECT_EQ(CalcularDigitoModulo11("", 9, false), "0");
  EXPECT_THROW(CalcularDigitoModulo11("12a4", 9, false), EqelChaveNFeException);
}

TEST_F(AccessKey, ContingencyDataCode) {
  // The value 123456 is padded to 14 digits, while the other parts are joined as they are. The
  // final 6 is the modulo 11 digit: the sum is 324, the remainder 5.
  EXPECT_EQ(MontarCodigoDadosNFe("35", "2", "11222333000181", "123456", "1", "2", "15"),
            "352112223330001810000000012345612156");
  EXPECT_EQ(
      failure<EqelNFeCheckTXT>([] { MontarCodigoDadosNFe("35", "2", "11222333/0001-81", "123456", "1", "2", "15"); }),
      "O campo CNPJ: 11222333/0001-81 deve ser um número Inteiro");
}

}  // namespace
}  // namespace lumenar::nfe
