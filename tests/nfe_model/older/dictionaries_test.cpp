// The field dictionaries the program ships for the older manuals: their shape,
// and that every writer in force for a version of the manual finds every part
// and field it names, whatever code chooses the group.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "nfe_model/datasets/dictionary_file.h"
#include "nfe_model/datasets/schema_factory.h"
#include "nfe_model/exceptions.h"
#include "platform/base/ascii.h"
#include "tests/nfe_model/datasets/nfe_typing.h"
#include "tests/nfe_model/older/older_nfe.h"

namespace lumenar::nfe {
namespace {

using enum TVersaoEsquema;

// Versions of every manual, each writer generation of it at least once.
constexpr TVersaoEsquema kVersoes[] = {pl_005a, pl_005c, pl_005f, pl_006e, pl_006g, pl_006m,
                                       pl_006r, pl_006s, pl_008a, pl_008g, pl_008i2};

TEST(OlderDictionaries, EachManualsDictionaryIsInstalledWhereItsVersionsFindIt) {
  // Several versions share the folder of their manual, so each folder is reached from two versions
  // of its range.
  const struct {
    TVersaoEsquema versao;
    const char* pasta;
  } cases[] = {{pl_005a, "vm30"}, {pl_005f, "vm30"}, {pl_006e, "vm40"}, {pl_006j, "vm40"},
               {pl_006m, "vm50"}, {pl_006v, "vm50"}, {pl_008a, "vm50a"}, {pl_008i2, "vm50a"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(VersaoEsquemaToStr(c.versao));
    // generic_string gives forward slashes on any platform, which the fixed ending below relies
    // on.
    const std::string caminho = CaminhoDicionarioNFe(c.versao).generic_string();
    EXPECT_TRUE(caminho.ends_with(std::string("nfe/Templates/") + c.pasta + "/Conversor/NFeDataSets.xml")) << caminho;
    // The dictionary the tests load comes from the folder of the same manual, though without the
    // Conversor level of the installed path.
    EXPECT_TRUE(test::dicionarioDaVersao(c.versao).ends_with(std::string(c.pasta) + "/NFeDataSets.xml"));
  }
  // pl_009 has no folder row: it must get the same path as the call without a version.
  EXPECT_EQ(CaminhoDicionarioNFe(pl_009), CaminhoDicionarioNFe());
}

TEST(OlderDictionaries, PartsFieldsAndRelations) {
  for (TVersaoEsquema versao : kVersoes) {
    SCOPED_TRACE(VersaoEsquemaToStr(versao));
    test::useFreshDataRoot();
    const auto ds = CriarDataSetEsquema(versao);
    ds->SetXMLDicionario(test::dicionarioDaVersao(versao));
    // Collects names across all parts of one version and starts empty for the next, as versions
    // naturally repeat names. Names are put in upper case, so two that differ only in case count
    // as a clash.
    std::set<std::string> nomes;
    for (const auto& parte : ds->ListDataSets()) {
      for (std::size_t i = 0; i < parte->FieldCount(); ++i) {
        const TXmlFieldNFe& campo = parte->Campo(i);
        EXPECT_EQ(campo.Visible(), !campo.FieldName().starts_with("handle")) << campo.FieldName();
        // The handle fields are hidden and do not take part in the uniqueness check.
        if (!campo.Visible()) continue;
        // Callers find fields by name alone.
        EXPECT_TRUE(nomes.insert(toUpperAscii(campo.FieldName())).second) << campo.FieldName();
      }
    }
    for (const TXmlDataSetNFe* parte : ds->ListaItemNFe()) {
      // H cannot be its own master, and ADI and EXPORTIND are exempt from this check; every other
      // item part must hang directly on H.
      if (parte->Name() != "H" && parte->Name() != "ADI" && parte->Name() != "EXPORTIND") {
        EXPECT_EQ(parte->ParteMestre(), "H") << parte->Name();
      }
    }
  }
}

TEST(OlderDictionaries, EveryCodeConvertsWithEveryFieldFilled) {
  // The last entry is empty: an item without a CST must convert as well.
  const std::vector<std::string> csts = {"00", "10", "20", "30", "40", "41", "50", "51", "60", "70", "90", ""};
  const std::vector<std::string> csosns = {"101", "102", "103", "300", "400", "201", "202", "203", "500", "900"};
  const std::vector<std::string> ipis = {"00", "49", "50", "99", "01", "02", "03", "04", "05", "51", "52", "53", "54",
                                         "55"};
  const std::vector<std::string> pisCofins = {"01", "02", "03", "04", "05", "06", "07", "08", "09", "49", "50",
                                              "51", "52", "53", "54", "55", "56", "60", "61", "62", "63", "64",
                                              "65", "66", "67", "70", "71", "72", "73", "74", "75", "98", "99"};
  for (TVersaoEsquema versao : kVersoes) {
    SCOPED_TRACE(VersaoEsquemaToStr(versao));
    test::useFreshDataRoot();
    const auto ds = CriarDataSetEsquema(versao);
    ds->SetXMLDicionario(test::dicionarioDaVersao(versao));
    // Relies on the versions being declared in ascending order. Those before pl_008a have the
    // issue date in dEmi_B09, the later ones a date with time and offset in dhEmi_B09.
    const bool comData = versao < pl_008a;
    test::Typist typist(*ds);
    int conversoes = 0;
    // Builds a new NF-e per code. The order matters: records are opened first, then every field is
    // filled, then the number, CNPJs and date get usable values, and the code under test comes
    // last so that it replaces what the filling put there.
    const auto converter = [&](test::Valores valores) {
      typist.start();
      typist.item();
      for (const char* parte : {"NREF", "DUP", "OBSFISCO"}) typist.record(parte);
      // These two parts are opened only from pl_006e on.
      if (versao >= pl_006e) typist.record("FORDIA").record("DEDUC");
      test::preencherTudo(*ds);
      typist.set({{"cNF_B03", "4815"}, {"CNPJ_C02", "31572604000136"}, {"CNPJ_D02", "11222333000181"}});
      typist.set({{comData ? "dEmi_B09" : "dhEmi_B09", comData ? "2013-06-14" : "2016-03-15T10:30:00-03:00"}});
      typist.set(valores);
      try {
        const std::string xml = typist.save();
        ++conversoes;
        return xml;
      } catch (const EqelException& e) {
        // A failed conversion is recorded and gives an empty text, so the remaining codes are
        // still tried.
        ADD_FAILURE() << e.what();
        return std::string();
      }
    };
    for (const std::string& cst : csts) {
      SCOPED_TRACE("CST " + cst);
      const std::string xml = converter({{"CST_N12", cst}});
      // For the empty CST only the conversion itself is checked, not which group it writes.
      if (!cst.empty()) {
        // Matches the start of any group inside ICMS, so it proves that a group was written
        // without tying the code to one of them.
        EXPECT_NE(xml.find("<ICMS><ICMS"), std::string::npos);
      }
    }
    // CSOSN is tried from pl_006e on, and its group has to be one whose name starts with ICMSSN.
    if (versao >= pl_006e) {
      for (const std::string& csosn : csosns) {
        SCOPED_TRACE("CSOSN " + csosn);
        EXPECT_NE(converter({{"CSOSN_N12a", csosn}}).find("<ICMS><ICMSSN"), std::string::npos);
      }
    }
    for (const std::string& ipi : ipis) {
      SCOPED_TRACE("IPI " + ipi);
      EXPECT_NE(converter({{"CST_O09", ipi}}).find("<IPI>"), std::string::npos);
    }
    for (const std::string& codigo : pisCofins) {
      SCOPED_TRACE("PIS/COFINS " + codigo);
      // Both taxes get the same code, but only the COFINS group is looked for afterwards.
      const std::string xml = converter({{"CST_Q06", codigo}, {"CST_S06", codigo}});
      EXPECT_NE(xml.find("<COFINS>"), std::string::npos);
    }
    // Guards against a run in which no conversion succeeded.
    EXPECT_GT(conversoes, 0);
  }
}

}  // namespace
}  // namespace lumenar::nfe
