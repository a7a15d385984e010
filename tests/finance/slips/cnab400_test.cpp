// The CNAB 400 remittance writer against reviewed golden files (byte for
// byte) and against the layout's own position table: every record 400 ASCII
// bytes and CR LF, each field where the layout puts it, numbers that do not
// fit refused instead of shifting the record.
#include <gtest/gtest.h>


#include "finance/slips/cnab400.h"
#include "tests/finance/slips/cnab400_layout.h"
#include "tests/support/reference_file.h"

namespace lumenar::finance::test {
namespace {

using slips::Cnab400Header;
using slips::Cnab400Title;

void expectGolden(const std::string& bytes, const std::string& name) {
  lumenar::test::expectMatchesReference(bytes, std::string(CNAB_TEST_DATA) + "/" + name, "cnab400/" + name);
}

Cnab400Header header(std::int64_t remittance = 42) {
  return {"4711", "Comércio São João & Filhos Ltda.", "237", "Banco Bradesco S.A.", makeDate(2026, 3, 5), remittance};
}

Cnab400Title title(std::int64_t codigo, const char* valor, const char* cpf, const char* nossoNumero) {
  Cnab400Title t;
  t.codigo = codigo;
  t.portfolio = "09";
  t.agency = "1234-5";
  t.account = "0012345-6";
  t.nossoNumero = nossoNumero;
  t.portfolioCounter = true;
  t.document = 1203;
  t.vencto = makeDate(2026, 4, 10);
  t.emissao = makeDate(2026, 3, 1);
  t.valor = *Decimal::parse(valor);
  t.cpf = cpf;
  t.nome = "José da Conceição";
  t.endereco = "Rua Açaí, 45";
  t.cep = "13000-123";
  return t;
}

TEST(Cnab400, AnEmptyListIsAHeaderAndATrailerNumberedTwo) {
  const slips::Cnab400File f = slips::cnab400File(header(), {});
  expectGolden(f.bytes, "empty.REM");
  CnabRecords r = readCnab400(f.bytes);
  EXPECT_EQ(r.problem, "");
  ASSERT_EQ(r.records.size(), 2u);
  Fields h = r.records[0];
  EXPECT_EQ(h["cabecalho"], "01REMESSA01COBRANCA       ");
  EXPECT_EQ(h["codigo_empresa"], "00000000000000004711");
  EXPECT_EQ(h["nome_empresa"], "Comercio Sao Joao e Filhos Ltd");
  EXPECT_EQ(h["numero_banco"], "237");
  EXPECT_EQ(h["nome_banco"], "Banco Bradesco ");
  EXPECT_EQ(h["data_gravacao"], "050326");
  EXPECT_EQ(h["sistema"], "MX");
  EXPECT_EQ(h["numero_remessa"], "0000042");
  EXPECT_EQ(h["brancos1"] + h["brancos2"], std::string(285, ' '));
  EXPECT_EQ(h["sequencia"], "000001");
  EXPECT_EQ(r.records[1]["registro"], "9");
  EXPECT_EQ(r.records[1]["brancos"], std::string(393, ' '));
  EXPECT_EQ(r.records[1]["sequencia"], "000002");
  EXPECT_EQ(f.bytes.substr(0, 3), "01R");  // no byte-order mark
}

TEST(Cnab400, ThreeTitlesAreRecordsOneToFiveWithEachFieldInItsPlace) {
  Cnab400Title a = title(57, "5.50", "123.456.789-09", "123");
  Cnab400Title b = title(58, "300.00", "12.345.678/0001-95", "00000100");
  b.interestPerMonth = Decimal::fromInt(3);
  Cnab400Title c = title(59, "1234.56", "", "7");
  c.document = 0;
  c.nome = "";
  c.cep = "";
  const slips::Cnab400File f = slips::cnab400File(header(), {a, b, c});
  expectGolden(f.bytes, "three.REM");
  EXPECT_TRUE(f.refusals.empty());
  CnabRecords r = readCnab400(f.bytes);
  EXPECT_EQ(r.problem, "");
  ASSERT_EQ(r.records.size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(r.records[i]["sequencia"], "00000" + std::to_string(i + 1));
  Fields d = r.records[1];
  EXPECT_EQ(d["debito_automatico"], "100000 0000000000000");
  EXPECT_EQ(d["zero"], "0");
  EXPECT_EQ(d["carteira"], "09 ");
  EXPECT_EQ(d["agencia"], "12345");
  EXPECT_EQ(d["conta"], "00123456");
  EXPECT_EQ(d["controle_participante"], "57" + std::string(23, ' '));
  EXPECT_EQ(d["multa"], "00000000");
  EXPECT_EQ(d["nosso_numero"], "00000000123");
  // Modulo 11, weights 2..7 from the right over "09" + "00000000123": 79 % 11 = 2, 11 - 2 = 9.
  EXPECT_EQ(d["digito_nosso_numero"], "9");
  EXPECT_EQ(d["desconto_dia"], "0000000000");
  EXPECT_EQ(d["emissao_boleto"], "2");
  EXPECT_EQ(d["debito"], "S");
  EXPECT_EQ(d["aviso"], "1");
  EXPECT_EQ(d["ocorrencia"], "01");
  EXPECT_EQ(d["numero_documento"], "0000001203");
  EXPECT_EQ(d["vencimento"], "100426");
  EXPECT_EQ(d["valor"], "0000000000550");
  EXPECT_EQ(d["banco_agencia_cobranca"], "00000000");
  EXPECT_EQ(d["especie"], "01");
  EXPECT_EQ(d["aceite"], "A");
  EXPECT_EQ(d["emissao"], "010326");
  EXPECT_EQ(d["instrucoes"], "0605");
  EXPECT_EQ(d["juros_dia"], "0000000000000");
  EXPECT_EQ(d["data_desconto"], "100426");
  EXPECT_EQ(d["desconto_iof_abatimento"], std::string(39, '0'));
  EXPECT_EQ(d["tipo_inscricao"], "01");
  EXPECT_EQ(d["inscricao"], "   12345678909");
  EXPECT_EQ(d["nome_pagador"], "Jose da Conceicao" + std::string(23, ' '));
  EXPECT_EQ(d["endereco_pagador"], "Rua Acai, 45" + std::string(28, ' '));
  EXPECT_EQ(d["mensagem1"], std::string(12, ' '));
  EXPECT_EQ(d["cep"], "13000123");
  EXPECT_EQ(d["mensagem2"], std::string(60, ' '));

  Fields e = r.records[2];
  EXPECT_EQ(e["valor"], "0000000030000");
  EXPECT_EQ(e["juros_dia"], "0000000000030");  // 3 % a month of 300,00: 0,30 a day
  EXPECT_EQ(e["tipo_inscricao"], "02");
  EXPECT_EQ(e["inscricao"], "12345678000195");
  EXPECT_EQ(e["nosso_numero"], "00000000100");

  Fields g = r.records[3];
  EXPECT_EQ(g["numero_documento"], "0000000000");
  EXPECT_EQ(g["valor"], "0000000123456");
  EXPECT_EQ(g["inscricao"], std::string(14, ' '));
  EXPECT_EQ(g["nome_pagador"], std::string(40, ' '));
  EXPECT_EQ(g["cep"], "00000000");
}

TEST(Cnab400, TheRemittanceNumberWrapsToOneAfterSevenNines) {
  EXPECT_EQ(slips::nextRemittance(0), 1);
  EXPECT_EQ(slips::nextRemittance(41), 42);
  EXPECT_EQ(slips::nextRemittance(9999998), 9999999);
  EXPECT_EQ(slips::nextRemittance(9999999), 1);
  const CnabRecords r = readCnab400(slips::cnab400File(header(slips::nextRemittance(9999999)), {}).bytes);
  EXPECT_EQ(r.records.at(0).at("numero_remessa"), "0000001");
}

TEST(Cnab400, ANumberWiderThanItsFieldLeavesTheTitleOutWithItsReason) {
  struct Case {
    const char* what;
    Cnab400Title t;
    const char* reason;
  };
  Cnab400Title invoice = title(60, "10.00", "", "5");
  invoice.document = 12345678901;
  Cnab400Title big = title(61, "100000000000.00", "", "5");
  Cnab400Title cep = title(62, "10.00", "", "5");
  cep.cep = "130001234";
  Cnab400Title cpf = title(63, "10.00", "123456789012345", "5");
  const Case cases[] = {
      {"invoice", invoice, "Título 60 não foi gravado: Número do documento 12345678901 tem mais de 10 dígitos"},
      {"value", big, "Título 61 não foi gravado: Valor em centavos 10000000000000 tem mais de 13 dígitos"},
      {"postal code", cep, "Título 62 não foi gravado: CEP 130001234 tem mais de 8 dígitos"},
      {"document", cpf, "Título 63 não foi gravado: CPF/CNPJ 123456789012345 tem mais de 14 dígitos"},
      {"no number", title(64, "10.00", "", ""), "Título 64 não foi gravado: sem nosso número"},
      {"long number", title(65, "10.00", "", "123456789012"),
       "Título 65 não foi gravado: Nosso número 123456789012 tem mais de 11 dígitos"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const slips::Cnab400File f = slips::cnab400File(header(), {c.t, title(70, "1.00", "", "9")});
    ASSERT_EQ(f.refusals.size(), 1u);
    EXPECT_EQ(f.refusals[0], c.reason);
    EXPECT_EQ(f.written, std::vector<std::int64_t>{70});
    CnabRecords r = readCnab400(f.bytes);
    EXPECT_EQ(r.problem, "");
    ASSERT_EQ(r.records.size(), 3u);
    EXPECT_EQ(r.records[1]["sequencia"], "000002");
    EXPECT_EQ(r.records[2]["sequencia"], "000003");
  }
}

}  // namespace
}  // namespace lumenar::finance::test
