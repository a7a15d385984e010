#pragma once
// The emission of the draft invoice, in the pieces the desk (and the NF-e
// written as text) runs in order:
//
//   readEmission     the draft, its nature, company, client and first
//                    receivable, read afresh by key
//   emissionRefusal  the twelve checks, in their order
//   issueDraft       one unit under the company's lock: the final number
//                    (no gap, never another invoice's), CANCELADA null,
//                    the consumer's CPF, VENCTOS, the ICMS-ST charge on the
//                    first instalment, and for an NF-e its access key on the
//                    invoice and on the terminal's marked receivables;
//                    committed before any window opens or anything is sent
//   returnToDraft    one unit undoing issueDraft when the state surely holds
//                    no NF-e of it: the row is a draft again keeping its
//                    number and key (a new emission sends the same key)
//   writeBack        one unit: number, date, key and company on the
//                    receivables and lines, the terminal's marks released,
//                    key, protocol and value on the invoice
//
// Life of an invoice row: draft (CANCELADA "X", SELECIONA the terminal) →
// issued (CANCELADA null, CHAVE of its NF-e, the terminal's marks still on its
// receivables and lines, which carry the key in CHAVENFE) → written back
// (number on receivables and lines, marks released, PROTOCOLO, VALORNOTA +
// FCP-ST). An issued row goes back to draft only through returnToDraft. While
// an issued row waits for the write-back (the program was stopped while the
// state answered) or for the state's answer to its key (written back without
// a protocol), its terminal marks, drafts and releases nothing else
// (nfe_pending.h finishes it).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/datetime.h"
#include "platform/base/decimal.h"

namespace lumenar::db {
class Transaction;
}

namespace lumenar::invoices {

struct EmissionData {
  std::int64_t key = 0, nota = 0, empresa = 0;
  std::optional<Date> emissao;
  std::string nome;
  Decimal totalpro, icms, valoricmssub, valornota;
  std::string saientr, pagtofrete;
  std::int64_t transporte = 0;
  // The nature of operation (NOTAS.NFOP).
  std::string oppag11, sovaloricm;
  // The company.
  std::string orgao, serie;
  int nnf1 = 0, nnf2 = 0;
  // The recipient: the client of the desk, or the supplier of a return.
  std::string clientCpf, ibgecliend, estado, ibgeclient, enderecoent, calciva;
  // A return ("D") whose code names no supplier, or one of another CNPJ than
  // the invoice's: the operation was typed over a client's invoice.
  bool returnWithoutSupplier = false;
  // The first receivable the terminal marked, in the desk's order.
  std::int64_t firstReceivable = 0;
  // The earliest due date among the marked receivables not yet settled.
  std::optional<Date> earliestOpenDue;
};

// Nothing when the draft is gone.
std::optional<EmissionData> readEmission(db::Transaction& tr, std::int64_t draftKey, std::int64_t client,
                                         int terminal);

// Whether the consumer's CPF is asked: the invoice's name holds "CONSUMIDOR"
// and the client is not abroad.
bool asksConsumerCpf(const EmissionData& e);
// A typed CPF: eleven digits whose last two are its check digits.
bool validCpf(std::string_view typed);
// A referenced key as typed: empty, "SEM REF", or 44 digits with their check digit.
bool acceptableReferencedKey(std::string_view typed);

struct CheckInput {
  bool complementar = false;      // the operation type is "Complementar"
  std::string firstReferencedKey;
  bool numberOnReceivables = false;  // the number the invoice will take is on a receivable already
  Date today;
};
struct Refusal {
  std::string message;
};
// The first check that fails, in the checks' order; nothing when all pass.
// Every refusal keeps the draft and the terminal's marks, the overdue first
// receivable too: its message says to reprogram it ("Novo Vencto").
std::optional<Refusal> emissionRefusal(const EmissionData& e, const CheckInput& in);

// "Serão necessários n Formulários de notas fiscais" when the paper forms of
// the lines are more than ten; empty otherwise.
std::string formCountNotice(int lines, int linesPerForm);

// The company's invoices go out on the paper form when its form count
// (EMPRESA.NNF2) is this one, else as NF-e.
inline constexpr int kPaperForm = 13;

// The environment the company's next invoice goes to the state in ("1"
// production, "2" homologation): its NF-e settings' "Ambiente"; a paper
// invoice, and a company with no NF-e settings yet, production's. Each
// environment numbers apart: the state holds them apart.
std::string issueEnvironment(db::Transaction& tr, std::int64_t company);
// Records the environment the invoice's NF-e was made for (the NF-e window
// may send it to another environment than the settings name).
void recordEnvironment(db::Transaction& tr, std::int64_t invoiceKey, std::string_view tpAmb);

// The number the draft takes at issue: its own while it is at most one above
// the company's highest issued number in the draft's environment and no
// issued row of that environment has it, else that highest plus one.
std::int64_t finalNumber(db::Transaction& tr, std::int64_t company, std::int64_t draftKey, std::int64_t draftNumber);
// Whether a receivable of the company already belongs to invoice `number` of
// the environment.
bool numberOnReceivables(db::Transaction& tr, std::int64_t company, std::int64_t number, std::string_view tpAmb);
// The environment of the invoice row of the key ("1" when it names none).
std::string invoiceEnvironment(db::Transaction& tr, std::int64_t key);
// The draft's number when deleting the draft leaves it unused between issued
// invoices of its environment (it went back to draft after later numbers
// were issued).
std::optional<std::int64_t> unusedDraftNumber(db::Transaction& tr, std::int64_t draftKey);
std::string unusedNumberWarning(std::int64_t number);
// The highest number of the company's issued or cancelled invoices (not
// drafts) in the environment, or of those the state holds outside them
// there; with `drafts`, drafts' numbers too.
std::int64_t highestIssued(db::Transaction& tr, std::int64_t company, std::string_view tpAmb, bool drafts = false);

struct IssueRequest {
  std::int64_t draftKey = 0;
  std::string terminal;             // its first 15 characters mark the row, as the draft's
  int terminalNumber = 0;           // the marks of its receivables
  bool nfe = false;                 // issued for an NF-e: the key is made and stored
  std::optional<std::string> cpf;   // the consumer's CPF as confirmed; nothing: unchanged
  std::optional<std::string> venctos;  // the instalment text when the editor never wrote it
  bool chargeSt = false;            // the client's CALCIVA is "S"
  std::int64_t firstReceivable = 0;
};
// Held: a fiscal document of the marked sales stands in the way (a SAT
// device has their coupon, or their coupon asks for CFOP 5929/6929), told in
// IssueResult::held.
enum class IssueOutcome { Issued, Gone, NumberTaken, CompanyBusy, NoAccessKey, Held };
struct Issued {
  std::int64_t key = 0, nota = 0;
  std::string chave;  // the NF-e's access key; empty for the paper form
  int terminalNumber = 0;
  bool renumbered = false;
  std::int64_t chargedReceivable = 0;  // 0: no charge
  Decimal charge;
};
struct IssueResult {
  IssueOutcome outcome = IssueOutcome::Issued;
  Issued issued;
  std::string held;
};
IssueResult issueDraft(db::Transaction& tr, const IssueRequest& request);
// Nothing happens to a row that has a protocol or is no longer issued.
void returnToDraft(db::Transaction& tr, const Issued& issued, std::string_view terminal);
// A draft an emission left on a number the state holds outside the invoices
// (the emission stopped after recording it) takes the number its issue
// would take: no draft shows a number that is the state's.
void draftPastHeldNumber(db::Transaction& tr, std::int64_t draftKey);

struct WriteBackRequest {
  std::int64_t key = 0;
  int terminal = 0;
  int lineFilter = 0;  // the desk's combo "comitens"
  std::string chave, protocolo;
  Decimal fcpst;
};
enum class WriteBackOutcome { Written, Gone, Busy };
// Tries for about two seconds while another attachment holds one of the rows;
// Busy when it kept them, with nothing written.
WriteBackOutcome writeBack(db::Transaction& tr, const WriteBackRequest& request);
// The key and protocol on the invoice row alone, when the write-back stayed
// busy: an authorised key is never left only in memory.
void keepKey(db::Transaction& tr, const WriteBackRequest& request);
std::string keptKeyMessage(std::string_view key);

// A company's NF-e settings: "nfeconfig‹code›.ini" of the program folder,
// made on the screen by "Configurações da NF-e".
std::filesystem::path companySettingsFile(std::int64_t company);
// An NF-e asked of a company without its settings file: nothing is issued,
// and the user learns where the settings are made.
std::string notConfiguredMessage(std::int64_t company);

inline constexpr const char* kTotalize = "Totalize a nota fiscal";
// Follows the overdue check's message: the state refuses a duplicate due
// before the authorisation, so the receivables' due date must move first.
inline constexpr const char* kReprogramDue =
    ". Reprograme o vencimento em \"Novo Vencto\" (aba Pedidos de venda) e emita de novo: a nota e a seleção "
    "continuam.";
inline constexpr const char* kNoIssueDate = "Informe a data de emissão da nota";
inline constexpr const char* kNumberExists = "Número de nota já existe !!";
inline constexpr const char* kBadReferencedKey = "Chave de acesso inválida: digite os 44 números da chave ou SEM REF";
inline constexpr const char* kNoNfe = "NF-e não gerada; a nota continua em rascunho.";
inline constexpr const char* kNoAccessKey =
    "A chave de acesso da NF-e não pôde ser montada: confira CNPJ, código IBGE e série da empresa e a data de "
    "emissão da nota.";
// Until the state answers, the terminal marks, drafts and releases nothing
// else (nfe_pending.h).
inline constexpr const char* kNoProtocol =
    "NF-e sem protocolo de autorização: consulte-a na tela da NF-e, página \"Pendentes\"; até a resposta da SEFAZ "
    "este terminal não seleciona nem libera outro pedido.";

}  // namespace lumenar::invoices
