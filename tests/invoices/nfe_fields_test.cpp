// The NF-e's fields case by case: each row changes one thing of an invoice
// the desk prepared and computed (product 900 of 100,00 under CST 00, 901 of
// 20,00) and reads one field; every document is still signed and valid.
#include <functional>

#include "invoices/state_clock.h"
#include "tests/invoices/nfe_fixture.h"

namespace lumenar::invoices::test {
namespace {

class NfeFieldsTest : public NfeTest {
 protected:
  void SetUp() override {
    NfeTest::SetUp();
    exec("update itenspedido set qtde=10, unitario=10, total=100 where pedido=500 and produto=900");
    conexao.IB_TVKTAB.commitRetaining();
    prepare();
  }

  struct Case {
    const char* name;
    std::function<void(NfeSource&)> change;
    std::string path;
    std::string expected;  // "(none)": no such element
  };

  void run(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      NfeSource s = source();
      c.change(s);
      const NfeGenerated out = generate(s);
      ASSERT_EQ(out.refusal, "");
      EXPECT_EQ(Xml(out.lote).one(c.path), c.expected);
      EXPECT_EQ(nfe::test::validarInfNFe(out.lote), "");
    }
  }
  // A line given ICMS-ST the invoice's value carries.
  static void withSt(NfeSource& s, const char* tributo, const char* base, const char* st) {
    s.lines[0].set("TRIBUTO", std::string(tributo));
    s.lines[0].set("ICMSBST", dec(base));
    s.lines[0].set("ICMSVST", dec(st));
    s.nota.set("VALORNOTA", s.nota.number("VALORNOTA") + dec(st));
  }
};

TEST_F(NfeFieldsTest, IdentificationAndRecipient) {
  // The issuing company's state and its own time-zone setting.
  const auto zone = [](const char* uf, const char* configured) {
    return [=](NfeSource& s) {
      s.empresa.set("ESTADO", std::string(uf));
      s.empresa.set("FONECONTADOR", std::string(configured));
    };
  };
  const auto cnpj = [](const char* rg) {
    return [rg](NfeSource& s) {
      s.nota.set("CPF", std::string("11.222.333/0001-81"));
      s.cliente.set("RG", std::string(rg));
    };
  };
  run({
      {"tpNF E", [](NfeSource& s) { s.nota.set("SAIENTR", std::string("E")); }, "//ide/tpNF", "0"},
      {"tpNF S", [](NfeSource& s) { s.nota.set("SAIENTR", std::string("S")); }, "//ide/tpNF", "1"},
      {"tpNF D", [](NfeSource& s) { s.nota.set("SAIENTR", std::string("D")); }, "//ide/tpNF", "1"},
      {"idDest delivery in the company's state",
       [](NfeSource& s) {
         s.cliente.set("ESTADO", std::string("RJ"));
         s.cliente.set("ESTADOENT", std::string("SP"));
       },
       "//ide/idDest", "1"},
      {"idDest other state", [](NfeSource& s) { s.cliente.set("ESTADO", std::string("MG")); }, "//ide/idDest", "2"},
      {"CPF", [](NfeSource&) {}, "//dest/indIEDest", "9"},
      {"CPF final", [](NfeSource&) {}, "//ide/indFinal", "1"},
      {"CPF no IE", [](NfeSource&) {}, "//dest/IE", "(none)"},
      {"CNPJ ISENTO", cnpj("ISENTO"), "//dest/indIEDest", "2"},
      {"CNPJ ISENTO no IE", cnpj("ISENTO"), "//dest/IE", "(none)"},
      {"CNPJ NC", cnpj("NC"), "//dest/indIEDest", "9"},
      {"CNPJ NC final", cnpj("NC"), "//ide/indFinal", "1"},
      {"contributor", cnpj("123.456.789.110"), "//dest/indIEDest", "1"},
      {"contributor not final", cnpj("123.456.789.110"), "//ide/indFinal", "0"},
      {"contributor IE", cnpj("123.456.789.110"), "//dest/IE", "123456789110"},
      {"finNFe first index of either box",
       [](NfeSource& s) {
         s.topera = 3;
         s.topera1 = 0;
       },
       "//ide/finNFe", "1"},
      {"issued now, on São Paulo's clock", [](NfeSource&) {}, "//ide/dhEmi", "2026-12-13T14:05:09-03:00"},
      {"an old draft is issued now",
       [](NfeSource& s) { s.nota.set("EMISSAO", db::Value{makeDate(2026, 12, 1)}); }, "//ide/dhEmi",
       "2026-12-13T14:05:09-03:00"},
      {"Acre", zone("AC", "-03:00"), "//ide/dhEmi", "2026-12-13T12:05:09-05:00"},
      {"Mato Grosso", zone("MT", ""), "//ide/dhEmi", "2026-12-13T13:05:09-04:00"},
      {"western Amazonas", zone("AM", "-05:00"), "//ide/dhEmi", "2026-12-13T12:05:09-05:00"},
      {"Amazonas", zone("AM", "-03:00"), "//ide/dhEmi", "2026-12-13T13:05:09-04:00"},
      {"Fernando de Noronha", zone("PE", "-02:00"), "//ide/dhEmi", "2026-12-13T15:05:09-02:00"},
      {"summer time is over", zone("SP", "-02:00"), "//ide/dhEmi", "2026-12-13T14:05:09-03:00"},
      {"the code cNF on the state's clock", zone("AC", ""), "//ide/cNF", "13120509"},
      {"exit typed before the issue",
       [](NfeSource& s) {
         s.nota.set("SAIDA", db::Value{makeDate(2026, 12, 13)});
         s.nota.set("HORA", db::Value{Time{9, 30, 0, 0}});
       },
       "//ide/dhSaiEnt", "2026-12-13T14:05:09-03:00"},
      {"exit typed after the issue",
       [](NfeSource& s) {
         s.nota.set("SAIDA", db::Value{makeDate(2026, 12, 13)});
         s.nota.set("HORA", db::Value{Time{16, 0, 0, 0}});
       },
       "//ide/dhSaiEnt", "2026-12-13T16:00:00-03:00"},
      {"no exit date", [](NfeSource& s) { s.nota.set("SAIDA", db::Value{}); }, "//ide/dhSaiEnt", "(none)"},
      {"exit without hour",
       [](NfeSource& s) {
         s.nota.set("SAIDA", db::Value{makeDate(2026, 12, 14)});
         s.nota.set("HORA", db::Value{});
       },
       "//ide/dhSaiEnt", "2026-12-14T00:00:00-03:00"},
      {"phone too short", [](NfeSource& s) { s.empresa.set("FONE", std::string("1234")); }, "//emit/enderEmit/fone",
       "(none)"},
  });
}

TEST_F(NfeFieldsTest, ItemTaxes) {
  // "Real" IPI: so much per unit of the line's base quantity.
  const auto perUnitIpi = [](NfeSource& s) {
    s.nota.set("IPI", dec("3"));
    s.nota.set("VALORNOTA", s.nota.number("VALORNOTA") + dec("3"));
    s.lines[0].set("P_CODIPI", std::string("50"));
    s.lines[0].set("P_IPIREAL", std::string("R"));
    s.lines[0].set("IPIB", dec("10"));
    s.lines[0].set("IPI", dec("0.30"));
    s.lines[0].set("IPIVL", dec("3"));
    s.lines[1].set("P_CODIPI", std::string("53"));
  };
  run({
      {"pFCP 2 on 100,00", [](NfeSource&) {}, "//det[1]/imposto/ICMS/ICMS00/vFCP", "2.00"},
      {"FCP-ST: 2 % of 150,00 less the FCP",
       [](NfeSource& s) { withSt(s, "010", "150", "9"); }, "//det[1]/imposto/ICMS/ICMS10/vFCPST", "1.00"},
      {"FCP-ST in the total", [](NfeSource& s) { withSt(s, "010", "150", "9"); }, "//total/ICMSTot/vFCPST", "1.00"},
      {"FCP-ST in the additional text", [](NfeSource& s) { withSt(s, "010", "150", "9"); }, "//infAdic/infCpl",
       "FCPST RS 1,00"},
      {"CST 40 relieved",
       [](NfeSource& s) {
         s.lines[0].set("TRIBUTO", std::string("040"));
         s.cliente.set("DESTIVA", std::string("S"));
       },
       "//det[1]/imposto/ICMS/ICMS40/vICMSDeson", "18.00"},
      {"CSOSN 203 with its ST",
       [](NfeSource& s) {
         s.empresa.set("REGIMETRIB", std::string("1"));
         s.lines[0].set("ITEMCSOSN", std::string("203"));
         s.lines[1].set("ITEMCSOSN", std::string("102"));
         withSt(s, "000", "150", "9");
       },
       "//det[1]/imposto/ICMS/ICMSSN202/vICMSST", "9.00"},
      {"PIS 07", [](NfeSource& s) { s.lines[0].set("PISCOD", std::string("07")); },
       "//det[1]/imposto/PIS/PISNT/CST", "07"},
      {"PIS 04", [](NfeSource& s) { s.lines[0].set("PISCOD", std::string("04")); },
       "//det[1]/imposto/PIS/PISNT/CST", "04"},
      {"PIS 04 keeps COFINS 01", [](NfeSource& s) { s.lines[0].set("PISCOD", std::string("04")); },
       "//det[1]/imposto/COFINS/COFINSAliq/vCOFINS", "6.23"},
      {"COFINS by its own code", [](NfeSource& s) { s.lines[0].set("COFINSCOD", std::string("06")); },
       "//det[1]/imposto/COFINS/COFINSNT/CST", "06"},
      {"PIS 99 other operations", [](NfeSource& s) { s.lines[0].set("PISCOD", std::string("99")); },
       "//det[1]/imposto/PIS/PISOutr/vPIS", "1.35"},
      {"IPI per unit", perUnitIpi, "//det[1]/imposto/IPI/IPITrib/vUnid", "0.3000"},
      {"IPI per unit: the quantity", perUnitIpi, "//det[1]/imposto/IPI/IPITrib/qUnid", "10.00"},
      {"CST 41 writes ICMS40",
       [](NfeSource& s) { s.lines[0].set("TRIBUTO", std::string("041")); }, "//det[1]/imposto/ICMS/ICMS40/CST", "41"},
  });
}

// A Simples issuer passing on an ICMS credit (CSOSN 101) states it, whether
// or not the client asked for it.
TEST_F(NfeFieldsTest, TheSimplesCreditIsStated) {
  const auto simples = [](const char* csosn) {
    return [=](NfeSource& s) {
      s.empresa.set("REGIMETRIB", std::string("1"));
      s.empresa.set("ICMSAPROVEITA", dec("2.5"));
      s.lines[0].set("ITEMCSOSN", std::string(csosn));
      s.lines[1].set("ITEMCSOSN", std::string("102"));
    };
  };
  run({
      {"CSOSN 101", simples("101"), "//infAdic/infCpl",
       "PERMITE O APROVEITAMENTO DO CREDITO DE ICMS NO VALOR DE R$ 2,50 CORRESPONDENTE A ALIQUOTA DE 2,50%, NOS "
       "TERMOS DO ART 23 DA LEI COMPLEMENTAR No 123, DE 2006"},
      {"CSOSN 101: the item's credit", simples("101"), "//det[1]/imposto/ICMS/ICMSSN101/vCredICMSSN", "2.50"},
      {"CSOSN 102: no credit", simples("102"), "count(//infAdic/infCpl)", "0"},
  });
}

// The carrier's vehicle is the NF-e's veicTransp (the public layout, over a
// trailer's group); an interstate operation names none.
TEST_F(NfeFieldsTest, TheCarriersVehicle) {
  const auto carrier = [](const char* uf) {
    return [=](NfeSource& s) {
      s.nota.set("PAGTOFRETE", std::string("0"));
      s.transportadora.set("NOME", std::string("Transportes Rodocampinas Ltda"));
      s.transportadora.set("CNPJ", std::string("11.222.333/0001-81"));
      s.transportadora.set("PLACA", std::string("ABC1D23"));
      s.transportadora.set("PLACAUF", std::string("SP"));
      s.transportadora.set("RNTT", std::string("12345678"));
      s.cliente.set("ESTADO", std::string(uf));
    };
  };
  run({
      {"plate", carrier("SP"), "//transp/veicTransp/placa", "ABC1D23"},
      {"plate's state", carrier("SP"), "//transp/veicTransp/UF", "SP"},
      {"RNTC", carrier("SP"), "//transp/veicTransp/RNTC", "12345678"},
      {"no trailer", carrier("SP"), "count(//transp/reboque)", "0"},
      {"interstate: no vehicle", carrier("RJ"), "count(//transp/veicTransp)", "0"},
      {"interstate: no trailer", carrier("RJ"), "count(//transp/reboque)", "0"},
  });
}

// A line sold under a CST of the company's own ICMS needs its rate and
// base; a CST without own ICMS writes its zeros.
TEST_F(NfeFieldsTest, ATaxedLineWithoutRateOrBaseIsRefused) {
  struct Case {
    const char* tributo;
    const char* rate;
    const char* base;
    bool refused;
  } const cases[] = {
      {"000", "0", "100", true}, {"000", "18", "0", true}, {"010", "0", "100", true}, {"020", "0", "0", true},
      {"070", "18", "0", true},  {"000", "18", "100", false}, {"040", "0", "0", false}, {"090", "0", "0", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tributo) + " " + c.rate + " " + c.base);
    NfeSource s = source();
    s.lines[0].set("TRIBUTO", std::string(c.tributo));
    s.lines[0].set("ICMS", dec(c.rate));
    s.lines[0].set("ICMSB", dec(c.base));
    s.lines[0].set("ICMSV", dec(c.rate) * dec(c.base) * dec("0.01"));
    const NfeGenerated out = generate(s);
    if (c.refused) {
      EXPECT_EQ(out.refusal, "Item 1 (produto 900 - Produto 900): situação tributária " + std::string(c.tributo + 1) +
                                 " sem alíquota ou base de ICMS. Confira a alíquota do estado e \"Destacar ICMS na "
                                 "NF\" na condição de pagamento, e calcule a nota de novo.");
      EXPECT_EQ(out.lote, "");
    } else {
      EXPECT_EQ(out.refusal, "");
    }
  }
}

TEST_F(NfeFieldsTest, Payment) {
  const auto code = [](const char* forma, std::int64_t parcelas, std::int64_t dias) {
    return [=](NfeSource& s) {
      s.condicao.set("FORMAPAGTO", std::string(forma));
      s.condicao.set("PARCELAS", parcelas);
      s.condicao.set("DIAS1PAGTO", dias);
    };
  };
  const auto firstSettled = [](NfeSource& s) {
    for (SourceRow& r : s.receivables) r.set("VALOR", dec("40"));
    s.receivables[0].set("BAIXA", addDays(today(), -5));
  };
  run({
      {"14 stays 14", code("14-Duplicata Mercantil", 3, 30), "//pag/detPag/tPag", "14"},
      {"90 without duplicates", code("90-Sem Pagamento", 1, 0), "count(//cobr/dup)", "0"},
      {"90 pays nothing", code("90-Sem Pagamento", 1, 0), "//pag/detPag/vPag", "0.00"},
      {"cash in one", code("01-Dinheiro", 1, 0), "//pag/detPag/indPag", "0"},
      {"cash in two", code("01-Dinheiro", 2, 0), "//pag/detPag/indPag", "1"},
      {"IGVENCTO S: no duplicate",
       [](NfeSource& s) { s.condicao.set("IGVENCTO", std::string("S")); }, "count(//cobr/dup)", "0"},
      {"IGVENCTO S: billing kept",
       [](NfeSource& s) { s.condicao.set("IGVENCTO", std::string("S")); }, "//cobr/fat/vLiq", "120.00"},
      // 300,00 received against 120,00: the excess comes off the first dates.
      {"receivables above the invoice", [](NfeSource&) {}, "//cobr/dup[1]/vDup", "20.00"},
      // Three instalments of 40,00, the first settled before the invoice:
      // the bill and its duplicates are the two still open.
      {"settled instalment: no duplicate", firstSettled, "count(//cobr/dup)", "2"},
      {"settled instalment: open dates", firstSettled, "//cobr/dup[1]/dVenc", toIso(addDays(today(), 60))},
      {"settled instalment: net bill", firstSettled, "//cobr/fat/vLiq", "80.00"},
      {"settled instalment: original bill", firstSettled, "//cobr/fat/vOrig", "80.00"},
      {"settled instalment: paid in full", firstSettled, "//pag/detPag/vPag", "120.00"},
  });
}

TEST_F(NfeFieldsTest, AnUnknownPaymentCodeBecomesCashWithAMessage) {
  NfeSource s = source();
  s.condicao.set("FORMAPAGTO", std::string("77-Outra"));
  const NfeGenerated out = generate(s);
  ASSERT_EQ(out.refusal, "");
  EXPECT_EQ(out.notices, std::vector<std::string>{kPaymentAsCash});
  EXPECT_EQ(Xml(out.lote).one("//pag/detPag/tPag"), "01");
  EXPECT_EQ(Xml(out.lote).one("//pag/detPag/indPag"), "0");
}

TEST(StateClock, TheStatesLegalTimeAcrossMidnight) {
  using namespace std::chrono;
  const sys_seconds utc = sys_days{makeDate(2027, 1, 1)} + hours{2} + minutes{30};
  struct Case {
    const char* uf;
    const char* configured;
    const char* offset;
    Timestamp wall;
  } const cases[] = {
      {"SP", "", "-03:00", {makeDate(2026, 12, 31), Time{23, 30, 0, 0}}},
      {"AC", "-03:00", "-05:00", {makeDate(2026, 12, 31), Time{21, 30, 0, 0}}},
      {"PE", "-02:00", "-02:00", {makeDate(2027, 1, 1), Time{0, 30, 0, 0}}},
      {"XX", "+01:00", "+01:00", {makeDate(2027, 1, 1), Time{3, 30, 0, 0}}},
      {"XX", "+14:00", "+14:00", {makeDate(2027, 1, 1), Time{16, 30, 0, 0}}},
      {"XX", "+15:00", "", {makeDate(2027, 1, 1), Time{2, 30, 0, 0}}},
      {"XX", "-3:00", "", {makeDate(2027, 1, 1), Time{2, 30, 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.uf) + " " + c.configured);
    const std::string offset = stateUtcOffset(c.uf, c.configured);
    EXPECT_EQ(offset, c.offset);
    EXPECT_EQ(wallClock(utc, offset), c.wall);
  }
}

}  // namespace
}  // namespace lumenar::invoices::test
