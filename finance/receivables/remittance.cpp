#include "finance/receivables/remittance.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "core/login/login_text.h"
#include "finance/receivables/remittance_account.h"
#include "finance/receivables/remittance_movement.h"
#include "finance/receivables/return_titles.h"
#include "finance/receivables/row_values.h"
#include "finance/slips/file_number.h"
#include "finance/slips/remittance_movements.h"
#include "finance/titles/receivable_title.h"
#include "platform/base/codepage.h"
#include "platform/base/file_write.h"
#include "platform/base/integer_text.h"
#include "platform/base/os_error.h"
#include "platform/base/paths.h"
#include "platform/db/key_list.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"

namespace lumenar::finance {
namespace {

constexpr int kNamesPerDay = 99;

std::string twoDigits(unsigned v) { return (v < 10 ? "0" : "") + std::to_string(v); }

std::string fileName(std::int64_t company, Date day, int n) {
  return "R" + std::to_string(company) + "-" + dayMonth(day) + "-" + twoDigits(static_cast<unsigned>(n)) + ".REM";
}

// A name carries the day and month, not the year. A record no title carries
// any more holds its name this long.
constexpr int kNameHeldDays = 300;

// Whether a committed remittance was given this file name lately: its own
// record, written in the unit that numbered it, whatever later runs did to
// the titles.
bool recordedLately(db::Transaction& tr, const std::string& name, Date day) {
  return !db::isNull(db::selectValue(tr, "select first 1 1 from remessaarq where arquivo=:f and data>:d",
                                     {{"f", name}, {"d", addDays(day, -kNameHeldDays)}}));
}

// Whether a new file may not take the name: a title carries it, whatever its
// age (last year's twelfth instalment, still open, would otherwise share it
// with this file and go to the bank again with it), or a record holds it.
bool nameTaken(db::Transaction& tr, const std::string& name, Date day) {
  return recordedLately(tr, name, day) ||
         !db::isNull(db::selectValue(tr, "select first 1 1 from contarec where arqrem=:f", {{"f", name}}));
}

// Whether a hidden file in the slip folder is a committed remittance's: a
// record of its name, at any age (a file written again keeps the name and
// record of the remittance it rewrites, however old), while no new
// remittance could have been given the name (it is still taken). A run undone
// with its process took only a name nothing held: no title carries it and no
// record of the last 300 days does, so its file is removed.
bool committedFile(db::Transaction& tr, const std::string& name, Date day) {
  return !db::isNull(db::selectValue(tr, "select first 1 1 from remessaarq where arquivo=:f", {{"f", name}})) &&
         nameTaken(tr, name, day);
}

// The open titles among those listed, in list order.
std::vector<std::int64_t> openTitles(db::Transaction& tr, const std::vector<std::int64_t>& titles) {
  std::set<std::int64_t> open;
  db::selectForKeys(tr, "select codigo from contarec where codigo in (:keys) and " + std::string(kOpenTitle),
                    titles, [&](db::Query& q) { open.insert(rows::intOf(q, "CODIGO")); });
  std::vector<std::int64_t> out;
  for (std::int64_t t : titles)
    if (open.erase(t)) out.push_back(t);
  return out;
}

constexpr const char* kCancelToResend =
    "\"Cancelar Remessa\" (página Reneg) deixa os títulos listados irem num arquivo novo.";

// The earlier remittance file a run writes again: its name, its number.
struct EarlierFile {
  std::string name;
  std::int64_t number = 0;
};

struct Earlier {
  std::string refusal;
  std::optional<EarlierFile> file;  // none: the titles go in a new file
};

// Where a title went: the file's name and the remittance's number. A title
// stamped before the number was kept has only the name; it is read as the
// number of the one remittance recorded under that name, and stays unknown
// when the name was given to several.
struct Sent {
  std::string file;  // empty: never sent
  std::optional<std::int64_t> number;
  auto operator<=>(const Sent&) const = default;
};

// The remittance numbers recorded under a file name, oldest first.
std::vector<std::int64_t> recordedNumbers(db::Transaction& tr, const std::string& name) {
  std::vector<std::int64_t> out;
  db::Query q(tr, "remessa");
  q.setSql("select remessa from remessaarq where arquivo=:f and remessa is not null order by data, remessa");
  q.paramByName("f").setAsString(name);
  for (q.open(); !q.eof(); q.next()) out.push_back(rows::intOf(q, "REMESSA"));
  return out;
}

std::string numbersText(const std::vector<std::int64_t>& numbers) {
  std::string out;
  for (std::size_t i = 0; i < numbers.size(); ++i)
    out += (i == 0 ? "" : i + 1 == numbers.size() ? " e " : ", ") + std::to_string(numbers[i]);
  return out;
}

std::map<std::int64_t, Sent> sentTitles(db::Transaction& tr, const std::vector<std::int64_t>& titles) {
  std::map<std::int64_t, Sent> sent;
  db::selectForKeys(tr, "select codigo, arqrem, numrem from contarec where codigo in (:keys)", titles,
                    [&](db::Query& q) {
                      Sent& s = sent[rows::intOf(q, "CODIGO")];
                      s.file = core::login::trimmed(rows::textOf(q, "ARQREM"));
                      if (!s.file.empty() && !q.fieldByName("NUMREM").isNull()) s.number = rows::intOf(q, "NUMREM");
                    });
  std::map<std::string, std::vector<std::int64_t>> recorded;
  for (auto& [title, s] : sent) {
    if (s.file.empty() || s.number) continue;
    if (!recorded.count(s.file)) recorded[s.file] = recordedNumbers(tr, s.file);
    if (recorded[s.file].size() == 1) s.number = recorded[s.file].front();
  }
  return sent;
}

// The titles among those given whose entry the bank confirmed and numbered
// (the bank's nosso número kept from its return): the bank holds the slip,
// and the entry sent again, by a cancelled remittance or a file written
// again, would be another slip under another number. Empty when none.
std::string confirmedEntries(db::Transaction& tr, const std::vector<std::int64_t>& titles) {
  std::vector<std::int64_t> confirmed;
  db::selectForKeys(tr,
                    "select codigo from contarec where codigo in (:keys) and coalesce(arqrem, '')<>'' and "
                    "coalesce(nossonumbanco, '')<>'' order by codigo",
                    titles, [&](db::Query& q) { confirmed.push_back(rows::intOf(q, "CODIGO")); });
  if (confirmed.empty()) return {};
  const bool one = confirmed.size() == 1;
  return "o banco confirmou a entrada d" + titlesText(confirmed) + " e deu a " + (one ? "ele" : "eles") +
         " o nosso número dele: o banco tem " + (one ? "esse boleto" : "esses boletos") +
         ". Peça a baixa ao banco (\"Carteira\": pedido de baixa).";
}

// The remittance the run's titles already went in. Titles of different
// files, or sent and never sent, cannot share one file: either name would be
// wrong for some of them. An earlier file is written again whole, from its
// own record, for the portfolio that sent it; a later file that took the same
// name is another remittance.
Earlier earlierRemittance(db::Transaction& tr, const std::vector<std::int64_t>& titles, std::int64_t portfolio) {
  std::map<std::int64_t, Sent> stamp = sentTitles(tr, titles);
  std::vector<Sent> files;  // in list order
  std::map<Sent, std::vector<std::int64_t>> byFile;
  for (std::int64_t t : titles) {
    std::vector<std::int64_t>& group = byFile[stamp[t]];
    if (group.empty()) files.push_back(stamp[t]);
    group.push_back(t);
  }
  Earlier out;
  if (files.size() > 1) {
    std::string groups;
    for (const Sent& f : files) {
      const std::vector<std::int64_t>& g = byFile[f];
      const bool one = g.size() == 1;
      const bool nameShared =
          std::count_if(files.begin(), files.end(), [&](const Sent& o) { return o.file == f.file; }) > 1;
      const std::string which =
          !nameShared ? "" : f.number ? " (remessa " + std::to_string(*f.number) + ")" : " (remessa desconhecida)";
      groups += (groups.empty() ? "" : "; ") + titlesText(g) +
                (f.file.empty() ? (one ? " ainda não foi em nenhum" : " ainda não foram em nenhum")
                                : (one ? " já foi no arquivo " : " já foram no arquivo ") + f.file + which);
    }
    out.refusal = "Os títulos listados não podem ir num só arquivo remessa: " + groups +
                  ". Mande cada grupo na sua remessa; " + kCancelToResend;
    return out;
  }
  const Sent& sent = files.front();
  if (sent.file.empty()) return out;
  const std::string& name = sent.file;
  const std::string refused = "O arquivo remessa " + name + " não pode ser refeito: ";
  if (const std::string confirmed = confirmedEntries(tr, titles); !confirmed.empty()) {
    out.refusal = refused + confirmed;
    return out;
  }
  const std::vector<std::int64_t> numbers = recordedNumbers(tr, name);
  if (!sent.number && numbers.size() > 1) {
    out.refusal = refused + "esse nome foi dado às remessas " + numbersText(numbers) +
                  ", e os títulos listados não dizem em qual delas foram. " + kCancelToResend;
    return out;
  }
  db::Query record(tr, "remessa");
  record.setSql("select first 1 remessa, carteira from remessaarq where arquivo=:f and remessa=:r order by data desc");
  record.paramByName("f").setAsString(name);
  record.paramByName("r").setValue(db::Value{sent.number.value_or(-1)});
  record.open();
  if (record.isEmpty()) {
    out.refusal = refused + "não há registro do seu número de remessa. " + kCancelToResend;
    return out;
  }
  if (rows::intOf(record, "CARTEIRA") != portfolio) {
    out.refusal = refused + "os títulos listados mudaram de carteira depois dele. " + kCancelToResend;
    return out;
  }
  // Its other open titles: those of its number, and those stamped with the
  // name alone when no other remittance was given it.
  const std::set<std::int64_t> listed(titles.begin(), titles.end());
  std::vector<std::int64_t> missing;
  db::Query others(tr, "remessa");
  others.setSql("select codigo from contarec where arqrem=:f and (numrem=:r" +
                std::string(numbers.size() == 1 ? " or numrem is null" : "") + ") and " + std::string(kOpenTitle) +
                " order by codigo");
  others.paramByName("f").setAsString(name);
  others.paramByName("r").setValue(db::Value{*sent.number});
  for (others.open(); !others.eof(); others.next())
    if (!listed.count(rows::intOf(others, "CODIGO"))) missing.push_back(rows::intOf(others, "CODIGO"));
  if (!missing.empty()) {
    out.refusal = refused + "ele levou também " + titlesText(missing) + ", fora da lista. Marque-" +
                  (missing.size() == 1 ? "o" : "os") + " para refazer o arquivo inteiro; " + kCancelToResend;
    return out;
  }
  out.file = EarlierFile{name, *sent.number};
  return out;
}

// The number an instruction names a title the bank numbered by: the one its
// return gave, with the check digit the bank's form of it carries.
slips::FileNumber bankGivenNumber(const slips::SlipAccount& account, const std::string& given) {
  const slips::FileNumber n = slips::fileNumber(account, given);
  return {given, n.number == given ? n.digit : std::string()};
}

// The slips as the bank registers them, with the error list's lines of what the bank will miss.
std::vector<slips::RemittanceTitle> fileTitles(db::Transaction& tr, const slips::SlipAccountSettings& settings,
                                               bool instruction, std::vector<std::string>& errors) {
  std::vector<std::int64_t> codes;
  for (const slips::SlipDocument& d : settings.documents) codes.push_back(d.titles.front());
  std::map<std::int64_t, std::int64_t> client;
  db::selectForKeys(tr, "select codigo, codcli from contarec where codigo in (:keys)", codes,
                    [&](db::Query& q) { client[rows::intOf(q, "CODIGO")] = rows::intOf(q, "CODCLI"); });
  std::map<std::int64_t, std::string> given = instruction ? banksNumbers(tr, codes) : std::map<std::int64_t, std::string>();
  std::vector<slips::RemittanceTitle> out;
  for (const slips::SlipDocument& d : settings.documents) {
    slips::RemittanceTitle t;
    t.codigo = d.titles.front();
    if (!d.nossoNumero.empty() || (instruction && !given[t.codigo].empty())) {  // empty: the bank numbers it
      const slips::FileNumber n = d.nossoNumero.empty() ? bankGivenNumber(settings.account, given[t.codigo])
                                                        : slips::fileNumber(settings.account, d.nossoNumero);
      t.nossoNumero = n.number;
      t.nossoNumeroDigit = n.digit;
      t.bankNumbered = d.nossoNumero.empty();
    }
    t.document = d.numeroDocumento;
    t.documentShort = d.numeroDocumento.substr(0, d.numeroDocumento.find('-'));
    t.vencto = d.dataVencimento;
    t.emissao = d.dataDocumento;
    t.valor = d.valorDocumento;
    t.aceite = d.aceite == "Sim";
    t.interestPerDay =
        d.valorDocumento.mulDiv(d.percentualJurosDia, Decimal::fromInt(100), 2, Decimal::Rounding::HalfUp);
    t.finePercent = d.percentualMulta;
    t.protestDays = d.diasProtesto;
    t.payerDocument = d.cpfSacado.empty() ? d.cnpjSacado : d.cpfSacado;
    t.payerName = d.nomeSacado;
    t.payerAddress = d.enderecoSacado;
    t.payerDistrict = d.bairroSacado;
    t.payerCep = d.cepSacado;
    t.payerCity = d.cidadeSacado;
    t.payerState = d.estadoSacado;
    const std::string who = "Cliente " + std::to_string(client[t.codigo]);
    if (t.payerDocument.empty()) errors.push_back(who + " sem CPF/CNPJ");
    if (t.payerAddress.find_first_not_of(' ') == std::string::npos) errors.push_back(who + " sem Endereco");
    out.push_back(std::move(t));
  }
  return out;
}

std::string lines(const std::vector<std::string>& v) {
  std::string out;
  for (const std::string& l : v) out += l + "\r\n";
  return out;
}

// The portfolio's next remittance number, its numbers raised; the row is locked by the caller.
std::int64_t raiseNumbers(db::Transaction& tr, const RemittancePortfolio& p) {
  db::Query numbers(tr, "remessa");
  numbers.setSql("select remessa, arquivo from carteira where codigo=:c");
  numbers.paramByName("c").setAsInteger(p.codigo);
  numbers.open();
  const std::int64_t remittance = slips::nextRemittance(rows::intOf(numbers, "REMESSA"));
  const std::string arquivo = core::login::trimmed(rows::textOf(numbers, "ARQUIVO"));
  numbers.close();
  if (const std::string refusal = sequenceRefusal(arquivo); !refusal.empty()) throw SlipRunRefused(refusal);
  const std::int64_t sequence = (arquivo.empty() ? 1 : parseDigits(arquivo)) + 1;
  db::execute(tr, "update carteira set remessa=:r, arquivo=:a where codigo=:c",
              {{"r", remittance}, {"a", std::to_string(sequence)}, {"c", p.codigo}});
  return remittance;
}

// An earlier file is written again with every one of its titles or not at all.
void refuseTitlesLeftOut(const std::string& file, std::size_t titles, const SlipIssue& issue,
                         const slips::RemittanceFile& written, RemittanceOutcome& out) {
  if (issue.account->documents.size() == titles && written.written.size() == titles) return;
  for (const std::string& n : issue.notices) out.errors.push_back(n);
  const std::size_t left = titles - written.written.size();
  throw SlipRunRefused("O arquivo remessa " + file + " não pode ser refeito: " + std::to_string(left) +
                       (left == 1 ? " de seus títulos ficaria de fora" : " de seus títulos ficariam de fora") +
                       ". Verifique em " + mapPath(kRemittanceErrors).string());
}

// Everything after the documents, inside the run's unit: the portfolio locked
// and then read, its numbers raised (an earlier file keeps its own), the file
// staged, the titles stamped (an entry's: an instruction leaves them with the
// remittance that registered them) and this terminal's marks on them cleared.
// Throws SlipRunRefused (undoing the run) when no file can be written.
void finish(db::Transaction& tr, const RemittancePortfolio& p, Timestamp now, SlipIssue& issue,
            const std::optional<EarlierFile>& earlier, std::size_t titleCount, int terminal, RemittanceOutcome& out,
            std::optional<StagedFile>& staged, std::string_view movement) {
  const bool entry = movement == slips::kEntryMovement;
  staged.reset();
  db::execute(tr, "update carteira set remessa=remessa where codigo=:c", {{"c", p.codigo}});
  const std::int64_t remittance = earlier ? earlier->number : raiseNumbers(tr, p);

  out.errors.clear();
  const std::vector<slips::RemittanceTitle> titles = fileTitles(tr, *issue.account, !entry, out.errors);
  const slips::RemittanceFile file = slips::writeRemittanceFile(
      p.layout, p.account, {now.date, now.time, remittance, std::string(movement)}, titles);
  if (!file.refusal.empty()) throw SlipRunRefused(file.refusal);
  for (const std::string& r : issue.leftOut) out.errors.push_back(r);
  for (const std::string& r : file.refusals) out.errors.push_back(r);
  out.written = static_cast<int>(file.written.size());
  if (earlier) refuseTitlesLeftOut(earlier->name, titleCount, issue, file, out);
  if (file.written.empty())
    throw SlipRunRefused("Nenhum título pôde ir para o arquivo remessa. Verifique em " +
                         mapPath(kRemittanceErrors).string());

  const std::filesystem::path folder = mapPath(kRemittanceFolder);
  try {
    if (earlier)
      staged = StagedFile::stage(
          folder, file.bytes, [&](int) { return earlier->name; }, 1, StagedFile::Name::Replacing);
    else
      staged = StagedFile::stage(
          folder, file.bytes,
          [&](int i) {
            const std::string name = fileName(p.empresa, now.date, i + 1);
            return nameTaken(tr, name, now.date) ? std::string() : name;
          },
          kNamesPerDay);
  } catch (const FileWriteError& e) {
    throw SlipRunRefused(e.what());
  }
  if (!staged && earlier)
    throw SlipRunRefused("O arquivo remessa " + earlier->name + " está sendo gravado por outra estação: tente de novo.");
  if (!staged) throw SlipRunRefused("Não há nome livre para o arquivo remessa de hoje em " + folder.string() + ".");
  out.path = staged->target();
  out.file = out.path.filename().string();
  out.number = remittance;
  out.rewritten = earlier.has_value();
  if (!earlier)
    db::execute(tr, "insert into remessaarq (arquivo, data, carteira, remessa) values (:f, :d, :c, :r)",
                {{"f", out.file}, {"d", now.date}, {"c", p.codigo}, {"r", remittance}});
  if (entry)
    db::executeForKeys(tr, "update contarec set arqrem=:f, numrem=:r where codigo in (:keys)", file.written,
                       {{"f", out.file}, {"r", remittance}});
  else
    db::executeForKeys(tr, "update contarec set arqmov=:f, nummov=:r where codigo in (:keys)", file.written,
                       {{"f", out.file}, {"r", remittance}});
  if (terminal != 0)
    db::executeForKeys(tr, "update contarec set selecionai=null where codigo in (:keys) and selecionai=:t",
                       file.written, {{"t", std::int64_t{terminal}}});
}

// The list only explains the run: a list that cannot be written is said
// after the run's own message.
void writeErrorList(RemittanceOutcome& out) {
  out.errorListFailure = writeListFile(mapPath(kRemittanceErrors), utf8ToWin1252(lines(out.errors)));
}

// Why the slip folder cannot take the file; empty when it is there.
std::string slipFolderRefusal() {
  const std::filesystem::path folder = mapPath(kRemittanceFolder);
  std::error_code ec;
  createFolders(folder, ec);
  return ec ? "Não foi possível criar a pasta " + folder.string() + ": " + folderErrorText(ec) : std::string();
}

// An earlier remittance's file that stays hidden, as every run tells it.
std::string stillHidden(const std::filesystem::path& target) {
  return "O arquivo remessa " + target.string() +
         " de uma remessa anterior ainda não pôde ser gravado: outra coisa ocupa esse nome na pasta. Ele continua "
         "oculto e será gravado quando o nome ficar livre.";
}

// The run's notices and, when its unit was undone, its refusal.
void concludeRun(const SlipIssue& issue, const SlipPageOptions& page, const RemittancePortfolio& portfolio,
                 const std::vector<std::filesystem::path>& waiting, PreparedRemittance& prepared) {
  RemittanceOutcome& out = prepared.outcome;
  out.notices = issue.notices;
  for (const std::string& n : portfolio.notices) out.notices.push_back(n);
  for (std::string& n : unchangedByObs(page)) out.notices.push_back(std::move(n));
  for (const std::filesystem::path& w : waiting) out.notices.push_back(stillHidden(w));
  if (!issue.refusal.empty()) {
    prepared.file.reset();
    if (!out.errors.empty()) writeErrorList(out);
    out.refusal = issue.refusal;
    out.path.clear();
    out.file.clear();
  }
}

// The run's portfolio, its first title's, with the movement chosen checked
// against its bank and layout; none, the outcome's refusal saying why, when
// the run stops before anything is numbered.
std::optional<RemittancePortfolio> runPortfolio(db::Transaction& tr, const std::vector<std::int64_t>& titles,
                                                const char* noTitles, const SlipPageOptions& page,
                                                RemittanceOutcome& out) {
  if (titles.empty()) {
    out.refusal = noTitles;
    return std::nullopt;
  }
  PortfolioCheck portfolio = checkRemittancePortfolio(tr, titles.front());
  out.refusal = portfolio.portfolio ? movementRefusal(page, *portfolio.portfolio) : portfolio.refusal;
  if (!out.refusal.empty()) return std::nullopt;
  return std::move(portfolio.portfolio);
}

// A movement run: a new remittance of its own, numbered and recorded like an
// entry's, that asks the instruction for titles the bank registered.
PreparedRemittance prepareInstruction(db::Transaction& tr, const std::vector<std::int64_t>& listed,
                                      const SlipPageOptions& page, Timestamp now, int terminal) {
  PreparedRemittance prepared;
  RemittanceOutcome& out = prepared.outcome;
  const std::optional<RemittancePortfolio> portfolio =
      runPortfolio(tr, listed, "Não há títulos na lista para a remessa.", page, out);
  if (!portfolio) return prepared;
  const RemittancePortfolio& p = *portfolio;
  const slips::RemittanceMovement& movement = *slips::remittanceMovement(p.account.bank, p.layout, chosenMovement(page));
  out.refusal = movementTitlesRefusal(tr, listed, page, p, movement);
  if (out.refusal.empty()) out.refusal = slipFolderRefusal();
  if (!out.refusal.empty()) return prepared;
  out.movement = movementAsked(&movement);
  const std::vector<std::filesystem::path> waiting = recoverRemittanceFiles(tr);
  SlipIssue issue = issueSlips(tr, listed, SlipRun::Movement, page, now.date, [&](SlipIssue& run) {
    finish(tr, p, now, run, std::nullopt, listed.size(), terminal, out, prepared.file, movement.code);
  });
  concludeRun(issue, page, p, waiting, prepared);
  return prepared;
}

}  // namespace

std::vector<std::filesystem::path> recoverRemittanceFiles(db::Transaction& tr) {
  return recoverStagedFiles(mapPath(kRemittanceFolder),
                            [&](const std::string& name) { return committedFile(tr, name, today()); })
      .waiting;
}

std::string cancelRemittanceRefusal(db::Transaction& tr, const std::vector<std::int64_t>& titles) {
  // The title's last file is an instruction: cancelling the entry under it
  // would send as new a title the bank holds and was asked about.
  std::map<std::string, std::vector<std::int64_t>> instructed;
  std::vector<std::string> files;  // in the order their titles are found
  db::selectForKeys(tr,
                    "select codigo, arqmov, nummov from contarec where codigo in (:keys) and coalesce(arqmov, '')<>'' "
                    "order by codigo",
                    titles, [&](db::Query& q) {
                      std::string file = core::login::trimmed(rows::textOf(q, "ARQMOV"));
                      if (!q.fieldByName("NUMMOV").isNull())
                        file += " (remessa " + std::to_string(rows::intOf(q, "NUMMOV")) + ")";
                      std::vector<std::int64_t>& group = instructed[file];
                      if (group.empty()) files.push_back(file);
                      group.push_back(rows::intOf(q, "CODIGO"));
                    });
  if (!files.empty()) {
    std::string groups;
    for (const std::string& f : files) {
      const std::vector<std::int64_t>& g = instructed[f];
      const bool one = g.size() == 1;
      groups += (groups.empty() ? "" : "; ") + titlesText(g) + (one ? " foi depois" : " foram depois") +
                " no arquivo " + f + ", que pediu ao banco uma instrução sobre " + (one ? "ele" : "eles") +
                ", e o banco tem a entrada " + (one ? "dele" : "deles");
    }
    return "A remessa não foi cancelada: " + groups +
           ". Uma entrada cancelada iria de novo ao banco na próxima \"Remessa\".";
  }
  if (const std::string confirmed = confirmedEntries(tr, titles); !confirmed.empty())
    return "A remessa não foi cancelada: " + confirmed;
  for (const std::filesystem::path& w : recoverRemittanceFiles(tr)) {
    std::vector<std::int64_t> carried;
    db::selectForKeys(tr, "select codigo from contarec where codigo in (:keys) and arqrem=:f", titles,
                      [&](db::Query& q) { carried.push_back(rows::intOf(q, "CODIGO")); },
                      {{"f", w.filename().string()}});
    if (carried.empty()) continue;
    std::sort(carried.begin(), carried.end());
    return stillHidden(w) + " A remessa não foi cancelada: " + titlesText(carried) +
           (carried.size() == 1 ? " continua" : " continuam") +
           " com o nome dele, para que ele seja gravado e não se perca. Libere o nome e cancele de novo.";
  }
  return {};
}

void recoverRemittanceFilesAtStart(db::Transaction& tr) noexcept {
  try {
    recoverRemittanceFiles(tr);
  } catch (const std::exception&) {
    // The next "Remessa" recovers them before it numbers anything.
  }
}

PreparedRemittance prepareRemittance(db::Transaction& tr, const std::vector<std::int64_t>& listed,
                                     const SlipPageOptions& page, Timestamp now, int terminal) {
  if (movementRun(page)) return prepareInstruction(tr, listed, page, now, terminal);
  PreparedRemittance prepared;
  RemittanceOutcome& out = prepared.outcome;
  const std::vector<std::int64_t> titles = openTitles(tr, listed);
  const std::optional<RemittancePortfolio> portfolio =
      runPortfolio(tr, titles, "Não há títulos em aberto na lista para a remessa.", page, out);
  if (!portfolio) return prepared;
  const RemittancePortfolio& p = *portfolio;
  out.movement = movementAsked(slips::remittanceMovement(p.account.bank, p.layout, chosenMovement(page)));
  out.refusal = slipFolderRefusal();
  if (!out.refusal.empty()) return prepared;
  const std::vector<std::filesystem::path> waiting = recoverRemittanceFiles(tr);
  SlipIssue issue = issueSlips(tr, titles, SlipRun::Remittance, page, now.date, [&](SlipIssue& run) {
    // The stamps are read locked, inside the unit: a run another workstation
    // committed meanwhile is seen, and its titles are not sent again as new.
    db::executeForKeys(tr, "update contarec set arqrem=arqrem where codigo in (:keys)", titles);
    const Earlier earlier = earlierRemittance(tr, titles, p.codigo);
    if (!earlier.refusal.empty()) throw SlipRunRefused(earlier.refusal);
    finish(tr, p, now, run, earlier.file, titles.size(), terminal, out, prepared.file, slips::kEntryMovement);
  });
  concludeRun(issue, page, p, waiting, prepared);
  return prepared;
}

RemittanceOutcome publishRemittance(PreparedRemittance prepared) {
  RemittanceOutcome& out = prepared.outcome;
  if (!prepared.file) return out;
  try {
    prepared.file->publish();
  } catch (const FileWriteError& e) {
    out.publishFailure = e.what();
  }
  writeErrorList(out);
  return out;
}

RemittanceOutcome writeRemittance(db::Transaction& tr, const std::vector<std::int64_t>& listed,
                                  const SlipPageOptions& page, Timestamp now, int terminal) {
  return publishRemittance(prepareRemittance(tr, listed, page, now, terminal));
}

std::string dayMonth(Date d) {
  return twoDigits(static_cast<unsigned>(d.day())) + twoDigits(static_cast<unsigned>(d.month()));
}

std::string remittanceOutcomeMessage(const RemittanceOutcome& r) {
  if (!r.publishFailure.empty())
    return "A remessa foi registrada, mas o arquivo " + r.path.string() + " ainda não pôde ser gravado (" +
           r.publishFailure + "); ele será gravado na próxima remessa.";
  const std::string again = " (a remessa " + std::to_string(r.number) + " refeita com o mesmo nome e número)";
  const std::string file = r.path.string() + r.movement;
  if (r.errors.empty())
    return r.rewritten ? "Arquivo refeito com sucesso: " + file + again : "Arquivo gerado com sucesso: " + file;
  const std::string done = "Arquivo " + file + (r.rewritten ? " refeito" + again : std::string(" gerado"));
  if (!r.errorListFailure.empty())
    return done + " com erros, mas a lista de erros não foi gravada (" + r.errorListFailure + ").";
  return done + " com erros. Verifique em " + mapPath(kRemittanceErrors).string();
}

}  // namespace lumenar::finance
