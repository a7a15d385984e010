#include "reports/fiscal_files/efd.h"

#include <stdexcept>

#include "core/routines/text_routines.h"
#include "nfe_model/access_key.h"
#include "platform/base/modulo11.h"
#include "platform/base/number_format.h"
#include "reports/fiscal_files/efd_records.h"
#include "reports/fiscal_files/rows.h"

namespace lumenar::reports::fiscal {
namespace {

constexpr const char* kAmount = "################0.00;-################0.00;0.00";
constexpr const char* kQuantity = "################0.00000;-################0.00000;0.00000";
constexpr const char* kRate = "###0.0000;-###0.0000;0.0000";
constexpr const char* kIcmsRate = "##0.00;-##0.00;0.00";
constexpr const char* kOne = "################0.000;-################0.000;0.000";

std::string zeros(std::string_view s, int width) { return core::PadLeftZeros(width - 1, s); }
std::string zeros(std::int64_t v, int width) { return zeros(std::to_string(v), width); }
std::string amount(db::Query& q, std::string_view col) { return formatWithMask(kAmount, number(q, col)); }
std::string plain(std::string_view s) { return core::RemoveAccents(s); }
std::string owner(const char* what, std::int64_t code) { return std::string(what) + " " + std::to_string(code); }

struct Efd {
  db::Transaction& tr;
  const EfdInput& in;
  const std::function<void(int, int)>& progress;
  RecordFile file;

  void step(int pos, int max) {
    if (progress) progress(pos, max);
  }
  db::NamedValues period() const { return {{"vini", in.from}, {"vfim", in.to}, {"vemp", in.company}}; }

  void company() {
    bool found = false;
    eachRow(tr, "select * from empresa where codigo=:vemp", {{"vemp", in.company}}, [&](db::Query& e) {
      found = true;
      const std::string who = owner("empresa", in.company);
      file.add({"0000", efd::k0000},
               {zeros(first(text(e, "VERSAO"), 3), 3), std::string(1, in.codFin), ddmmyyyy(in.from), ddmmyyyy(in.to),
                text(e, "NOME"), digitsOf(e, "CNPJ"), "", text(e, "ESTADO"), digitsOf(e, "IE"),
                placeCode(tr, "Cid", text(e, "CIDADE")), "", "", std::string(1, in.perfil), std::string(1, in.ativ)},
               who);
      file.add({"0001", efd::k0001}, {std::string(1, in.indMov)}, who);
      file.add({"0005", efd::k0005},
               {text(e, "SLOGAN"), digitsOf(e, "CEP"),
                joined({text(e, "LOGRA"), text(e, "ENDERECO"), text(e, "NUMERO")}), "", "", text(e, "BAIRRO"),
                first(digitsOf(e, "FONE"), 11), "", text(e, "EMAIL")},
               who);
      file.add({"0015", efd::k0015}, {text(e, "ESTADO"), digitsOf(e, "IEST")}, who);
      // The accountant's street field of the company row holds the bank-slip
      // token, a secret: the address is the street type and number alone.
      file.add({"0100", efd::k0100},
               {text(e, "NOMECONTADOR"), digitsOf(e, "CPFCONTADOR"), digitsOf(e, "CRCCONTADOR"),
                digitsOf(e, "CNPJCONTADOR"), first(digitsOf(e, "CEPCONTADOR"), 8),
                joined({text(e, "LOGRACONTADOR"), text(e, "NUMCONTADOR")}), "", text(e, "COMPLCONTADOR"),
                text(e, "BAIRROCONTADOR"), first(digitsOf(e, "FONECONTADOR"), 11), first(digitsOf(e, "FAXCONTADOR"), 11),
                text(e, "EMAILCONTADOR"), first(placeCode(tr, "Cid", text(e, "CIDADECONTADOR")), 7)},
               who);
    });
    if (!found) throw std::invalid_argument("Escolha a empresa");
  }

  void participants() {
    std::int64_t previous = -1;
    eachRow(tr,
            "select clientes.* from clientes where exists (select 1 from contarec where contarec.emissao>=:vini and "
            "contarec.emissao<=:vfim and contarec.codcli=clientes.codigo and contarec.empresa=:vemp) "
            "order by clientes.codigo",
            period(), [&](db::Query& c) {
              const std::int64_t code = c.fieldByName("CODIGO").asInt64();
              if (code == previous) return;
              previous = code;
              const std::string doc = digitsOf(c, "CPF");
              const bool cnpj = doc.size() >= 12;
              file.add({"0150", efd::k0150},
                       {zeros(code, 10), text(c, "NOME"), zeros(placeCode(tr, "Pai", text(c, "PAIS")), 5),
                        cnpj ? doc : "", cnpj ? "" : doc, digitsOf(c, "RG"),
                        first(placeCode(tr, "Cid", text(c, "CIDADE")), 7), digitsOf(c, "ISUFRAMA"),
                        joined({text(c, "LOGRA"), text(c, "ENDERECO")}), digitsOf(c, "NUMERO"), "", text(c, "BAIRRO")},
                       owner("cliente", code));
            });
  }

  void units() {
    eachRow(tr, "select codigo, nome from cancelamotivo where tipo='Uni' order by codigo", {}, [&](db::Query& u) {
      file.add({"0190", efd::k0190}, {zeros(text(u, "CODIGO"), 6), text(u, "NOME")},
               owner("unidade", u.fieldByName("CODIGO").asInt64()));
    });
  }

  void products() {
    eachRow(tr,
            "select produtos.* from produtos where exists (select 1 from itenspedido where itenspedido.datavenda>=:vini "
            "and itenspedido.datavenda<=:vfim and itenspedido.produto=produtos.codigo and itenspedido.empresa=:vemp) "
            "order by produtos.codigo",
            period(), [&](db::Query& p) {
              const std::int64_t code = p.fieldByName("CODIGO").asInt64();
              const CodeRow cla = codeRow(tr, "Cla", p.fieldByName("CODCLASSE").asInt64());
              file.add({"0200", efd::k0200},
                       {zeros(code, 10), plain(text(p, "NOME")), text(p, "CODBARRA1"), "", plain(text(p, "UNIDADE")),
                        first(codeRow(tr, "Tip", p.fieldByName("CODTIPO").asInt64()).nome, 2),
                        digitsOf(p, "CLASSIFICACAOFISCAL"), zeros(text(p, "CODIPI"), 3), first(cla.nome, 2),
                        zeros(first(cla.obs, 4), 4), formatWithMask(kIcmsRate, number(p, "ICMSNF")), ""},
                       owner("produto", code));
            });
  }

  void operationsAccountsCentres() {
    std::string previous;
    eachRow(tr, "select * from condpagto order by condpagto.operacaofiscal", {}, [&](db::Query& c) {
      const std::string op = text(c, "OPERACAOFISCAL");
      if (op == previous) return;
      previous = op;
      file.add({"0400", efd::k0400}, {zeros(text(c, "CODIGO"), 6), plain(text(c, "NOME"))},
               owner("condição", c.fieldByName("CODIGO").asInt64()));
    });
    eachRow(tr, "select * from contasub order by contasub.codigo", {}, [&](db::Query& s) {
      file.add({"0500", efd::k0500},
               {ddmmyyyy(in.today), zeros(trim(first(codeRow(tr, "Nct", s.fieldByName("GRUPO").asInt64()).nome, 2)), 2),
                trim(first(codeRow(tr, "Tct", s.fieldByName("CONTA").asInt64()).nome, 1)), "003",
                zeros(text(s, "CODIGO"), 6), plain(text(s, "NOME"))},
               owner("conta", s.fieldByName("CODIGO").asInt64()));
    });
    eachRow(tr, "select * from contagpo order by contagpo.codigo", {}, [&](db::Query& g) {
      file.add({"0600", efd::k0600}, {ddmmyyyy(in.today), zeros(text(g, "CODIGO"), 10), plain(text(g, "NOME"))},
               owner("centro de custo", g.fieldByName("CODIGO").asInt64()));
    });
  }

  // 0990 counts block 0, itself included.
  void closeBlock0() { file.add({"0990", efd::k0990}, {zeros(file.blockLines('0') + 1, 10)}); }

  std::string paymentIndicator(db::Query& n) {
    if (text(n, "RECEITA") == "N") return "2";
    if (n.fieldByName("PARCELAS").asInt64() != 1) return "1";
    return n.fieldByName("DIAS1PAGTO").asInt64() != 0 ? "1" : "0";
  }

  void invoices() {
    const std::string sql =
        "select notas.*, condpagto.receita, condpagto.parcelas, condpagto.dias1pagto from notas, condpagto "
        "where notas.condpagto=condpagto.codigo and notas.emissao>=:vini and notas.emissao<=:vfim "
        "and notas.empresa=:vemp and (notas.cancelada is null or (notas.cancelada<>'S' and notas.cancelada<>'X') "
        "or (notas.cancelada='S' and char_length(trim(notas.chave))=44)) "
        "order by notas.emissao, notas.nota";
    int total = 0;
    eachRow(tr, "select count(*) n from (" + sql + ")", period(),
            [&](db::Query& q) { total = static_cast<int>(q.fieldByName("N").asInt64()); });
    file.add({"C001", efd::kC001}, {total > 0 ? "0" : "1"});
    std::string cnpj, pisRate, cofinsRate;
    eachRow(tr, "select cnpj, pis, cofins from empresa where codigo=:vemp", {{"vemp", in.company}},
            [&](db::Query& e) {
              cnpj = digitsOf(e, "CNPJ");
              pisRate = formatWithMask(kRate, number(e, "PIS"));
              cofinsRate = formatWithMask(kRate, number(e, "COFINS"));
            });
    int done = 0;
    eachRow(tr, sql, period(), [&](db::Query& n) {
      const std::int64_t nota = n.fieldByName("NOTA").asInt64();
      const std::string who = owner("nota", nota);
      if (text(n, "CANCELADA") == "S") {
        // An NF-e whose cancellation the state registered: situation 02, its
        // identification and key alone, no items.
        std::vector<std::string> cancelled(std::size(efd::kC100));
        cancelled[0] = text(n, "SAIENTR") == "S" ? "1" : "0";
        cancelled[1] = "0";
        cancelled[3] = "55";
        cancelled[4] = "02";
        cancelled[5] = text(n, "SERIE");
        cancelled[6] = zeros(nota, 9);
        cancelled[7] = trim(text(n, "CHAVE"));
        file.add({"C100", efd::kC100}, cancelled, who);
        step(++done, total);
        return;
      }
      const std::string state = text(n, "ESTADO");
      const std::string stateCode = first(codeRowByName(tr, "Est", state).obs, 2);
      if (trim(stateCode).empty()) throw EfdStopped("Falta código do estado no cadastros do estado " + state);
      const Date emissao = n.fieldByName("EMISSAO").asDate();
      const db::Field& saida = n.fieldByName("SAIDA");
      file.add({"C100", efd::kC100},
               {text(n, "SAIENTR") == "S" ? "1" : "0", "0", zeros(n.fieldByName("CLIENTE").asInt64(), 10), "01", "04",
                text(n, "SERIE"), zeros(nota, 9),
                efdAccessKey(text(n, "CHAVE"), stateCode, emissao, cnpj, text(n, "SERIE"), nota), ddmmyyyy(emissao),
                saida.isNull() ? "" : ddmmyyyy(saida.asDate()), amount(n, "VALORNOTA"), paymentIndicator(n),
                amount(n, "DESCONTO"), "0,00", amount(n, "TOTALPRO"), text(n, "PAGTOFRETE"), amount(n, "FRETE"),
                amount(n, "SEGURO"), amount(n, "DESPESA"), amount(n, "BASE"), amount(n, "ICMS"),
                amount(n, "BASEICMSSUB"), amount(n, "VALORICMSSUB"), amount(n, "IPI"), amount(n, "PIS"),
                amount(n, "COFINS"), "0,00", "0,00"},
               who);
      items(nota, digitsOf(n, "CFOP"), zeros(n.fieldByName("CONDPAGTO").asInt64(), 10), pisRate, cofinsRate);
      step(++done, total);
    });
    file.add({"C990", efd::kC990}, {std::to_string(file.blockLines('C') + 1)});
  }

  void items(std::int64_t nota, const std::string& cfop, const std::string& condition, const std::string& pisRate,
             const std::string& cofinsRate) {
    int itemNumber = 0;
    eachRow(tr,
            "select i.*, p.nome npro, p.unidade punidade, p.codipi, p.codstpis, p.codstcofins, p.ipi ipi1 "
            "from itenspedido i join produtos p on i.produto=p.codigo "
            "where i.nota=:vnota and i.empresa=:vemp and i.pedido+0>1 order by " + in.itemOrder,
            {{"vnota", nota}, {"vemp", in.company}}, [&](db::Query& i) {
              const std::int64_t product = i.fieldByName("PRODUTO").asInt64();
              const std::string stp = first(codeRow(tr, "Stp", i.fieldByName("CODSTPIS").asInt64()).nome, 2);
              const std::string stc = first(codeRow(tr, "Stc", i.fieldByName("CODSTCOFINS").asInt64()).nome, 2);
              const bool ipi = number(i, "IPI") > Decimal();
              const std::string total2 = amount(i, "TOTAL2");
              file.add({"C170", efd::kC170},
                       {zeros(++itemNumber, 3), zeros(product, 10), text(i, "NPRO"),
                        formatWithMask(kQuantity, number(i, "QTDE")), text(i, "PUNIDADE"), total2,
                        amount(i, "DESCONTO"), "0", "", cfop, condition, total2, formatWithMask(kIcmsRate, number(i, "ICMS")),
                        amount(i, "ICMSV"), amount(i, "ICMSBST"), "", amount(i, "ICMSVST"), "0", "",
                        zeros(text(i, "CODIPI"), 3), ipi ? total2 : "",
                        ipi ? formatWithMask(kIcmsRate, number(i, "IPI1")) : "", ipi ? amount(i, "IPI") : "",
                        stp, amount(i, "PISB"), pisRate, formatWithMask(kOne, Decimal::fromInt(1)), "",
                        amount(i, "PISV"), stc, amount(i, "COFINSB"), cofinsRate,
                        formatWithMask(kOne, Decimal::fromInt(1)), "", amount(i, "COFINSV"),
                        zeros(text(i, "CODPAGTO"), 10)},
                       owner("nota", nota) + ", produto " + std::to_string(product));
            });
  }
};

}  // namespace

std::string efdItemOrder(std::string_view o049) {
  if (o049 == "1") return "p.nome, i.unitario";
  if (o049 == "2") return "p.codigo, i.unitario";
  if (o049 == "3") return "p.setor, p.nome";
  if (o049 == "4") return "i.codigo";
  if (o049 == "5") return "i.codigo desc";
  if (o049 == "6") return "p.codfabrica";
  return "i.produto";
}

std::string efdAccessKey(std::string_view stored, std::string_view stateCode, Date emissao, std::string_view cnpj,
                         std::string_view serie, std::int64_t nota) {
  const std::string key = trim(stored);
  try {
    if (key.size() == 44 && core::DigitsOnly(key) == key && nfe::ValidarChaveNFe(key, nfe::TVersaoManual::vm60))
      return key;
  } catch (const std::exception&) {
  }
  const std::string yymm = yyyymmdd(emissao).substr(2, 4);
  const std::string body = std::string(stateCode) + yymm + std::string(cnpj) + "55" + zeros(serie, 3) +
                           zeros(nota, 9) + "1" + zeros(nota, 8);
  int digit = 0;
  try {
    digit = modulo11Digit(body, 9);
  } catch (const std::invalid_argument&) {
    return body;  // not digits: the field check names it
  }
  return body + std::to_string(digit);
}

RecordFile buildEfd(db::Transaction& tr, const EfdInput& in, const std::function<void(int, int)>& progress) {
  Efd efd{tr, in, progress, {}};
  efd.company();
  efd.participants();
  efd.units();
  efd.products();
  efd.operationsAccountsCentres();
  efd.closeBlock0();
  efd.invoices();
  closeWithBlock9(efd.file);
  if (progress) progress(0, 0);
  return std::move(efd.file);
}

}  // namespace lumenar::reports::fiscal
