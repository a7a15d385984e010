#pragma once
// An independent reader of a coupon's sale data: the groups of the CF-e
// layout as the device's published requirements (ER SAT, "Leiaute do
// CF-e-SAT", the sale data the commercial application sends) list them,
// written here as tables: each group's fields in order, required or not,
// their patterns (sizes and code lists), the choices where exactly one
// subgroup or pair of fields goes, which PIS/COFINS situation takes which
// group, which ICMS groups each tax regime (cRegTrib) takes, the table of
// payment means (cMP) and the GTIN check digit of cEAN. Nothing here reads
// the writer's own tables.
#include <libxml/parser.h>

#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/sat/coupon_fixture.h"

namespace lumenar::sat::test {

// A child of a group: an element with text (pattern) or a subgroup (no
// pattern: only its presence and place are read here).
struct CampoLeiaute {
  std::string nome;
  bool obrigatorio;
  std::string padrao;
  const char* desde = "";  // first layout version that has it; "" for all
  bool repete = false;     // may occur more than once in a row
};

struct GrupoLeiaute {
  std::vector<CampoLeiaute> campos;
  // Where the layout offers a choice: exactly one of the alternatives is
  // present, whole, and nothing of the others.
  std::vector<std::vector<std::string>> escolhas = {};
};

inline constexpr const char* kV2 = "[0-9]{1,13}\\.[0-9]{2}";            // 13v2
inline constexpr const char* kAliquota = "[0-9]\\.[0-9]{4}";            // 1v4, 0.0165 for 1.65 %
inline constexpr const char* kQuantidade = "[0-9]{1,12}\\.[0-9]{4}";    // 12v4
inline constexpr const char* kValorUnidade = "[0-9]{1,11}\\.[0-9]{4}";  // 11v4

// The payment means table (WA03 cMP).
inline constexpr const char* kMeiosLeiaute = "01|02|03|04|05|10|11|12|13|15|16|17|18|19|90|99";

// PIS (group Q) and COFINS (group S) situation codes and their subgroup,
// PIS name; the COFINS one swaps the prefix.
inline const std::map<std::string, std::string>& grupoPisDoCodigo() {
  static const std::map<std::string, std::string> t = {
      {"01", "PISAliq"}, {"02", "PISAliq"}, {"05", "PISAliq"}, {"03", "PISQtde"}, {"04", "PISNT"},  {"06", "PISNT"},
      {"07", "PISNT"},   {"08", "PISNT"},   {"09", "PISNT"},   {"49", "PISSN"},   {"99", "PISOutr"}};
  return t;
}

// The ICMS subgroups (group N) each tax regime takes: 1 Simples Nacional,
// 3 normal regime.
inline const std::map<std::string, std::set<std::string>>& icmsDoRegime() {
  static const std::map<std::string, std::set<std::string>> t = {{"1", {"ICMSSN102", "ICMSSN900"}},
                                                                 {"3", {"ICMS00", "ICMS40"}}};
  return t;
}

// The CST pattern of a PIS subgroup ("PISAliq": "01|02|05"), from the code table.
inline std::string cstsDoGrupo(const std::string& grupoPis) {
  std::string padrao;
  for (const auto& [codigo, grupo] : grupoPisDoCodigo())
    if (grupo == grupoPis) padrao += (padrao.empty() ? "" : "|") + codigo;
  return padrao;
}

inline std::map<std::string, GrupoLeiaute> montarLeiauteCFe() {
  const auto umDe = [](std::vector<std::string> nomes) {
    GrupoLeiaute g;
    for (const std::string& n : nomes) {
      g.campos.push_back({n, false, ""});
      g.escolhas.push_back({n});
    }
    return g;
  };
  // The PIS groups (Q) and the COFINS ones (S) differ only in their names and
  // the rate's.
  const auto contribuicoes = [umDe](std::map<std::string, GrupoLeiaute>& g, const std::string& tributo,
                                    const char* aliquota) {
    const auto cst = [](const char* grupo) { return cstsDoGrupo(std::string("PIS") + grupo); };
    const auto outras = [&](bool comCst) {
      GrupoLeiaute o;
      if (comCst) o.campos.push_back({"CST", true, cst("Outr")});
      o.campos.insert(o.campos.end(), {{"vBC", false, kV2},
                                       {aliquota, false, kAliquota},
                                       {"qBCProd", false, kQuantidade},
                                       {"vAliqProd", false, kValorUnidade}});
      o.escolhas = {{"vBC", aliquota}, {"qBCProd", "vAliqProd"}};
      return o;
    };
    g[tributo] = umDe({tributo + "Aliq", tributo + "Qtde", tributo + "NT", tributo + "SN", tributo + "Outr"});
    g[tributo + "Aliq"] = {{{"CST", true, cst("Aliq")}, {"vBC", true, kV2}, {aliquota, true, kAliquota}}};
    g[tributo + "Qtde"] = {
        {{"CST", true, cst("Qtde")}, {"qBCProd", true, kQuantidade}, {"vAliqProd", true, kValorUnidade}}};
    g[tributo + "NT"] = {{{"CST", true, cst("NT")}}};
    g[tributo + "SN"] = {{{"CST", true, cst("SN")}}};
    g[tributo + "Outr"] = outras(true);
    g[tributo + "ST"] = outras(false);
  };
  std::map<std::string, GrupoLeiaute> grupos = {
      {"entrega",
       {{{"xLgr", true, ".{2,60}"},
         {"nro", true, ".{1,60}"},
         {"xCpl", false, ".{1,60}"},
         {"xBairro", true, ".{1,60}"},
         {"xMun", true, ".{2,60}"},
         {"UF", true, "AC|AL|AM|AP|BA|CE|DF|ES|GO|MA|MG|MS|MT|PA|PB|PE|PI|PR|RJ|RN|RO|RR|RS|SC|SE|SP|TO"}}}},
      {"prod",
       {{{"cProd", true, ".{1,60}"},
         {"cEAN", false, "[0-9]{8}|[0-9]{12,14}"},
         {"xProd", true, ".{1,120}"},
         {"NCM", false, "[0-9]{2}|[0-9]{8}"},
         {"CEST", false, "[0-9]{7}", "0.08"},
         {"CFOP", true, "[0-9]{4}"},
         {"uCom", true, ".{1,6}"},
         {"qCom", true, "[0-9]{1,11}\\.[0-9]{4}"},
         {"vUnCom", true, "[0-9]{1,10}\\.[0-9]{2,3}"},
         {"indRegra", true, "A|T"},
         {"vDesc", false, kV2},
         {"vOutro", false, kV2}}}},
      {"imposto",
       {{{"vItem12741", false, kV2},
         {"ICMS", false, ""},
         {"ISSQN", false, ""},
         {"PIS", true, ""},
         {"PISST", false, ""},
         {"COFINS", true, ""},
         {"COFINSST", false, ""}},
        {{"ICMS"}, {"ISSQN"}}}},
      {"ICMS", umDe({"ICMS00", "ICMS40", "ICMSSN102", "ICMSSN900"})},
      {"ICMS00", {{{"Orig", true, "[0-8]"}, {"CST", true, "00|20|90"}, {"pICMS", true, "[0-9]{1,3}\\.[0-9]{2}"}}}},
      {"ICMS40", {{{"Orig", true, "[0-8]"}, {"CST", true, "40|41|50|60"}}}},
      {"ICMSSN102", {{{"Orig", true, "[0-8]"}, {"CSOSN", true, "102|300|400|500"}}}},
      {"ICMSSN900", {{{"Orig", true, "[0-8]"}, {"CSOSN", true, "900"}, {"pICMS", true, "[0-9]{1,3}\\.[0-9]{2}"}}}},
      {"pgto", {{{"MP", true, "", "", true}}}},
      {"MP", {{{"cMP", true, kMeiosLeiaute}, {"vMP", true, kV2}, {"cAdmC", false, "[0-9]{3}"}}}},
  };
  contribuicoes(grupos, "PIS", "pPIS");
  contribuicoes(grupos, "COFINS", "pCOFINS");
  return grupos;
}

inline const std::map<std::string, GrupoLeiaute>& leiauteCFe() {
  static const std::map<std::string, GrupoLeiaute> grupos = montarLeiauteCFe();
  return grupos;
}

// GTIN check digit: weights 3 and 1 from the digit left of the check digit.
inline bool gtinValido(const std::string& c) {
  if (c.size() != 8 && c.size() != 12 && c.size() != 13 && c.size() != 14) return false;
  int soma = 0;
  for (std::size_t i = 0; i + 1 < c.size(); ++i) soma += (c[c.size() - 2 - i] - '0') * (i % 2 == 0 ? 3 : 1);
  return (10 - soma % 10) % 10 == c.back() - '0';
}

inline std::string textoDe(xmlNodePtr no) {
  xmlChar* conteudo = xmlNodeGetContent(no);
  const std::string texto = conteudo ? reinterpret_cast<const char*>(conteudo) : "";
  xmlFree(conteudo);
  return texto;
}

inline void conferirGrupos(xmlNodePtr no, const std::string& versao, std::vector<std::string>& problemas) {
  for (xmlNodePtr filho = no->children; filho; filho = filho->next) {
    if (filho->type != XML_ELEMENT_NODE) continue;
    const std::string nome = reinterpret_cast<const char*>(filho->name);
    const auto grupo = leiauteCFe().find(nome);
    if (grupo != leiauteCFe().end()) {
      const auto& campos = grupo->second.campos;
      std::size_t proximo = 0;  // fields come in the layout's order
      std::set<std::string> presentes;
      for (xmlNodePtr campo = filho->children; campo; campo = campo->next) {
        if (campo->type != XML_ELEMENT_NODE) continue;
        const std::string c = reinterpret_cast<const char*>(campo->name);
        if (c == "obsFiscoDet") continue;
        std::size_t i = proximo;
        if (proximo > 0 && campos[proximo - 1].repete && campos[proximo - 1].nome == c) i = proximo - 1;
        while (i < campos.size() && campos[i].nome != c) ++i;
        if (i == campos.size()) {
          problemas.push_back(nome + "/" + c + " fora do leiaute ou da ordem");
          continue;
        }
        proximo = i + 1;
        presentes.insert(c);
        if (!std::string(campos[i].desde).empty() && versao < campos[i].desde)
          problemas.push_back(nome + "/" + c + " antes do leiaute " + campos[i].desde);
        const std::string texto = textoDe(campo);
        if (!campos[i].padrao.empty() && !std::regex_match(texto, std::regex(campos[i].padrao)))
          problemas.push_back(nome + "/" + c + " = '" + texto + "'");
        if (c == "cEAN" && !gtinValido(texto)) problemas.push_back("cEAN " + texto + " sem o dígito do GTIN");
      }
      for (const CampoLeiaute& c : campos)
        if (c.obrigatorio && !presentes.contains(c.nome)) problemas.push_back(nome + "/" + c.nome + " ausente");
      const auto& escolhas = grupo->second.escolhas;
      if (!escolhas.empty()) {
        int inteiras = 0;
        std::size_t tocadas = 0;
        for (const auto& alternativa : escolhas) {
          std::size_t n = 0;
          for (const std::string& campo : alternativa) n += presentes.contains(campo);
          inteiras += n == alternativa.size();
          tocadas += n > 0;
        }
        if (inteiras != 1 || tocadas != 1)
          problemas.push_back(nome + ": não há exatamente uma das escolhas do leiaute");
      }
    }
    conferirGrupos(filho, versao, problemas);
  }
}

// The problems of a sale's XML against the layout's tables; empty when none.
// `regime` is the issuer's cRegTrib ("1" or "3"); the device takes it from
// its activation, so the sale data does not carry it.
inline std::vector<std::string> conferirLeiaute(const std::string& xml, const std::string& regime = "3") {
  xmlDocPtr doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "cupom.xml", nullptr, XML_PARSE_NONET);
  if (doc == nullptr) return {"XML mal formado"};
  std::vector<std::string> problemas;
  const std::string versao = xpath(xml, "/CFe/infCFe/@versaoDadosEnt");
  if (versao != "0.06" && versao != "0.07" && versao != "0.08") problemas.push_back("versaoDadosEnt " + versao);
  conferirGrupos(xmlDocGetRootElement(doc), versao, problemas);
  xmlFreeDoc(doc);
  const std::set<std::string>& permitidos = icmsDoRegime().at(regime);
  const int itens = std::stoi(xpath(xml, "count(//det)"));
  for (int i = 1; i <= itens; ++i) {
    const std::string grupo = xpath(xml, "name((//det)[" + std::to_string(i) + "]/imposto/ICMS/*)");
    if (!permitidos.contains(grupo))
      problemas.push_back("item " + std::to_string(i) + ": " + grupo + " no regime " + regime);
  }
  return problemas;
}

}  // namespace lumenar::sat::test
