/*
 * Changes many clients at once: mailing marks, blocking, tax options, seller transfer and the
 * import of a client list. The constructor lays out the controls and ties them to the methods,
 * which ask the clerk, write through runUnit and report. Some methods write only the clients in
 * the window's list, others the whole table. The import checks the entire file before its first
 * write, and collects what it leaves out in RefusedLines.
 */
#include "registrations/clients/cliente_bulk.h"

#include <optional>
#include <set>
#include <sstream>

#include "core/data/conexao.h"
#include "core/login/login_text.h"
#include "core/routines/text_routines.h"
#include "platform/base/capped_list.h"
#include "platform/base/check_digits.h"
#include "platform/base/codepage.h"
#include "platform/base/control_text.h"
#include "platform/base/datetime.h"
#include "platform/base/file_read.h"
#include "platform/base/file_write.h"
#include "platform/base/paths.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/db/generator.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/forms/application.h"
#include "platform/forms/listing.h"
#include "platform/forms/dialogs.h"
#include "registrations/clients/cliente_layout.h"
#include "registrations/clients/formcliente.h"

namespace lumenar::registrations {
namespace {

// A line of a few hundred characters per client: a shop's whole register fits.
constexpr std::uintmax_t kMaxClientFileBytes = 32u << 20;

constexpr const char* kImportFile = "c:\\Talvik\\dados\\sg\\public_nfe_clientes.prn";
// Every line the import left out, one per line; the message shows the first
// few, as every message that lists things does.
constexpr const char* kRefusedFile = "c:\\txt1\\clientes_recusados.txt";
// The same limit as other listing messages use; the lines beyond it are only counted in the
// message.
constexpr std::size_t kRefusalsShown = forms::kListedLines;
constexpr const char* kAllUpdated = "Todos atualizados";
constexpr const char* kNothingUpdated = "Nada atualizado";


// Empty text is not a number here, which keeps std::stoll from being called on it.
bool allDigits(std::string_view s) {
  return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

// A code the file gives: a whole number above 0, else 0 (the generator's turn).
std::int64_t givenCode(const std::string& text) {
  // "0012" gives 12, while "", "-5" and "A1" give 0. The file's code column is four characters
  // wide, so the conversion cannot overflow.
  if (!allDigits(text)) return 0;
  return std::stoll(text);
}

// The column's name and the refused text, as importar puts them into the refusal.
struct BadLine {
  std::string field, text;
};

// The lines the import leaves out: the first kept for the message, every one
// written to kRefusedFile as it comes, so a file of a hundred thousand bad
// lines makes neither a message nor a memory of its size. A list that cannot
// be written is said, and the import goes on.
class RefusedLines {
 public:
  // The file is started at the first refused line, so an import without refusals writes none.
  // After a write failure problem_ stays set and no more is written, but lines are still counted
  // and the first ones kept for the message.
  void add(std::string line) {
    if (problem_.empty()) {
      try {
        if (!file_) {
          createFolders(path_.parent_path());
          file_.emplace(path_);
        }
        file_->append(line + "\r\n");
      } catch (const FileWriteError& e) {
        // Dropping the writer here means message has no file to commit and gives the reason in its
        // place.
        file_.reset();
        problem_ = e.what();
      }
    }
    shown_.add(std::move(line));
  }
  // "Clientes não importados: N (lista completa em <file>):" and the first
  // lines; empty when none was left out.
  std::string message() {
    // Besides building the text, this commits the file, so call it once, after the last add.
    if (shown_.count() == 0) return {};
    if (file_ && problem_.empty()) {
      try {
        file_->commit();
      } catch (const FileWriteError& e) {
        // A failed commit also sets problem_, so the text below does not point to a list that was
        // not written.
        problem_ = e.what();
      }
    }
    std::string text = "Clientes não importados: " + std::to_string(shown_.count()) +
                       (problem_.empty() ? " (lista completa em " + path_.string() + "):"
                                         : " (a lista completa não foi gravada: " + problem_ + "):");
    for (const std::string& l : shown_.items()) text += "\n" + l;
    // With 25 lines left out and 10 shown, the last line would say 15 more.
    if (shown_.more() > 0) text += "\n... e mais " + std::to_string(shown_.more());
    return text;
  }

 private:
  std::filesystem::path path_ = mapPath(kRefusedFile);
  CappedList shown_{kRefusalsShown};
  std::optional<AtomicFileWriter> file_;
  std::string problem_;
};

// What makes a line unfit to be written; nothing when it is sound.
std::optional<BadLine> checkLine(const ImportedClient& c) {
  // An empty document is accepted. Otherwise it must be bare digits with the right check digits:
  // "123.456.789-09" has 14 characters like a CNPJ, but its dots and dash fail the digits test.
  if (!c.document.empty() &&
      !((c.document.size() == 11 && allDigits(c.document) && hasValidCpfDigits(c.document)) ||
        (c.document.size() == 14 && allDigits(c.document) && hasValidCnpjDigits(c.document))))
    return BadLine{"CPF/CNPJ", c.document};
  // An empty CEP is accepted too; any other must be exactly eight digits, without a dash.
  if (!c.cep.empty() && !(c.cep.size() == 8 && allDigits(c.cep))) return BadLine{"CEP", c.cep};
  // The client's number column is narrower than the file's.
  if (utf8Length(c.number) > 5) return BadLine{"Número", c.number};
  return std::nullopt;
}

}  // namespace

// The handlers keep this object's address, some of them in the form's later hooks, so it must stay
// in place for as long as the window can call them.
ClienteBulk::ClienteBulk(TFormcliente& f)
    : form(f),
      btdefmd(f.tsmala, "btdefmd"),
      btexcmd(f.tsmala, "btexcmd"),
      btbloq(f.tsmala, "btbloq"),
      qvdatual(f.session.conexao.IB_TVKTAB, "qvdatual"),
      qvdnovo(f.session.conexao.IB_TVKTAB, "qvdnovo"),
      ldbvdatual(f.tsvend, "ldbvdatual"),
      ldbvdnovo(f.tsvend, "ldbvdnovo"),
      dbvdatual(f.tsvend, "dbvdatual"),
      dbvdnovo(f.tsvend, "dbvdnovo"),
      btalterar(f.tsvend, "btalterar"),
      btimportar(f.tscadastro, "btimportar"),
      poscli(f.tscadastro, "poscli") {
  f.semregiao.setWidth(128);
  // The last two numbers are the left edge and the width. The buttons stand 2 apart: 134 + 62 =
  // 196, and the next starts at 198.
  const std::tuple<forms::Button*, const char*, const char*, int, int> mala[] = {
      {&btdefmd, "Definir MD", "Define cliente para a mala direta", 134, 62},
      {&btexcmd, "Exc MD", "Excluir as definições da Mala Direta", 198, 48},
      {&btbloq, "Bloq.", "Bloqueia todos os clientes listados", 248, 44}};
  for (const auto& [button, caption, hint, left, width] : mala) {
    button->setCaption(caption);
    button->setHint(hint);
    button->setBounds(left, 128, width, 22);
  }
  f.gridvend.setBounds(4, 4, 286, 84);
  // Label, box, top, caption and list source of each seller box; both rows share the same layout
  // and columns.
  for (auto [label, box, top, caption, list] :
       {std::tuple{&ldbvdatual, &dbvdatual, 92, "Atual", &dsvdatual}, std::tuple{&ldbvdnovo, &dbvdnovo, 116, "Novo", &dsvdnovo}}) {
    label->setCaption(caption);
    label->setBounds(4, top + 3, 40, layout::kCaptionHeight);
    box->setBounds(46, top, 170, layout::kEditHeight);
    box->setListSource(list);
    // COD is the key that alterar reads with keyValue; NOME is what the clerk sees.
    box->setKeyField("COD");
    box->setListField("NOME");
  }
  btalterar.setCaption("Alterar");
  btalterar.setHint("Passa os clientes do vendedor atual para o novo vendedor");
  btalterar.setBounds(222, 102, 68, 25);
  btimportar.setCaption("Clientes");
  btimportar.setHint("Importa a lista de clientes do arquivo public_nfe_clientes.prn");
  btimportar.setBounds(4, 120, 80, 25);
  poscli.setBounds(90, 122, 200, layout::kEditHeight);
  // Only shows the code of the client being written during an import.
  poscli.setReadOnly(true);
  // Only the text is set here; the lists stay without rows until openSellers opens them.
  for (db::Query* q : {&qvdatual, &qvdnovo}) q->setSql("select cod, nome from vendedor order by nome");

  btdefmd.OnClick = [this] { definirMD(); };
  btexcmd.OnClick = [this] { excMD(); };
  btbloq.OnClick = [this] { bloquear(); };
  btalterar.OnClick = [this] { alterar(); };
  btimportar.OnClick = [this] { importar(); };
  f.later.todos = [this](int button) { todos(button); };
  f.later.csosn = [this] { csosn(); };
}

// Runs the writes as one unit and shows the failure text, if there is one. Callers show their
// success message only when this returns true, and must not report the failure again.
bool ClienteBulk::runUnit(const std::function<void()>& unit) {
  const std::string failure = db::runCommittedUnit(form.session.conexao.IB_TVKTAB, unit, retry);
  if (failure.empty()) return true;
  form.session.app.dialogs().message(failure);
  return false;
}

// Puts the list back at the same row number after a change. It is a position and not a client: if
// the reopened list has other rows, another client may stand there.
void ClienteBulk::reopenListAtRow() {
  if (!form.cliente.active()) return;
  const int row = form.cliente.recNo();
  form.cliente.reopen();
  form.cliente.setRecNo(row);
}

// Writes one value into a column of each client in the window's list. The column name is joined
// into the SQL, so it must be a fixed name from the code, as "etiq" is in definirMD; the value is
// bound. An empty value is bound as empty text, not as null.
void ClienteBulk::setListed(const char* col, const std::string& value) {
  db::Transaction& tr = form.session.conexao.IB_TVKTAB;
  const std::vector<std::int64_t> codes = form.listedCodes();
  const std::string sql = std::string("update clientes set ") + col + "=:v where codigo=:c";
  // The loop sits inside a single unit, so the listed clients are not written one unit each.
  runUnit([&] {
    for (std::int64_t code : codes)
      db::execute(tr, sql, {{"v", value.empty() ? db::Value{std::string()} : db::Value{value}}, {"c", code}});
  });
}

// Copies settings of the current client to the whole table: none of these updates has a where.
// Buttons 1, 2 and 4 differ only in question and columns and share one path, 3 writes the clerk's
// answer, and 5 also posts the current record.
void ClienteBulk::todos(int button) {
  db::DataSet& c = form.session.conexao.cliente;
  if (!c.active() || c.isEmpty()) return;
  const auto text = [&c](const char* name) { return db::Value{c.fieldByName(name).asString()}; };
  db::Transaction& tr = form.session.conexao.IB_TVKTAB;
  forms::Dialogs& dialogs = form.session.app.dialogs();
  switch (button) {
    case 1:
    case 2:
    case 4: {
      const char* question = button == 2 ? "Deseja realmente definir para todos os clientes redução de ICSM ?"
                             : button == 4 ? "Deseja realmente definir para todos os clientes conf do codigo ?"
                                           : "Deseja realmente definir para todos os clientes ?";
      // Anything but Yes counts as no, and the clerk is told that nothing changed.
      if (dialogs.askYesNo(question) != forms::DialogResult::Yes) {
        dialogs.message(kNothingUpdated);
        return;
      }
      db::NamedValues values;
      std::string sql;
      if (button == 1) {
        sql = "update clientes set calciva=:a, destiva=:b, somaiva=:c";
        values = {{"a", text("CALCIVA")}, {"b", text("DESTIVA")}, {"c", text("SOMAIVA")}};
      } else if (button == 2) {
        sql = "update clientes set reducao=:a";
        values = {{"a", text("REDUCAO")}};
      } else {
        sql = "update clientes set usacodoriginal=:a";
        // Only the first character is copied; substr on an empty text gives an empty text and does
        // not throw.
        values = {{"a", db::Value{c.fieldByName("USACODORIGINAL").asString().substr(0, 1)}}};
      }
      if (runUnit([&] { db::execute(tr, sql, values); }))
        dialogs.message(button == 2 ? "Todos atualizados... Confira !!" : kAllUpdated);
      return;
    }
    case 3: {
      const forms::DialogResult r = dialogs.askYesNoCancel("Deseja realmente definir para todos os clientes esse bloqueio?");
      // No is an instruction here, not a refusal: Yes writes 'S' and No writes 'N' for all
      // clients. Only another answer leaves them alone.
      if (r != forms::DialogResult::Yes && r != forms::DialogResult::No) {
        dialogs.message(kNothingUpdated);
        return;
      }
      const bool yes = r == forms::DialogResult::Yes;
      if (runUnit([&] { db::execute(tr, "update clientes set inadi=:a", {{"a", std::string(yes ? "S" : "N")}}); }))
        dialogs.message(yes ? "Todos atualizados como SIM... Confira !!" : "Todos atualizados como NÃO... Confira !!");
      return;
    }
    case 5: {
      const db::Value reduz = text("REDUZ");
      if (!runUnit([&] { db::execute(tr, "update clientes set reduz=:a", {{"a", reduz}}); })) return;
      // The current client is posted after the unit has ended, so this write needs its own commit.
      // commitRetaining keeps the transaction going, and with it the open lists.
      form.postClient();
      tr.commitRetaining();
      dialogs.message("Redução definida em todos os clientes");
      return;
    }
    default:
      return;
  }
}

// Copies the current client's CSOSNDE and CSOSNPA to all clients of the same kind, company or
// person.
void ClienteBulk::csosn() {
  db::DataSet& c = form.session.conexao.cliente;
  if (!c.active() || c.isEmpty()) return;
  // A masked CPF has 14 characters and so falls on the person's side, as does an empty document.
  // The SQL below must keep the same limit, or the question would name one group and the update
  // change another.
  const bool juridica = utf8Length(c.fieldByName("CPF").asString()) > 14;
  const std::string kind = juridica ? "Juridica" : "Fisica";
  forms::Dialogs& dialogs = form.session.app.dialogs();
  if (!dialogs.confirm("Deseja realmente definir essa opcao em todos clientes pessoa " + kind + " ?")) return;
  const db::Value de{c.fieldByName("CSOSNDE").asString()}, pa{c.fieldByName("CSOSNPA").asString()};
  // The kind is the formatted document's length: a CNPJ has 18 characters.
  const std::string sql =
      std::string("update clientes set csosnde=:de, csosnpa=:pa, alterast='S' where char_length(coalesce(cpf,''))") +
      (juridica ? ">14" : "<=14");
  db::Transaction& tr = form.session.conexao.IB_TVKTAB;
  if (runUnit([&] { db::execute(tr, sql, {{"de", de}, {"pa", pa}}); })) {
    // A client in edit or insert is not refreshed, so what the clerk has typed stays.
    if (c.state() == db::DataSetState::Browse) c.refresh();
    dialogs.message("Alterado todos " + kind);
  }
}

// Yes marks the listed clients with 'S' and No clears the mark; another answer changes nothing.
// The list is reopened so that it shows the marks.
void ClienteBulk::definirMD() {
  const forms::DialogResult r =
      form.session.app.dialogs().askYesNo("Deseja Marcar(S) ou Desmarcar(N) todos clientes relacionados ?");
  if (r != forms::DialogResult::Yes && r != forms::DialogResult::No) return;
  setListed("etiq", r == forms::DialogResult::Yes ? "S" : "");
  reopenListAtRow();
}

// Clears the mark in the whole table, not just in the list. Clients whose column is null are left
// out of the update.
void ClienteBulk::excMD() {
  forms::Dialogs& dialogs = form.session.app.dialogs();
  if (!dialogs.confirm("Deseja realmente cancelar a seleção da Mala Direta ?")) return;
  db::Transaction& tr = form.session.conexao.IB_TVKTAB;
  if (!runUnit([&] { db::execute(tr, "update clientes set etiq=:v where etiq is not null", {{"v", std::string()}}); }))
    return;
  dialogs.message("Toda a seleção da Mala Direta foi cancelada");
  reopenListAtRow();
}

void ClienteBulk::bloquear() {
  forms::Dialogs& dialogs = form.session.app.dialogs();
  const forms::DialogResult r = dialogs.askYesNoCancel(
      "Deseja realmente Bloquear/Desbloquear todos os clientes listados (SIM=Bloqueia  CANCELA=Desbloqueia  NÃO=Sair "
      "?");
  // The three answers do not have their usual meaning: Yes blocks, Cancel unblocks, and No leaves.
  // Treating Cancel as a way out here would change what the question promises.
  if (r != forms::DialogResult::Yes && r != forms::DialogResult::Cancel) return;
  const bool block = r == forms::DialogResult::Yes;
  // The codes are taken before the first write, so the set of clients is fixed when the loop
  // starts.
  const std::vector<std::int64_t> codes = form.listedCodes();
  db::Transaction& tr = form.session.conexao.IB_TVKTAB;
  // 'I' is the inactive status, which blockRefusal turns away from documents, and 'A' the active
  // one. Unblocking writes 'A' whatever status the client had, so an earlier 'N' or 'R' is not
  // kept.
  if (!runUnit([&] {
        for (std::int64_t code : codes)
          db::execute(tr, "update clientes set bloqueio=:b where codigo=:c",
                      {{"b", std::string(block ? "I" : "A")}, {"c", code}});
      }))
    return;
  dialogs.message(block ? "Bloqueados !!" : "Desloqueados !!");
  reopenListAtRow();
}

// Closing first makes an open query read the sellers again, so changes made since the last opening
// appear in both boxes.
void ClienteBulk::openSellers() {
  for (db::Query* q : {&qvdatual, &qvdnovo}) {
    q->close();
    q->open();
  }
}

// Moves all clients of one seller to another, by seller code and over the whole table, whether or
// not they are in the window's list.
void ClienteBulk::alterar() {
  forms::Dialogs& dialogs = form.session.app.dialogs();
  const db::Value from = dbvdatual.keyValue(), to = dbvdnovo.keyValue();
  // Both key and text are tested: a box whose text was cleared but which still holds a key counts
  // as not chosen.
  if (db::isNull(from) || db::isNull(to) || dbvdatual.text().empty() || dbvdnovo.text().empty()) {
    dialogs.message("Escolha o vendedor atual e o novo vendedor");
    return;
  }
  // Compared as numbers, the same form in which both keys are bound to the update.
  if (db::toInt64(from) == db::toInt64(to)) {
    dialogs.message("O novo vendedor é o mesmo vendedor atual");
    return;
  }
  if (!dialogs.confirm("Deseja realmente alterar todos os clientes do vendedor " + dbvdatual.text() + " ?")) return;
  db::Transaction& tr = form.session.conexao.IB_TVKTAB;
  if (!runUnit([&] {
        db::execute(tr, "update clientes set vendedor=:novo where vendedor=:atual",
                    {{"novo", db::toInt64(to)}, {"atual", db::toInt64(from)}});
      }))
    return;
  dialogs.message("Vendedores alterados");
  reopenListAtRow();
}

// Works in two passes. The first reads the file and sorts its lines into clients to write, clients
// already known and refused lines; the second inserts the first group as one unit. The list of
// refusals and the closing message come only after the writes succeed.
void ClienteBulk::importar() {
  forms::Dialogs& dialogs = form.session.app.dialogs();
  const std::filesystem::path file = mapPath(kImportFile);
  std::istringstream in;
  try {
    // The whole file is held in memory, up to 32 << 20 = 33,554,432 bytes. A file that cannot be
    // read ends the import before anything is changed.
    in.str(readBoundedFile(file, kMaxClientFileBytes));
  } catch (const FileReadError& e) {
    dialogs.message(std::string(e.what()) + " Nenhum cliente foi importado.");
    return;
  }
  core::Tconexao& dm = form.session.conexao;
  db::Transaction& tr = dm.IB_TVKTAB;
  // The file's columns have no city or state, so imported clients get those of the company record,
  // or empty ones when that record is not open.
  std::string city, state;
  if (dm.empresa.active() && !dm.empresa.isEmpty()) {
    city = dm.empresa.fieldByName("CIDADE").asString();
    state = dm.empresa.fieldByName("ESTADO").asString();
  }
  const std::string ibge =
      core::login::trimmed(db::toText(db::selectValue(tr, "select first 1 obs from cancelamotivo where tipo='Cid' and nome=:n",
                                         {{"n", city}})));

  // Every line is read and checked before anything is written; a line that
  // cannot be written is left out and listed, the others are imported.
  struct Line {
    // The line's columns, and beside them the name as RemoveAccents returns it, which is the one
    // compared and written.
    ImportedClient client;
    std::string name;
  };
  std::vector<Line> lines;
  RefusedLines refused;
  // Names and codes this file has already brought. They are not in the table until the second
  // pass, so the queries below could not find a repeat within the file.
  std::set<std::string> names;
  std::set<std::int64_t> codes;
  std::string raw;
  int number = 0;
  while (std::getline(in, raw)) {
    ++number;
    // The first line is not read as a client, but it is counted, so the numbers in the refusals
    // match the file's own lines.
    if (number == 1) continue;
    // getline cuts at the line feed and leaves the carriage return of a Windows line end in place.
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    // A CR or a tab inside a line is a blank: every column is one line of a
    // name or an address (in its place, as each is one character).
    ImportedClient c = readImportLine(oneLine(raw));
    // A line without a name is passed over and not listed as refused.
    if (c.name.empty()) continue;
    std::string name = core::RemoveAccents(c.name);
    const auto refuse = [&](const std::string& field, const std::string& text) {
      refused.add("Linha " + std::to_string(number) + " (" + name + "): " + field + " inválido (" + text + ")");
    };
    if (const std::optional<BadLine> b = checkLine(c)) {
      refuse(b->field, b->text);
      continue;
    }
    const bool known =
        names.count(name) ||
        !db::isNull(db::selectValue(tr, "select first 1 codigo from clientes where nome=:n", {{"n", name}}));
    // A known client is skipped without a refusal, so importing the same list again adds no second
    // copy. This comes before the code check: otherwise the client's own code would be reported as
    // taken.
    if (known) {
      names.insert(name);
      continue;
    }
    // A code of 0 needs no check, as the generator supplies one in the second pass.
    if (const std::int64_t code = givenCode(c.code)) {
      const bool taken = codes.count(code) ||
                         !db::isNull(db::selectValue(tr, "select codigo from clientes where codigo=:c", {{"c", code}}));
      if (taken) {
        refuse("Código", c.code);
        continue;
      }
      codes.insert(code);
    }
    // Reached only by accepted lines, so a refused line does not keep out a later, correct line
    // with the same name.
    names.insert(name);
    lines.push_back({std::move(c), std::move(name)});
  }

  const Date today = lumenar::today();
  const bool written = runUnit([&] {
    // Registrations after the import take codes above the file's.
    if (!codes.empty()) db::moveGeneratorPast(tr, "gen_clientes_id", *codes.rbegin());
    // The generator was moved first on purpose: a number drawn in this loop must not meet a file
    // code that is written later. With codes 7 and 120 in the file, the ordered set ends in 120
    // and the drawn numbers lie above it.
    for (const Line& l : lines) {
      const ImportedClient& c = l.client;
      std::int64_t code = givenCode(c.code);
      // Generators stand outside the transaction, so numbers drawn by an import that fails are not
      // given back and leave a gap.
      if (code == 0) code = db::toInt64(db::selectValue(tr, "select gen_id(gen_clientes_id, 1) from rdb$database"));
      poscli.setText(std::to_string(code));
      // The document is stored with its mask because csosn tells companies from persons by its
      // length: a bare 14-digit CNPJ would count as a person. An empty document stays empty and
      // does not become "..-". The two phones share one column, and the first three characters of
      // the street serve as its kind.
      db::execute(tr,
                  "insert into clientes (codigo, cpf, rg, endereco, logra, numero, bairro, cep, fone, email, nome, "
                  "cidade, ibgecliend, estado, pais, cadastro, tabela, credito, inadi, setor, vendedor, fantasia, "
                  "email3, contato, enderecoent, cidadeent, cepent, estadoent, bairroent) values (:codigo, :cpf, :rg, "
                  ":endereco, :logra, :numero, :bairro, :cep, :fone, :email, :nome, :cidade, :ibge, :estado, 'BRASIL', "
                  ":cadastro, 1, 0, 'N', 'Nao', 0, '', '', '', '', '', '', '', '')",
                  {{"codigo", code},
                   {"cpf", c.document.empty() ? std::string() : maskedDocument(c.document)},
                   {"rg", c.rg},
                   {"endereco", c.street},
                   {"logra", utf8Substr(c.street, 0, 3)},
                   {"numero", c.number},
                   {"bairro", c.district},
                   {"cep", c.cep},
                   {"fone", c.phone1 + " " + c.phone2},
                   {"email", c.email},
                   {"nome", l.name},
                   {"cidade", city},
                   {"ibge", ibge},
                   {"estado", state},
                   {"cadastro", today}});
    }
  });
  // runUnit has already shown the reason. The list of refusals is neither committed nor shown in
  // this case.
  if (!written) return;
  if (form.cliente.active()) reopenListAtRow();
  // The refusals come before the closing message, and only when there are some.
  if (const std::string list = refused.message(); !list.empty()) dialogs.message(list);
  dialogs.message("Finalizado");
}

}  // namespace lumenar::registrations
