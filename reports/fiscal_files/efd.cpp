#include "reports/fiscal_files/efd.h"

#include <map>
#include <set>
#include <stdexcept>

#include "core/routines/text_routines.h"
#include "nfe_model/access_key.h"
#include "platform/base/codepage.h"
#include "platform/base/modulo11.h"
#include "platform/base/number_format.h"
#include "reports/fiscal_files/code_tables.h"
#include "reports/fiscal_files/efd_block0.h"
#include "reports/fiscal_files/efd_records.h"
#include "reports/fiscal_files/rows.h"

namespace lumenar::reports::fiscal {
namespace {

constexpr const char* kAmount = "################0.00;-################0.00;0.00";
constexpr const char* kQuantity = "################0.00000;-################0.00000;0.00000";
constexpr const char* kRate = "###0.0000;-###0.0000;0.0000";
constexpr const char* kIcmsRate = "##0.00;-##0.00;0.00";
constexpr const char* kZero = "0,00";

std::string zeros(std::string_view s, int width) { return core::PadLeftZeros(width - 1, s); }
std::string zeros(std::int64_t v, int width) { return zeros(std::to_string(v), width); }
std::string amount(db::Query& q, std::string_view col) { return formatWithMask(kAmount, number(q, col)); }
std::string plain(std::string_view s) { return core::RemoveAccents(s); }
std::string owner(const char* what, std::int64_t code) { return std::string(what) + " " + std::to_string(code); }
std::string countryCode(const std::string& code) { return code.empty() ? code : zeros(code, 5); }

// The invoices of the file: the company's in the period, each valid one
// (whole, with its items) and each NF-e whose cancellation was registered
// (kept with its key alone); drafts ('X') and invoices cancelled before they
// became an NF-e stay out.
constexpr const char* kPeriod = "notas.emissao>=:vini and notas.emissao<=:vfim and notas.empresa=:vemp";
constexpr const char* kValid = "(notas.cancelada is null or (notas.cancelada<>'S' and notas.cancelada<>'X'))";
const std::string kValidInvoices = std::string(kPeriod) + " and " + kValid;
const std::string kInvoices = std::string("from notas left join condpagto on condpagto.codigo=notas.condpagto where ") +
                              kPeriod + " and (" + kValid +
                              " or (notas.cancelada='S' and char_length(trim(notas.chave))=44))";

struct Company {
  std::string cnpj, regime, pisRate, cofinsRate;
};

class Efd {
 public:
  Efd(db::Transaction& tr, const EfdInput& in, const std::function<void(int, int)>& progress)
      : tr_(tr), in_(in), progress_(progress), layout_(efd::layoutInForce(in.from)) {}

  RecordFile build() {
    invoices();
    block0();
    file_.append(blockC_);
    closeWithBlock9(file_);
    if (progress_) progress_(0, 0);
    return std::move(file_);
  }

 private:
  void each(std::string_view sql, const db::NamedValues& params, const std::function<void(db::Query&)>& row) {
    eachRow(tr_, sql, params, row, in_.statements);
  }
  db::NamedValues period() const { return {{"vini", in_.from}, {"vfim", in_.to}, {"vemp", in_.company}}; }

  void block0();
  void company();
  void participants();
  void products();
  void natures();
  void accountsAndCentres();

  void invoices();
  void invoice(db::Query& n);
  void cancelled(db::Query& n);
  void items(db::Query& n, const std::string& cfop, const std::string& nature);
  std::string paymentIndicator(db::Query& n) const;
  std::string situation(db::Query& line) const;

  db::Transaction& tr_;
  const EfdInput& in_;
  const std::function<void(int, int)>& progress_;
  const efd::Layout& layout_;
  CodeTables codes_{tr_, {"Cid", "Pai", "Est", "Uni", "Tip", "Cla", "Nct", "Tct", "Stp", "Stc"}, in_.statements};
  Company company_;
  RecordFile file_, blockC_;
  // What block C names, so block 0 describes each of them.
  std::set<std::int64_t> recipients_;
  std::map<std::int64_t, std::string> conditions_;  // every condition's name, the natures of operation
  std::map<std::string, std::string> natures_;      // COD_NAT and its description
};

// Block 0 follows block C, which decides the participants, items and
// natures block 0 must describe.
void Efd::block0() {
  company();
  participants();
  products();
  natures();
  accountsAndCentres();
  // 0990 counts block 0, itself included.
  file_.add(layout_.record("0990"), {zeros(file_.blockLines('0') + 1, 10)});
}

void Efd::company() {
  bool found = false;
  each("select * from empresa where codigo=:vemp", {{"vemp", in_.company}}, [&](db::Query& e) {
    found = true;
    const std::string who = owner("empresa", in_.company);
    writeOpening(file_, {layout_, in_.from, in_.to, in_.codFin, in_.perfil, in_.ativ, in_.indMov}, e, codes_);
    // A substitute's registration in another state; the state heads the
    // number as it is typed ("MG 0623079040081").
    const std::string substitute = text(e, "IEST");
    if (!core::DigitsOnly(substitute).empty()) {
      const std::string state = core::DigitsOnly(substitute.substr(0, 2)).empty() ? substitute.substr(0, 2) : "";
      if (state.empty())
        throw FileRefused("Arquivo não gerado: informe o estado da inscrição de substituto tributário da empresa " +
                          std::to_string(in_.company) + " antes do número (ex.: MG 0623079040081).");
      file_.add(layout_.record("0015"), {utf8ToUpper(state), core::DigitsOnly(substitute)}, who);
    }
    // The accountant: name, CRC and e-mail as the company window keeps them,
    // and the one document it holds, a CPF or the office's CNPJ.
    const std::string document = digitsOf(e, "CNPJCONTADOR");
    file_.add(layout_.record("0100"),
              {text(e, "NOMECONTADOR"), document.size() == 11 ? document : "", text(e, "CRCCONTADOR"),
               document.size() == 14 ? document : "", first(digitsOf(e, "CEPCONTADOR"), 8),
               joined({text(e, "LOGRACONTADOR"), text(e, "NUMCONTADOR")}), "", "", text(e, "BAIRROCONTADOR"), "",
               first(digitsOf(e, "FAXCONTADOR"), 11), text(e, "EMAILCONTADOR"),
               first(codes_.placeCode("Cid", text(e, "CIDADECONTADOR")), 7)},
              "contador da " + who);
  });
  if (!found) throw std::invalid_argument("Escolha a empresa");
}

// The clients with a receivable of the company in the period, and every
// recipient an invoice of the file names.
void Efd::participants() {
  std::map<std::int64_t, std::vector<std::string>> lines;
  const auto keep = [&](db::Query& c) {
    const std::int64_t code = c.fieldByName("CODIGO").asInt64();
    const std::string doc = digitsOf(c, "CPF");
    const bool cnpj = doc.size() >= 12;
    const std::string country = text(c, "PAIS");
    lines[code] = {zeros(code, 10), text(c, "NOME"),
                   // A client without a country is in Brazil.
                   country.empty() ? "01058" : countryCode(codes_.placeCode("Pai", country)), cnpj ? doc : "",
                   cnpj ? "" : doc, digitsOf(c, "RG"), first(codes_.placeCode("Cid", text(c, "CIDADE")), 7),
                   digitsOf(c, "ISUFRAMA"), joined({text(c, "LOGRA"), text(c, "ENDERECO")}), digitsOf(c, "NUMERO"), "",
                   text(c, "BAIRRO")};
  };
  each(
      "select clientes.* from clientes where exists (select 1 from contarec where contarec.emissao>=:vini and "
      "contarec.emissao<=:vfim and contarec.codcli=clientes.codigo and contarec.empresa=:vemp) "
      "order by clientes.codigo",
      period(), keep);
  each(std::string("select c.* from clientes c join (select distinct notas.cliente from notas where ") +
           kValidInvoices + ") n on n.cliente=c.codigo order by c.codigo",
       period(), [&](db::Query& c) {
         if (!lines.contains(c.fieldByName("CODIGO").asInt64())) keep(c);
       });
  for (std::int64_t recipient : recipients_)
    if (!lines.contains(recipient))
      throw FileRefused("Arquivo não gerado: o destinatário " + std::to_string(recipient) +
                        " de uma nota do período não está no cadastro de clientes.");
  for (const auto& [code, values] : lines) file_.add(layout_.record("0150"), values, owner("cliente", code));
}

// The products sold in the period and every item an invoice of the file names
// (the items' own products: a line is never written without its product).
void Efd::products() {
  EfdItems items;
  const auto keep = [&](db::Query& p) {
    const std::int64_t product = p.fieldByName("CODIGO").asInt64();
    items.add(product, zeros(product, 10), p, codes_);
  };
  each(
      "select produtos.* from produtos where exists (select 1 from itenspedido where itenspedido.datavenda>=:vini "
      "and itenspedido.datavenda<=:vfim and itenspedido.produto=produtos.codigo and itenspedido.empresa=:vemp) "
      "order by produtos.codigo",
      period(), keep);
  each(std::string("select p.* from produtos p join (select distinct i.produto from notas join itenspedido i on "
                   "i.nota=notas.nota and i.empresa=notas.empresa and i.pedido+0>1 where ") +
           kValidInvoices + ") i on i.produto=p.codigo order by p.codigo",
       period(), [&](db::Query& p) {
         if (!items.has(p.fieldByName("CODIGO").asInt64())) keep(p);
       });
  items.write(file_, layout_, codes_);
}

// One 0400 per nature the items name, described by its condition's name.
void Efd::natures() {
  for (const auto& [nature, name] : natures_) file_.add(layout_.record("0400"), {nature, name}, "natureza " + nature);
}

// The accounts whose "Nct" and "Tct" rows give the layout's nature and type
// (no record of this file names an account, and one without them is not a
// valid 0500), and the cost centres.
void Efd::accountsAndCentres() {
  const std::string today = ddmmyyyy(in_.today);
  each("select * from contasub order by contasub.codigo", {}, [&](db::Query& s) {
    const std::string nature = zeros(trim(first(codes_.byCode("Nct", s.fieldByName("GRUPO").asInt64()).nome, 2)), 2);
    const std::string type = trim(first(codes_.byCode("Tct", s.fieldByName("CONTA").asInt64()).nome, 1));
    const std::string_view natures = "01 02 03 04 05 09";
    if (natures.find(nature) == std::string_view::npos || nature.size() != 2 || (type != "S" && type != "A")) return;
    file_.add(layout_.record("0500"), {today, nature, type, "003", zeros(text(s, "CODIGO"), 6), plain(text(s, "NOME"))},
              owner("conta", s.fieldByName("CODIGO").asInt64()));
  });
  each("select * from contagpo order by contagpo.codigo", {}, [&](db::Query& g) {
    file_.add(layout_.record("0600"), {today, zeros(text(g, "CODIGO"), 10), plain(text(g, "NOME"))},
              owner("centro de custo", g.fieldByName("CODIGO").asInt64()));
  });
}

std::string Efd::paymentIndicator(db::Query& n) const {
  if (n.fieldByName("CONDICAO").isNull()) return "2";  // its condition is gone
  if (text(n, "RECEITA") == "N") return "2";
  if (n.fieldByName("PARCELAS").asInt64() != 1) return "1";
  return n.fieldByName("DIAS1PAGTO").asInt64() != 0 ? "1" : "0";
}

void Efd::invoices() {
  const std::string sql = std::string(
                              "select notas.*, condpagto.codigo condicao, condpagto.receita, condpagto.parcelas, "
                              "condpagto.dias1pagto ") +
                          kInvoices + " order by notas.emissao, notas.nota, notas.codigo";
  int total = 0;
  each("select count(*) n " + kInvoices, period(),
       [&](db::Query& q) { total = static_cast<int>(q.fieldByName("N").asInt64()); });
  blockC_.add(layout_.record("C001"), {total > 0 ? "0" : "1"});
  each("select cnpj, regimetrib, pis, cofins from empresa where codigo=:vemp", {{"vemp", in_.company}},
       [&](db::Query& e) {
         company_ = {digitsOf(e, "CNPJ"), first(text(e, "REGIMETRIB"), 1), formatWithMask(kRate, number(e, "PIS")),
                     formatWithMask(kRate, number(e, "COFINS"))};
       });
  each("select codigo, nome from condpagto", {},
       [&](db::Query& c) { conditions_[c.fieldByName("CODIGO").asInt64()] = plain(text(c, "NOME")); });
  int done = 0;
  each(sql, period(), [&](db::Query& n) {
    if (text(n, "CANCELADA") == "S")
      cancelled(n);
    else
      invoice(n);
    if (progress_) progress_(++done, total);
  });
  blockC_.add(layout_.record("C990"), {std::to_string(blockC_.blockLines('C') + 1)});
}

// An NF-e whose cancellation the state registered: situation 02, its
// identification and key alone, no items.
void Efd::cancelled(db::Query& n) {
  const std::int64_t nota = n.fieldByName("NOTA").asInt64();
  std::vector<std::string> v(layout_.record("C100").fields.size());
  v[0] = text(n, "SAIENTR") == "E" ? "0" : "1";
  v[1] = "0";
  v[3] = "55";
  v[4] = "02";
  v[5] = text(n, "SERIE");
  v[6] = zeros(nota, 9);
  v[7] = trim(text(n, "CHAVE"));
  blockC_.add(layout_.record("C100"), v, owner("nota", nota), efd::kC100Short);
}

void Efd::invoice(db::Query& n) {
  const std::int64_t nota = n.fieldByName("NOTA").asInt64();
  const std::string state = text(n, "ESTADO");
  const std::string stateCode = first(codes_.byName("Est", state).obs, 2);
  if (trim(stateCode).empty()) throw EfdStopped("Falta código do estado no cadastros do estado " + state);
  const Date emissao = n.fieldByName("EMISSAO").asDate();
  const db::Field& saida = n.fieldByName("SAIDA");
  const std::string stored = trim(text(n, "CHAVE"));
  // An NF-e carries its 44-digit key; an invoice without one is on paper.
  const bool nfe = stored.size() == 44 && core::DigitsOnly(stored) == stored;
  const std::int64_t recipient = n.fieldByName("CLIENTE").asInt64();
  recipients_.insert(recipient);
  const std::string freight = text(n, "PAGTOFRETE");
  blockC_.add(layout_.record("C100"),
              {// A return to the supplier leaves the shop as an exit, as its NF-e says.
               text(n, "SAIENTR") == "E" ? "0" : "1",
               "0",
               zeros(recipient, 10),
               nfe ? "55" : "01",
               "00",
               text(n, "SERIE"),
               zeros(nota, 9),
               nfe ? efdAccessKey(stored, stateCode, emissao, company_.cnpj, text(n, "SERIE"), nota) : "",
               ddmmyyyy(emissao),
               saida.isNull() ? "" : ddmmyyyy(saida.asDate()),
               amount(n, "VALORNOTA"),
               paymentIndicator(n),
               amount(n, "DESCONTO"),
               kZero,
               amount(n, "TOTALPRO"),
               freight.empty() ? "9" : freight,
               amount(n, "FRETE"),
               amount(n, "SEGURO"),
               amount(n, "DESPESA"),
               amount(n, "BASE"),
               amount(n, "ICMS"),
               amount(n, "BASEICMSSUB"),
               amount(n, "VALORICMSSUB"),
               amount(n, "IPI"),
               amount(n, "PIS"),
               amount(n, "COFINS"),
               kZero,
               kZero},
              owner("nota", nota));
  // The nature of the operation: the invoice's own, else its condition; none
  // when that row is gone.
  const db::Field& nfop = n.fieldByName("NFOP");
  const db::Field& condition = nfop.isNull() || nfop.asInt64() == 0 ? n.fieldByName("CONDPAGTO") : nfop;
  std::string nature;
  if (!condition.isNull()) {
    const auto it = conditions_.find(condition.asInt64());
    if (it != conditions_.end()) {
      nature = zeros(condition.asInt64(), 6);
      natures_.emplace(nature, it->second);
    }
  }
  items(n, digitsOf(n, "CFOP"), nature);
}

// The line's ICMS situation as its invoice was computed: origin and CST for
// the normal regime, the CSOSN for the Simples Nacional.
std::string Efd::situation(db::Query& line) const {
  if (company_.regime == "1") return trim(text(line, "ITEMCSOSN"));
  return trim(text(line, "TRIBUTO"));
}

void Efd::items(db::Query& n, const std::string& cfop, const std::string& nature) {
  const std::int64_t nota = n.fieldByName("NOTA").asInt64();
  int itemNumber = 0;
  each(
      "select i.*, p.nome npro, p.unidade punidade, p.codipi, p.codstpis, p.codstcofins, p.ipi ipi1 "
      "from itenspedido i join produtos p on i.produto=p.codigo "
      "where i.nota=:vnota and i.empresa=:vemp and i.pedido+0>1 order by " +
          in_.itemOrder,
      {{"vnota", nota}, {"vemp", in_.company}}, [&](db::Query& i) {
        const std::int64_t product = i.fieldByName("PRODUTO").asInt64();
        const std::string stp = first(codes_.byCode("Stp", i.fieldByName("CODSTPIS").asInt64()).nome, 2);
        const std::string stc = first(codes_.byCode("Stc", i.fieldByName("CODSTCOFINS").asInt64()).nome, 2);
        const bool ipi = number(i, "IPI") > Decimal();
        const std::string lineCfop = digitsOf(i, "ITEMCFOP");
        std::vector<std::string> v = {zeros(++itemNumber, 3),
                                      zeros(product, 10),
                                      text(i, "NPRO"),
                                      formatWithMask(kQuantity, number(i, "QTDE")),
                                      plain(text(i, "PUNIDADE")),
                                      amount(i, "TOTAL2"),
                                      amount(i, "DESCONTO"),
                                      "0",
                                      situation(i),
                                      lineCfop.empty() ? cfop : lineCfop,
                                      nature,
                                      amount(i, "ICMSB"),
                                      formatWithMask(kIcmsRate, number(i, "ICMS")),
                                      amount(i, "ICMSV"),
                                      amount(i, "ICMSBST"),
                                      "",
                                      amount(i, "ICMSVST"),
                                      "0",
                                      "",
                                      text(i, "CODIPI").empty() ? "" : zeros(text(i, "CODIPI"), 3),
                                      ipi ? amount(i, "TOTAL2") : "",
                                      ipi ? formatWithMask(kIcmsRate, number(i, "IPI1")) : "",
                                      ipi ? amount(i, "IPI") : "",
                                      stp,
                                      amount(i, "PISB"),
                                      company_.pisRate,
                                      "",
                                      "",
                                      amount(i, "PISV"),
                                      stc,
                                      amount(i, "COFINSB"),
                                      company_.cofinsRate,
                                      "",
                                      "",
                                      amount(i, "COFINSV"),
                                      "",
                                      kZero};
        const RecordDef& def = layout_.record("C170");
        v.resize(def.fields.size());
        blockC_.add(
            def, v,
            owner("nota", nota) + ", item " + std::to_string(itemNumber) + ", produto " + std::to_string(product));
      });
}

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
  const std::string body = std::string(stateCode) + yymm + std::string(cnpj) + "55" + zeros(serie, 3) + zeros(nota, 9) +
                           "1" + zeros(nota, 8);
  int digit = 0;
  try {
    digit = modulo11Digit(body, 9);
  } catch (const std::invalid_argument&) {
    return body;  // not digits: the field check names it
  }
  return body + std::to_string(digit);
}

RecordFile buildEfd(db::Transaction& tr, const EfdInput& in, const std::function<void(int, int)>& progress) {
  return Efd(tr, in, progress).build();
}

}  // namespace lumenar::reports::fiscal
