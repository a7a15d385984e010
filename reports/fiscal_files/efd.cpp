#include "reports/fiscal_files/efd.h"

#include <algorithm>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>

#include "core/billed_quantity.h"
#include "core/invoice_environment.h"
#include "core/invoice_link.h"
#include "core/invoice_recipient.h"
#include "core/routines/text_routines.h"
#include "platform/base/codepage.h"
#include "platform/base/modulo11.h"
#include "platform/base/number_format.h"
#include "platform/base/paths.h"
#include "platform/db/key_list.h"
#include "reports/fiscal_files/code_tables.h"
#include "reports/fiscal_files/efd_analytical.h"
#include "reports/fiscal_files/efd_block0.h"
#include "reports/fiscal_files/efd_item_line.h"
#include "reports/fiscal_files/efd_kept_nfe.h"
#include "reports/fiscal_files/efd_records.h"
#include "reports/fiscal_files/efd_state_held.h"
#include "reports/fiscal_files/rows.h"

namespace lumenar::reports::fiscal {
namespace {

constexpr const char* kZero = "0,00";

std::string zeros(std::string_view s, int width) { return core::PadLeftZeros(width - 1, s); }
std::string zeros(std::int64_t v, int width) { return zeros(std::to_string(v), width); }
std::string owner(const char* what, std::int64_t code) { return std::string(what) + " " + std::to_string(code); }
std::string countryCode(const std::string& code) { return code.empty() ? code : zeros(code, 5); }

// The invoices of the file: the company's in the period, each valid one,
// each NF-e the state authorised and later cancelled (kept by its key and
// protocol) and each cancelled paper invoice (model 01: no key), whose
// printed number was a document of its own. Drafts ('X') stay out, as does
// an NF-e cancelled before the state authorised it (a key, no protocol), or
// before it had a key (its number the state invalidated in production in its
// series): its number is no document; the state's record of the
// invalidation (NFENUMEROS) is what the file writes, in the periods whose
// layout takes invalidated numbers. A homologation NF-e is no document of
// the company: none of its rows is read.
const std::string kProductionRow = std::string("='") + core::kProduction + "'";
const std::string kPeriod = "notas.emissao>=:vini and notas.emissao<=:vfim and notas.empresa=:vemp and " +
                            core::environmentOf("notas") + kProductionRow;
constexpr const char* kValid = "(notas.cancelada is null or (notas.cancelada<>'S' and notas.cancelada<>'X'))";
const std::string kValidInvoices = kPeriod + " and " + kValid;
// A number the state invalidated in production at the company's request: a
// range with the state's protocol and no key (a number the state holds under
// a key is an NF-e it authorised, not an invalidated one).
const std::string kInvalidatedRange = "coalesce(trim(h.chave),'')='' and coalesce(trim(h.protocolo),'')<>'' and " +
                                      core::environmentOf("h") + kProductionRow;
// A series as written ("1", "001"), or a row that names none.
constexpr const char* kSameSeries =
    "(coalesce(trim(h.serie),'')='' or trim(leading '0' from trim(h.serie))=trim(leading '0' from "
    "trim(notas.serie)))";
const std::string kInvoices =
    "from notas left join condpagto on condpagto.codigo=notas.condpagto where " + kPeriod + " and (" + kValid +
    " or (notas.cancelada='S' and char_length(trim(notas.chave))=44 and coalesce(trim(notas.protocolo),'')<>'') "
    "or (notas.cancelada='S' and coalesce(trim(notas.chave),'')='' and not exists (select 1 from nfenumeros h "
    "where h.empresa=notas.empresa and notas.nota between h.nnfini and h.nnffin and " +
    kSameSeries + " and " + kInvalidatedRange + ")))";
// A denied NF-e keeps "DENEGADA ..." as its protocol.
constexpr const char* kNotDenied = " and coalesce(notas.protocolo,'') not starting with 'DENEGADA'";
// The numbers the state invalidated at the company's request, by the day it did.
const std::string kInvalidated =
    std::string("from nfenumeros h where h.empresa=:vemp and h.data>=:vini and h.data<=:vfim and "
                "h.nnffin>=h.nnfini and ") +
    kInvalidatedRange;
// The file's invoices in the order block C writes them; the lines of each
// invoice follow this order too.
constexpr const char* kInvoiceOrder = "notas.emissao, notas.nota, notas.codigo";
// A statement over more keys sorts more rows at once and is a larger
// prepared statement in the engine; a hundred keep both to a megabyte or so.
constexpr std::size_t kKeysPerBatch = 100;

// Runs each batch of keys, in their order, as "(:vkey0,...)" and its values:
// a statement over a batch sorts no more than the batch's rows, however many
// the month names.
void forBatches(const std::vector<std::int64_t>& keys, std::size_t size,
                const std::function<void(const std::string& list, const db::NamedValues& batch)>& run) {
  for (std::size_t first = 0; first < keys.size(); first += size) {
    const std::size_t count = std::min(size, keys.size() - first);
    db::NamedValues batch;
    for (std::size_t i = 0; i < count; ++i) batch.emplace_back("vkey" + std::to_string(i), keys[first + i]);
    run(db::keyListParams(count), batch);
  }
}

// Where an invoice stands in that order.
struct InvoicePlace {
  Date emissao;
  std::int64_t nota = 0, codigo = 0;
  auto operator<=>(const InvoicePlace&) const = default;
};

// Nulls come first in an ascending order.
InvoicePlace placeOf(db::Query& q, std::string_view emissao, std::string_view nota, std::string_view codigo) {
  auto number = [&](std::string_view column) {
    const db::Field& f = q.fieldByName(column);
    return f.isNull() ? std::numeric_limits<std::int64_t>::min() : f.asInt64();
  };
  const db::Field& day = q.fieldByName(emissao);
  return {day.isNull() ? Date{} : day.asDate(), number(nota), number(codigo)};
}

// What became of an invoice's number, as the program recorded it: a denied
// NF-e keeps "DENEGADA ..." as its protocol, a cancelled one its
// authorisation's protocol.
enum class Fate { Regular, Cancelled, Denied };

Fate fateOf(db::Query& n) {
  if (text(n, "PROTOCOLO").starts_with("DENEGADA")) return Fate::Denied;
  return text(n, "CANCELADA") == "S" ? Fate::Cancelled : Fate::Regular;
}

// The stored access key, refused unless it is 44 digits whose check digit
// holds: a key the state never issued would name another document.
std::string checkedKey(const std::string& stored, std::int64_t nota) {
  if (stored.empty()) return stored;
  bool valid = stored.size() == 44 && core::DigitsOnly(stored) == stored;
  if (valid) valid = modulo11Digit(stored.substr(0, 43), 9) == stored[43] - '0';
  if (!valid)
    throw FileRefused("Arquivo não gerado: a chave de acesso da nota " + std::to_string(nota) + " (" + stored +
                      ") não é válida: o dígito verificador não confere. Corrija a chave da nota e gere o "
                      "arquivo de novo.");
  return stored;
}

class Efd {
 public:
  Efd(db::Transaction& tr, const EfdInput& in, RecordFile& out, const std::function<void(int, int)>& progress)
      : tr_(tr), in_(in), progress_(progress), layout_(efd::layoutInForce(in.from)), file_(out) {}

  // Block C is made first, into a temporary file: it decides what block 0
  // describes, and a month of invoices need not fit in memory.
  std::vector<EfdLeftOut> write() {
    if (const auto refused = efdPeriodRefused(in_.from, in_.to)) throw FileRefused(*refused);
    invoices();
    block0();
    file_.append(blockC_);
    closeWithBlock9(file_);
    if (progress_) progress_(0, 0);
    return std::move(leftOut_);
  }

 private:
  void each(std::string_view sql, const db::NamedValues& params, const std::function<void(db::Query&)>& row) {
    eachRow(tr_, sql, params, row, in_.statements);
  }
  db::NamedValues period() const { return {{"vini", in_.from}, {"vfim", in_.to}, {"vemp", in_.company}}; }

  void block0();
  void company();
  void participants();
  void participantsOf(const std::string& sql, const std::set<std::int64_t>& wanted, const char* what,
                      const std::function<std::string(const std::string&)>& missing,
                      const std::function<std::vector<std::string>(db::Query&, std::int64_t)>& values);
  void products();
  void natures();
  void accountsAndCentres();

  std::string invoicesFrom() const { return kInvoices + (deniedWritten_ ? "" : kNotDenied); }
  void invoices();
  // Hands each invoice of the file to row, in the file's order: the rows of
  // sql (a select over invoicesFrom()) for a batch of invoices at a time, each
  // batch's lines read beside them (eachLine).
  void eachInvoice(const std::string& sql, const std::function<void(db::Query&)>& row);
  void invoice(db::Query& n);
  // Hands each line of the invoice to row, in the user's order, from the
  // cursor over the lines of the invoices of its batch (one statement for
  // the batch, not one per invoice); lines of invoices passed over are let go.
  void eachLine(db::Query& n, const std::function<void(db::Query&)>& row);
  void shortForm(db::Query& n, Fate fate);
  void shortC100(std::string_view operation, std::string_view situation, std::string_view model,
                 const std::string& serie, std::int64_t number, const std::string& key, const std::string& who);
  void invalidatedNumbers(const std::function<void()>& written);
  void keptDocument(const StateHeldNfe& nfe, const KeptNfeDocument& kept);
  void analyticalRecords(const std::vector<EfdAnalytical>& groups, const std::string& who);
  std::string paymentIndicator(db::Query& n) const;
  std::string natureOf(db::Query& n) const;

  db::Transaction& tr_;
  const EfdInput& in_;
  const std::function<void(int, int)>& progress_;
  const efd::Layout& layout_;
  // Until 2022 a denied NF-e (04) and each invalidated number (05) had a C100
  // of their own; from 2023 the Guia takes neither.
  const bool deniedWritten_ = layout_.takes("C100", "COD_SIT", "04");
  const bool invalidatedWritten_ = layout_.takes("C100", "COD_SIT", "05");
  CodeTables codes_{tr_, {"Cid", "Pai", "Est", "Uni", "Tip", "Cla", "Nct", "Tct", "Qip"}, in_.statements};
  EfdCompany company_;
  RecordFile& file_;
  RecordFile blockC_ = RecordFile::spilled();
  db::Query* lines_ = nullptr;  // the lines of the batch of invoices being written
  // What block C names, so block 0 describes each of them and nothing else:
  // the clients and the suppliers (of returns) the documents go to, the items.
  std::set<std::int64_t> clients_, suppliers_;
  // The recipients of the NF-e written from their kept XML, by their code.
  std::map<std::string, std::vector<std::string>> keptRecipients_;
  // Each item line's product as it comes: sorted and made unique once, for
  // block 0 (a set would sort every one of a busy month's lines).
  std::vector<std::int64_t> products_;
  std::map<std::int64_t, std::string> conditions_;  // every condition's name, the natures of operation
  std::map<std::string, std::string> natures_;      // COD_NAT and its description
  std::vector<EfdLeftOut> leftOut_;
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
    writeOpening(file_, {layout_, in_.from, in_.to, in_.codFin, in_.perfil, in_.ativ}, e, codes_);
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
    // and the one document it holds, a CPF or the office's CNPJ. The window
    // keeps other settings in the accountant's other columns (the SAT's code,
    // the time zone, the service rate, the slip token, the software house's
    // CNPJ in FAXCONTADOR): none of them is the accountant's.
    const std::string document = digitsOf(e, "CNPJCONTADOR");
    file_.add(layout_.record("0100"),
              {text(e, "NOMECONTADOR"), document.size() == 11 ? document : "", text(e, "CRCCONTADOR"),
               document.size() == 14 ? document : "", first(digitsOf(e, "CEPCONTADOR"), 8),
               joined({text(e, "LOGRACONTADOR"), text(e, "NUMCONTADOR")}), "", "", text(e, "BAIRROCONTADOR"), "",
               "", text(e, "EMAILCONTADOR"),
               first(codes_.placeCode("Cid", text(e, "CIDADECONTADOR")), 7)},
              "contador da " + who);
  });
  if (!found) throw std::invalid_argument("Escolha a empresa");
}

// The recipients the invoices of the file name; a participant no record
// names is not listed. The register keeps a company's state registration in
// the RG column (the NF-e reads it there too): an individual's RG is no IE.
// A return to a supplier names the supplier, under its own code.
void Efd::participants() {
  participantsOf(std::string("select c.* from clientes c join (select distinct notas.cliente from notas where ") +
                     kValidInvoices + " and " + core::invoiceToClient("notas") +
                     ") n on n.cliente=c.codigo order by c.codigo",
                 clients_, "cliente",
                 [](const std::string& code) {
                   return "o destinatário " + code + " de uma nota do período não está no cadastro de clientes.";
                 },
                 [&](db::Query& c, std::int64_t code) -> std::vector<std::string> {
                   const std::string doc = digitsOf(c, "CPF");
                   const bool cnpj = doc.size() >= 12;
                   const std::string country = text(c, "PAIS");
                   return {zeros(code, 10), text(c, "NOME"),
                           // A client without a country is in Brazil.
                           country.empty() ? "01058" : countryCode(codes_.placeCode("Pai", country)),
                           cnpj ? doc : "", cnpj ? "" : doc, cnpj ? digitsOf(c, "RG") : "",
                           first(codes_.placeCode("Cid", text(c, "CIDADE")), 7), digitsOf(c, "ISUFRAMA"),
                           joined({text(c, "LOGRA"), text(c, "ENDERECO")}), digitsOf(c, "NUMERO"), "",
                           text(c, "BAIRRO")};
                 });
  participantsOf(std::string("select f.* from fornecedor f join (select distinct notas.cliente from notas where ") +
                     kValidInvoices + " and not " + core::invoiceToClient("notas") +
                     ") n on n.cliente=f.codigo order by f.codigo",
                 suppliers_, "fornecedor",
                 [](const std::string& code) {
                   return "o fornecedor " + code + " de uma devolução do período não está no cadastro de fornecedores.";
                 },
                 [&](db::Query& f, std::int64_t) { return efdSupplierParticipant(f, codes_); });
  for (const auto& [code, values] : keptRecipients_)
    file_.add(layout_.record("0150"), values, "destinatário " + code + " de NF-e guardada");
}

// The 0150 of each code of `wanted` the register's statement finds, in its
// order; a code the register lacks refuses the file with missing(code).
void Efd::participantsOf(const std::string& sql, const std::set<std::int64_t>& wanted, const char* what,
                         const std::function<std::string(const std::string&)>& missing,
                         const std::function<std::vector<std::string>(db::Query&, std::int64_t)>& values) {
  std::set<std::int64_t> listed;
  each(sql, period(), [&](db::Query& row) {
    const std::int64_t code = row.fieldByName("CODIGO").asInt64();
    if (!wanted.contains(code)) return;
    listed.insert(code);
    file_.add(layout_.record("0150"), values(row, code), owner(what, code));
  });
  for (std::int64_t code : wanted)
    if (!listed.contains(code)) throw FileRefused("Arquivo não gerado: " + missing(std::to_string(code)));
}

// The products of the item lines the file writes (C170), each once.
void Efd::products() {
  if (products_.empty()) return;
  std::sort(products_.begin(), products_.end());
  products_.erase(std::unique(products_.begin(), products_.end()), products_.end());
  EfdItems items(layout_);
  BatchQuery rows(tr_, "efdprodutos");
  forBatches(products_, kKeysPerBatch,
             [&](const std::string& list, const db::NamedValues& batch) {
               rows.eachRow("select p.* from produtos p where p.codigo in " + list + " order by p.codigo", batch,
                            [&](db::Query& p) {
                              const std::int64_t product = p.fieldByName("CODIGO").asInt64();
                              items.add(product, efdItemCode(product), p, codes_);
                            },
                            in_.statements);
             });
  items.write(file_, codes_);
}

// One 0400 per nature the item lines name, described by its condition's name.
void Efd::natures() {
  for (const auto& [nature, name] : natures_) file_.add(layout_.record("0400"), {nature, name}, "natureza " + nature);
}

// The accounts whose "Nct" and "Tct" rows give the layout's nature and type
// (one without them is not a valid 0500), and the cost centres.
void Efd::accountsAndCentres() {
  const std::string today = ddmmyyyy(in_.today);
  each("select * from contasub order by contasub.codigo", {}, [&](db::Query& s) {
    const std::string nature = zeros(trim(first(codes_.byCode("Nct", s.fieldByName("GRUPO").asInt64()).nome, 2)), 2);
    const std::string type = trim(first(codes_.byCode("Tct", s.fieldByName("CONTA").asInt64()).nome, 1));
    const std::string_view natures = "01 02 03 04 05 09";
    if (natures.find(nature) == std::string_view::npos || nature.size() != 2 || (type != "S" && type != "A")) return;
    file_.add(layout_.record("0500"), {today, nature, type, "003", zeros(text(s, "CODIGO"), 6), plainText(text(s, "NOME"))},
              owner("conta", s.fieldByName("CODIGO").asInt64()));
  });
  each("select * from contagpo order by contagpo.codigo", {}, [&](db::Query& g) {
    file_.add(layout_.record("0600"), {today, zeros(text(g, "CODIGO"), 10), plainText(text(g, "NOME"))},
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
  const std::string from = invoicesFrom();
  const std::string sql = std::string(
                              "select notas.*, condpagto.codigo condicao, condpagto.receita, condpagto.parcelas, "
                              "condpagto.dias1pagto ") +
                          from;
  int total = 0;
  each("select count(*) n " + from, period(),
       [&](db::Query& q) { total = static_cast<int>(q.fieldByName("N").asInt64()); });
  if (invalidatedWritten_)
    each(std::string("select coalesce(sum(h.nnffin-h.nnfini+1),0) n ") + kInvalidated, period(),
         [&](db::Query& q) { total += static_cast<int>(q.fieldByName("N").asInt64()); });
  // An authorised one is written whole from the NF-e the workstation keeps
  // of it; without that there is nothing to write it from.
  std::vector<std::pair<StateHeldNfe, std::optional<KeptNfeDocument>>> held;
  const std::filesystem::path folder = storedXmlFolder(static_cast<int>(in_.company));
  each(stateHeldNfeSql(), {{"vemp", in_.company}}, [&](db::Query& h) {
    std::optional<StateHeldNfe> nfe = stateHeldNfe(h, in_.from, in_.to, deniedWritten_);
    if (!nfe) return;
    std::optional<KeptNfeDocument> kept;
    if (nfe->situation == "00" && !(kept = keptNfeDocument(folder, nfe->key))) {
      leftOut_.push_back({nfe->number, nfe->key,
                          "autorizada na SEFAZ e sem nota no banco de dados; esta estação não guarda o XML "
                          "autorizado dela (" +
                              (folder / (nfe->key + "-nfe.xml")).string() + "), de onde ela seria escrita"});
      return;
    }
    held.emplace_back(std::move(*nfe), std::move(kept));
  });
  total += static_cast<int>(held.size());
  // Block C holds data when the period has a document of any situation.
  blockC_.add(layout_.record("C001"), {total > 0 ? "0" : "1"});
  each("select regimetrib from empresa where codigo=:vemp", {{"vemp", in_.company}},
       [&](db::Query& e) { company_.simples = first(text(e, "REGIMETRIB"), 1) == "1"; });
  each("select codigo, nome from condpagto", {},
       [&](db::Query& c) { conditions_[c.fieldByName("CODIGO").asInt64()] = plainText(text(c, "NOME")); });
  int done = 0;
  const auto written = [&] {
    if (progress_) progress_(++done, total);
  };
  eachInvoice(sql, [&](db::Query& n) {
    const Fate fate = fateOf(n);
    if (fate == Fate::Regular)
      invoice(n);
    else
      shortForm(n, fate);
    written();
  });
  for (const auto& [nfe, kept] : held) {
    if (kept)
      keptDocument(nfe, *kept);
    else
      shortC100("1", nfe.situation, "55", nfe.serie, nfe.number, nfe.key, owner("NF-e da SEFAZ", nfe.number));
    written();
  }
  if (invalidatedWritten_) invalidatedNumbers(written);
  blockC_.add(layout_.record("C990"), {std::to_string(blockC_.blockLines('C') + 1)});
}

// A cancelled (02) or denied (04) invoice: its identification alone, an
// NF-e's with its key; a paper invoice (model 01) has none. No lines follow.
void Efd::shortForm(db::Query& n, Fate fate) {
  const std::int64_t nota = n.fieldByName("NOTA").asInt64();
  const std::string key = checkedKey(trim(text(n, "CHAVE")), nota);
  shortC100(text(n, "SAIENTR") == "E" ? "0" : "1", fate == Fate::Cancelled ? "02" : "04", key.empty() ? "01" : "55",
            text(n, "SERIE"), nota, key, owner("nota", nota));
}

// Each number the state invalidated in the period (05): its identification
// alone, without a key. An invalidated number has no operation: the numbering
// of the shop's own NF-e is written as its exits. The program invalidates no
// number the state already holds, so no number is in two ranges.
void Efd::invalidatedNumbers(const std::function<void()>& written) {
  each(std::string("select h.serie, h.nnfini, h.nnffin ") + kInvalidated + " order by h.serie, h.nnfini",
       period(), [&](db::Query& h) {
         for (std::int64_t number = h.fieldByName("NNFINI").asInt64(), end = h.fieldByName("NNFFIN").asInt64();
              number <= end; ++number) {
           shortC100("1", "05", "55", trim(text(h, "SERIE")), number, "", owner("número inutilizado", number));
           written();
         }
       });
}

// An authorised NF-e as its kept XML states it: its C100 and one C190 per
// situation, CFOP and rate of its items; its recipient goes to block 0.
void Efd::keptDocument(const StateHeldNfe& nfe, const KeptNfeDocument& kept) {
  const std::string who = owner("NF-e guardada", nfe.number);
  keptRecipients_.emplace(kept.participant.front(), kept.participant);
  blockC_.add(layout_.record("C100"), kept.c100, who);
  analyticalRecords(kept.groups, who);
}

void Efd::analyticalRecords(const std::vector<EfdAnalytical>& groups, const std::string& who) {
  for (const EfdAnalytical& g : groups)
    blockC_.add(layout_.record("C190"),
                {g.cst, g.cfop, g.rate, efdAmount(g.operation), efdAmount(g.base), efdAmount(g.icms),
                 efdAmount(g.stBase), efdAmount(g.st), efdAmount(g.reduced), efdAmount(g.ipi), ""},
                who + ", " + g.cst + "/" + g.cfop);
}

// A C100 of a document of the shop's own issue that fills its
// identification alone: an NF-e's with the key (02, 04), an invalidated
// number (05) or a paper invoice (01) without one.
void Efd::shortC100(std::string_view operation, std::string_view situation, std::string_view model,
                    const std::string& serie, std::int64_t number, const std::string& key, const std::string& who) {
  std::vector<std::string> v(layout_.record("C100").fields.size());
  v[0] = operation;
  v[1] = "0";
  v[3] = model;
  v[4] = situation;
  v[5] = serie;
  v[6] = zeros(number, 9);
  v[7] = key;
  blockC_.add(layout_.record("C100"), v, who,
              key.empty() ? std::span<const std::string_view>(efd::kC100WithoutKey)
                          : std::span<const std::string_view>(efd::kC100Short));
}

// The nature of the operation: the invoice's own, else its condition; none
// when that row is gone.
std::string Efd::natureOf(db::Query& n) const {
  const db::Field& nfop = n.fieldByName("NFOP");
  const db::Field& condition = nfop.isNull() || nfop.asInt64() == 0 ? n.fieldByName("CONDPAGTO") : nfop;
  if (condition.isNull() || !conditions_.contains(condition.asInt64())) return {};
  return zeros(condition.asInt64(), 6);
}

// The month's invoices are first listed by key alone (a narrow sort), then
// read a batch at a time with their lines, each batch's lines in one ordered
// statement: the engine sorts no more than a batch's rows at once, where a
// busy month's lines sorted whole took the engine tens of megabytes, and the
// statements stay a few per thousand invoices instead of one per invoice.
void Efd::eachInvoice(const std::string& sql, const std::function<void(db::Query&)>& row) {
  std::vector<std::int64_t> keys;
  each("select notas.codigo " + invoicesFrom() + " order by " + kInvoiceOrder, period(),
       [&](db::Query& k) { keys.push_back(k.fieldByName("CODIGO").asInt64()); });
  BatchQuery lines(tr_, "efditens"), invoices(tr_, "fiscal");
  forBatches(keys, kKeysPerBatch, [&](const std::string& list, const db::NamedValues& batch) {
    lines_ = &lines.open(
        "select notas.emissao efd_emissao, notas.nota efd_nota, notas.codigo efd_codigo, i.*, " +
            core::billedQuantityColumn("i") +
            ", p.nome npro, p.unidade punidade, p.codipi from notas join itenspedido i on " +
            core::linkedToInvoice("i", "notas") + " and i.pedido+0>1 join produtos p on i.produto=p.codigo where notas.codigo in " +
            list + " order by " + kInvoiceOrder + ", " + in_.itemOrder,
        batch, in_.statements);
    db::NamedValues params = period();
    params.insert(params.end(), batch.begin(), batch.end());
    invoices.eachRow(sql + " and notas.codigo in " + list + " order by " + kInvoiceOrder, params, row,
                     in_.statements);
  });
  lines_ = nullptr;
}

void Efd::eachLine(db::Query& n, const std::function<void(db::Query&)>& row) {
  db::Query& l = *lines_;
  const InvoicePlace invoice = placeOf(n, "EMISSAO", "NOTA", "CODIGO");
  for (; !l.eof(); l.next()) {
    const InvoicePlace line = placeOf(l, "EFD_EMISSAO", "EFD_NOTA", "EFD_CODIGO");
    if (invoice < line) break;
    if (line == invoice) row(l);
  }
}

void Efd::invoice(db::Query& n) {
  const std::int64_t nota = n.fieldByName("NOTA").asInt64();
  const std::string state = text(n, "ESTADO");
  if (trim(first(codes_.byName("Est", state).obs, 2)).empty())
    throw EfdStopped("Falta código do estado no cadastros do estado " + state);
  const std::string who = owner("nota", nota);
  // An NF-e carries its key; an invoice without one is on paper (model 01).
  const std::string key = checkedKey(trim(text(n, "CHAVE")), nota);
  const bool nfe = !key.empty();
  const std::int64_t recipient = n.fieldByName("CLIENTE").asInt64();
  const bool supplier = core::invoiceToSupplier(text(n, "SAIENTR"));
  (supplier ? suppliers_ : clients_).insert(recipient);

  // The lines, each read once: the analytical sums of all, the item records
  // of a paper invoice (an NF-e of own issue is whole at the state).
  const std::string nature = natureOf(n);
  EfdLineReader reader(company_, codes_, digitsOf(n, "CFOP"), nature, text(n, "SAIENTR") == "E");
  std::vector<EfdAnalytical> parts;
  std::vector<std::pair<std::vector<std::string>, std::string>> items;  // values and whose line
  Decimal surcharges, discounts;
  eachLine(n,
      [&](db::Query& i) {
        parts.push_back(reader.analytical(i));
        surcharges += number(i, "ACRESCIMOITEM");
        discounts += number(i, "DESCONTO");
        if (nfe) return;
        const std::int64_t product = i.fieldByName("PRODUTO").asInt64();
        const std::string line = who + ", item " + std::to_string(parts.size()) + ", produto " + std::to_string(product);
        items.emplace_back(reader.item(i, parts.back(), static_cast<int>(parts.size()), line), line);
        products_.push_back(product);
      });
  if (parts.empty())
    throw FileRefused("Arquivo não gerado: a nota " + std::to_string(nota) +
                      " não tem itens. Refaça a nota ou cancele-a antes de gerar o arquivo.");
  if (!items.empty() && !nature.empty()) natures_.emplace(nature, conditions_.at(std::stoll(nature)));
  // What the invoice adds beyond its lines (freight, insurance, import tax,
  // other expenses and discounts kept on the invoice alone) goes with its
  // first line, as the NF-e carries freight and insurance on its first item.
  parts.front().operation += number(n, "FRETE") + number(n, "SEGURO") + number(n, "II") +
                             (number(n, "DESPESA") - surcharges) - (number(n, "DESCONTO") - discounts);
  const std::vector<EfdAnalytical> groups = efdAnalytical(parts);
  const EfdTotals totals{number(n, "VALORNOTA"),   number(n, "BASE"),         number(n, "ICMS"),
                         number(n, "BASEICMSSUB"), number(n, "VALORICMSSUB"), number(n, "IPI")};
  if (const auto differs = efdTotalsDiffer(groups, totals))
    throw FileRefused("Arquivo não gerado: os itens da nota " + std::to_string(nota) + " não somam o total da nota (" +
                      *differs + "). Calcule a nota de novo antes de gerar o arquivo.");

  const db::Field& saida = n.fieldByName("SAIDA");
  const std::string freight = text(n, "PAGTOFRETE");
  blockC_.add(layout_.record("C100"),
              {// A return to the supplier leaves the shop as an exit, as its NF-e says.
               text(n, "SAIENTR") == "E" ? "0" : "1",
               "0",
               supplier ? efdSupplierCode(recipient) : zeros(recipient, 10),
               nfe ? "55" : "01",
               "00",
               text(n, "SERIE"),
               zeros(nota, 9),
               key,
               ddmmyyyy(n.fieldByName("EMISSAO").asDate()),
               saida.isNull() ? "" : ddmmyyyy(saida.asDate()),
               efdAmount(n, "VALORNOTA"),
               paymentIndicator(n),
               efdAmount(n, "DESCONTO"),
               kZero,
               efdAmount(n, "TOTALPRO"),
               freight.empty() ? "9" : freight,
               efdAmount(n, "FRETE"),
               efdAmount(n, "SEGURO"),
               efdAmount(n, "DESPESA"),
               efdAmount(n, "BASE"),
               efdAmount(n, "ICMS"),
               efdAmount(n, "BASEICMSSUB"),
               efdAmount(n, "VALORICMSSUB"),
               efdAmount(n, "IPI"),
               efdAmount(n, "PIS"),
               efdAmount(n, "COFINS"),
               kZero,
               kZero},
              who);
  const RecordDef& c170 = layout_.record("C170");
  for (auto& [values, line] : items) {
    values.resize(c170.fields.size());
    blockC_.add(c170, values, line);
  }
  analyticalRecords(groups, who);
}

}  // namespace

// The sale lines' columns go in as expressions ("+0"): ordered by an indexed
// column, the engine would walk that whole index of every sale line for each
// invoice, where sorting the invoice's few lines is instant. The line's code
// ends every order, so lines that tie are written in one order every time.
std::string efdItemOrder(std::string_view o049) {
  if (o049 == "1") return "p.nome, i.unitario, i.codigo";
  if (o049 == "2") return "p.codigo, i.unitario, i.codigo";
  if (o049 == "3") return "p.setor, p.nome, i.codigo";
  if (o049 == "4") return "i.codigo+0";
  if (o049 == "5") return "i.codigo+0 desc";
  if (o049 == "6") return "p.codfabrica, i.codigo";
  return "i.produto+0, i.codigo";
}

std::optional<std::string> efdPeriodRefused(Date from, Date to) {
  const Date last = std::chrono::year_month_day_last(from.year(), std::chrono::month_day_last(from.month()));
  if (from.day() == std::chrono::day{1} && to == last) return std::nullopt;
  return "O arquivo EFD é de um mês: informe do dia 1º ao último dia do mesmo mês (ex.: " +
         toBr(from.year() / from.month() / 1) + " a " + toBr(last) + ").";
}

std::vector<EfdLeftOut> writeEfd(db::Transaction& tr, const EfdInput& in, RecordFile& out,
                                 const std::function<void(int, int)>& progress) {
  return Efd(tr, in, out, progress).write();
}

std::vector<std::string> efdLeftOutLines(const std::vector<EfdLeftOut>& left) {
  std::vector<std::string> lines;
  for (const EfdLeftOut& l : left)
    lines.push_back("NF-e " + std::to_string(l.number) + " (chave " + l.key + "): " + l.why + ".");
  return lines;
}

RecordFile buildEfd(db::Transaction& tr, const EfdInput& in, const std::function<void(int, int)>& progress) {
  RecordFile file;
  writeEfd(tr, in, file, progress);
  return file;
}

}  // namespace lumenar::reports::fiscal
