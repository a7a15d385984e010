/*
 * Gathers registration data from the database into five texts and writes them out only once the
 * whole reading is done. Constructing Export loads the version and the code table, which the later
 * passes look names and city codes up in; run() then checks the cities and walks clients,
 * companies, products and carriers in turn. Each pass turns a row into letter-tagged records and
 * adds them to its own PendingFile, while complaints from every step share one error list. An
 * exception at any point ends in the exception dialog instead of the closing message.
 */
#include "core/maintenance/nfe_export.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "core/data/conexao.h"
#include "core/routines/text_routines.h"
#include "platform/base/codepage.h"
#include "platform/base/decimal.h"
#include "platform/base/file_write.h"
#include "platform/base/paths.h"
#include "platform/base/spill_file.h"
#include "platform/db/query.h"
#include "platform/db/row_count.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"

namespace lumenar::core::maintenance {
namespace {

// Strips blanks only; tabs and line breaks stay. Text made of blanks alone returns early, since
// the arithmetic below needs a real first position.
std::string trimmed(std::string_view s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(s.substr(first, s.find_last_not_of(' ') - first + 1));
}

// A bar, CR or LF inside a value would split its record: each becomes a blank.
std::string cleaned(std::string value) {
  // Going byte by byte cannot damage an accented letter: in UTF-8 the bytes of a multi-byte
  // character are all above 127, so none of them equals a bar, CR or LF.
  for (char& c : value)
    if (c == '|' || c == '\r' || c == '\n') c = ' ';
  return value;
}

std::string RA(std::string_view s) { return RemoveAccents(s); }
std::string DO(std::string_view s) { return DigitsOnly(s); }
// The value is brought to four places first, to match the pattern, whose three sections serve
// positive, negative and zero values.
std::string FN4(const Decimal& v) { return FormatNumber("######0.0000;-######0.0000;0.0000", "", v.rescaled(4)); }
std::string FN2(const Decimal& v) { return FormatNumber("##0.00;-##0.00;0.00", "", v.rescaled(2)); }
std::string first(std::string_view s, std::size_t n) { return utf8Substr(s, 0, n); }

// A record: its letter and every field, each followed by a bar.
std::string record(std::string_view letter, std::initializer_list<std::string> fields) {
  // An empty field keeps its place: letter "O" with the fields "a", "" and "b" gives "O|a||b|".
  // Readers count fields by position, so a value that does not apply must be passed as empty, not
  // dropped.
  std::string line = std::string(letter) + "|";
  for (const std::string& f : fields) line += cleaned(f) + "|";
  return line + "\r\n";
}

bool oneOf(const std::string& v, std::initializer_list<const char*> set) {
  for (const char* s : set)
    if (v == s) return true;
  return false;
}

// A file's text in WIN1252 as its lines are made, set aside in an unnamed
// temporary until it is written: a registration file counts its records in
// its first line, known only once the last one is made, and no file is
// written before every pass has run. Neither costs the text in memory.
class PendingFile {
 public:
  explicit PendingFile(std::string header = {}) : header_(std::move(header)) {}
  // Counts calls, not lines. A product's version line and its I, M, O and N records arrive in one
  // call and count as one.
  void add(std::string_view utf8) {
    spill_.append(utf8ToWin1252(utf8));
    ++count_;
  }
  bool empty() const { return count_ == 0; }
  // The header with the count (when the file has one), then every line.
  void writeTo(const ByteSink& out) {
    // The count is written here because it is final only now: three clients give "CLIENTE|3|". A
    // pass that exported nothing still writes its header, with a count of 0.
    if (!header_.empty()) out(utf8ToWin1252(header_ + "|" + std::to_string(count_) + "|\r\n"));
    spill_.copyTo(out);
  }

 private:
  std::string header_;
  SpillFile spill_;
  std::size_t count_ = 0;
};

// Serves one run: the files only ever grow, so a second run() would add every record again. It
// holds references to the session, its transaction and the progress, which must outlive it.
class Export {
 public:
  Export(Session& session, Progress& progress)
      : session_(session), tr_(session.conexao.IB_TVKTAB), progress_(progress) {
    db::DataSet& empresa = session.conexao.empresa;
    // Without an open company row the version stays empty and the version lines read "A||". It is
    // cleaned here because versionLine() does not go through record().
    if (empresa.active() && !empresa.isEmpty()) version_ = cleaned(empresa.fieldByName("VERSAOLCAD").asString());
    loadCodeTable();
  }

  PendingFile errors;
  PendingFile clients{"CLIENTE"}, emitters{"EMITENTE"}, products{"PRODUTO"}, carriers{"TRANSPORTADORA"};

  void run() {
    // The order of these calls is the order of the error list: cities first, then clients, then
    // products.
    checkCities();
    exportClients();
    exportEmitters();
    exportProducts();
    exportCarriers();
  }

 private:
  void error(const std::string& line) { errors.add(line + "\r\n"); }

  std::string versionLine() const { return "A|" + version_ + "\r\n"; }

  // Every code-table row by its key, and the city codes by the city's name as
  // written, letter case included: the first "Cid" row of a name counts and
  // its OBS goes as it stands. A company's city is looked up among the cities
  // too: a state row shares the name of its capital and holds no city code.
  void loadCodeTable() {
    db::Query q(tr_, "cancelamotivo");
    // The order decides which city wins when a name occurs twice: try_emplace keeps the row with
    // the lowest codigo and ignores the later ones.
    q.setSql("select codigo, tipo, nome, obs from cancelamotivo order by codigo");
    for (q.open(); !q.eof(); q.next()) {
      codes_[q.fieldByName("CODIGO").asInt64()] = q.fieldByName("NOME").asString();
      if (q.fieldByName("TIPO").asString() == "Cid")
        cityCodes_.try_emplace(q.fieldByName("NOME").asString(), q.fieldByName("OBS").asString());
    }
  }

  // Nothing is returned for a null key or a code not in the table. A row that exists with an empty
  // name still counts as found, a difference productRecords relies on when it reports a missing
  // genre.
  std::optional<std::string> codeName(const db::Field& key) const {
    if (key.isNull()) return std::nullopt;
    const auto it = codes_.find(key.asInt64());
    if (it == codes_.end()) return std::nullopt;
    return it->second;
  }
  std::string codeNameOrEmpty(const db::Field& key) const { return codeName(key).value_or(""); }

  // An unknown name gives an empty text, so the record is still written, with its city code field
  // empty.
  std::string cityCode(const std::string& name) const {
    const auto it = cityCodes_.find(name);
    return it == cityCodes_.end() ? std::string() : it->second;
  }

  // A city without code: OBS null or empty (blanks are a code as typed).
  void checkCities() {
    // Reads the table again rather than cityCodes_, which holds one row per name; here each "Cid"
    // row is checked, repeated names included.
    db::Query q(tr_, "cancelamotivo");
    q.setSql("select nome, obs from cancelamotivo where tipo='Cid' order by codigo");
    for (q.open(); !q.eof(); q.next())
      if (q.fieldByName("OBS").asString().empty())
        error(q.fieldByName("NOME").asString() + " Não informado o código da cidade");
  }

  // One pass: the query's rows under the bar, the label naming the pass,
  // read forward only; perRow gives a row's records, or nothing for a row
  // left out.
  template <class PerRow>
  void pass(db::Query& q, const char* caption, PendingFile& out, PerRow perRow) {
    // perRow takes no argument: it reads the current row of the same q through its capture, so it
    // must not move the query itself.
    q.setForwardOnly(true);
    // The rows are counted before the query opens, so that the bar has its length before the
    // forward-only reading starts.
    progress_.start(db::countRows(q));
    progress_.caption(caption);
    q.open();
    for (int row = 1; !q.eof(); q.next(), ++row) {
      progress_.at(row);
      // A row left out moves the bar but adds nothing, so the header's count covers exported rows
      // only. Each exported row starts with its own version line.
      if (std::optional<std::string> r = perRow()) out.add(versionLine() + *r);
    }
  }

  // A client with any of these columns null is listed, not exported; the
  // list names each of them that is empty once trimmed.
  void exportClients() {
    db::Query q(tr_, "cliente");
    q.setSql("select * from clientes order by codigo");
    pass(q, "Exportando Clientes", clients, [&]() -> std::optional<std::string> {
      auto text = [&](const char* col) { return q.fieldByName(col).asString(); };
      auto empty = [&](const char* col) { return trimmed(text(col)).empty(); };
      const std::string code = text("CODIGO");
      const char* required[] = {"NOME", "ENDERECO", "CEP", "ESTADO", "CPF", "BAIRRO"};
      const auto isNull = [&](const char* c) { return q.fieldByName(c).isNull(); };
      // Only a null turns a client away; a column holding an empty text does not. One client
      // turned away can leave several lines in the error list.
      if (std::any_of(std::begin(required), std::end(required), isNull)) {
        if (trimmed(DO(text("CPF"))).empty()) error("Cliente " + code + " Sem CPF ou CNPJ ");
        if (empty("ESTADO")) error("Cliente " + code + " Sem estado");
        if (empty("CEP")) error("Cliente " + code + " Sem cep");
        if (empty("NOME")) error("Cliente " + code + " Sem Nome");
        if (empty("ENDERECO")) error("Cliente " + code + " Sem Endereco");
        if (empty("BAIRRO")) error("Cliente " + code + " Sem Bairro");
        return std::nullopt;
      }
      const std::string document = trimmed(DO(text("CPF")));
      // The kind follows from the number of digits alone: "123.456.789-01" becomes "12345678901",
      // 11 digits, hence CPF; 14 digits give CNPJ and any other length NAOI.
      const std::string kind = document.size() == 11 ? "CPF" : document.size() == 14 ? "CNPJ" : "NAOI";
      // The RG column is sent only with a document of more than 11 digits; a shorter one, or none,
      // sends ISENTO.
      return record("E", {kind, document, RA(text("NOME")), document.size() > 11 ? DO(text("RG")) : "ISENTO",
                          DO(text("ISUFRAMA")), RA(text("LOGRA")) + " " + RA(text("ENDERECO")), text("NUMERO"), "",
                          RA(text("BAIRRO")), cityCode(text("CIDADE")), RA(text("CIDADE")), RA(text("ESTADO")),
                          DO(text("CEP")), "1058", "BRASIL", first(DO(text("FONE")), 10)});
    });
  }

  void exportEmitters() {
    db::Query q(tr_, "ctaempresa");
    // Rows without CNPJ or name are left out by the query itself, so they are neither counted nor
    // reported.
    q.setSql("select * from empresa where cnpj is not null and nome is not null order by codigo");
    pass(q, "Exportando Emitentes", emitters, [&]() -> std::optional<std::string> {
      auto text = [&](const char* col) { return q.fieldByName(col).asString(); };
      return record("C", {"CNPJ", DO(text("CNPJ")), RA(text("NOME")), text("SLOGAN"), DO(text("IE")), DO(text("IEST")),
                          DO(text("IM")), DO(text("REGISTRO")), text("LOGRA") + " " + RA(text("ENDERECO")),
                          text("NUMERO"), "", RA(text("BAIRRO")), RA(cityCode(text("CIDADE"))), RA(text("CIDADE")),
                          text("ESTADO"), DO(text("CEP")), "1058", "BRASIL", DO(text("FONE"))});
    });
  }

  // Returns the records of the current row as one text, in the order I, M, O when it applies, and
  // N.
  std::string productRecords(db::Query& q) {
    auto text = [&](const char* col) { return q.fieldByName(col).asString(); };
    // A null column counts as zero, so the price arithmetic and the formatting below need no case
    // of their own for it.
    auto number = [&](const char* col) {
      return q.fieldByName(col).isNull() ? Decimal() : q.fieldByName(col).asDecimal();
    };
    const std::string code = text("CODIGO");
    const std::optional<std::string> genre = codeName(q.fieldByName("CODGENERO"));
    // Unlike an incomplete client, a product without genre is reported and still exported, with
    // that field empty.
    if (!genre) error("Produto " + code + " Sem genero definido pela Tabela de Capítulos da NCM");
    const Decimal price = number("VALOR1");
    // VALORBASERN is a percentage taken off the price: with VALOR1 100 and VALORBASERN 30, 30/100
    // is 0.3, 1 - 0.3 is 0.7, and the result is 70. A null or zero percentage leaves the price as
    // it is.
    const Decimal reduced = price * (Decimal::fromInt(1) - number("VALORBASERN").divide(Decimal::fromInt(100), 8));
    const bool ipi = text("CALCIPI") == "S";
    std::string lines = record(
        "I", {code, RA(text("NOME")), text("CODBARRA1"), text("NCM"), text("CODEXTIPI"), first(genre.value_or(""), 2),
              RA(text("UNIDADE")), FN4(price), text("CODBARRA1"), RA(text("UNIDADE")), FN4(reduced), FN4(price)});
    // The second field of M tells whether an O record follows, so both must depend on the same
    // flag.
    lines += ipi ? "M|1|1|\r\n" : "M|0|1|\r\n";
    if (ipi) lines += record("O", {text("CLAIPI"), "", text("CODIPI")});
    // The code is the first two characters of the table row's name, so a row whose name starts
    // with "20" gives "20".
    const std::string cst = first(codeNameOrEmpty(q.fieldByName("CODSTT")), 2);
    // Gives the value only for the listed codes and an empty text otherwise, which keeps the field
    // count of N constant. The value is computed before the test, even when it is not used.
    auto when = [&](std::initializer_list<const char*> set, std::string value) {
      return oneOf(cst, set) ? value : std::string();
    };
    // For "20" the first five fields are filled and the last three stay empty; for "60" only the
    // code and the CODSTO character are sent; for "41" only the code. VALORBASERN serves two
    // fields, each with its own set of codes.
    lines += record("N", {cst, oneOf(cst, {"41", "50"}) ? "" : first(codeNameOrEmpty(q.fieldByName("CODSTO")), 1),
                          when({"00", "10", "20", "70", "90"}, first(codeNameOrEmpty(q.fieldByName("CODICMS")), 1)),
                          when({"00", "10", "20", "70", "90", "51"}, FN2(number("ICMSNF"))),
                          when({"20", "70", "90", "30", "51"}, FN2(number("VALORBASERN"))),
                          when({"10", "70", "90"}, first(codeNameOrEmpty(q.fieldByName("CODICMSST")), 1)),
                          when({"10", "30", "70", "90"}, FN2(number("VALORBASERN"))),
                          when({"10", "70", "90"}, FN2(number("IVASB")))});
    return lines;
  }

  void exportProducts() {
    db::Query q(tr_, "produtos");
    q.setSql("select * from produtos where nome is not null and nome<>:vcopia order by codigo");
    q.paramByName("vcopia").setAsString("Cópia");
    pass(q, "Exportando Produtos", products, [&]() -> std::optional<std::string> { return productRecords(q); });
  }

  void exportCarriers() {
    db::Query q(tr_, "transportadora");
    q.setSql("select * from transportadora where nome is not null and cnpj is not null order by nome, codigo");
    pass(q, "Exportando Transportadoras", carriers, [&]() -> std::optional<std::string> {
      auto text = [&](const char* col) { return q.fieldByName(col).asString(); };
      // More than 11 digits make the carrier a CNPJ, anything else a CPF; there is no third kind
      // as there is for clients.
      const std::string document = DO(text("CNPJ"));
      return record("X", {document.size() > 11 ? "CNPJ" : "CPF", document, RA(text("NOME")), DO(text("IE")),
                          RA(text("ENDERECO")), RA(text("CIDADE")), text("ESTADO")});
    });
  }

  Session& session_;
  db::Transaction& tr_;
  Progress& progress_;
  std::string version_;
  // Holds rows of every tipo, since the product columns look their names up by codigo alone.
  std::map<std::int64_t, std::string> codes_;
  std::map<std::string, std::string> cityCodes_;
};

}  // namespace

void exportNfeRegistrations(Session& session, Progress& progress) {
  forms::Dialogs& dialogs = session.app.dialogs();
  // Declared outside the try block because exp, which owns the error list, is gone by the time the
  // closing message is chosen.
  bool errors = false;
  try {
    Export exp(session, progress);
    exp.run();
    errors = !exp.errors.empty();
    const std::filesystem::path list = mapPath(kNfeErrorList);
    createFolders(list.parent_path());
    // The pointers refer to members of exp, so the writing has to stay inside its scope. Files
    // without rows are written too: a run without complaints replaces an earlier error list with
    // an empty one.
    const std::pair<const char*, PendingFile*> files[] = {{kNfeErrorList, &exp.errors},
                                                          {kNfeClients, &exp.clients},
                                                          {kNfeEmitters, &exp.emitters},
                                                          {kNfeProducts, &exp.products},
                                                          {kNfeCarriers, &exp.carriers}};
    // Each file is replaced on its own: if the third fails, the first two are already written and
    // the last two keep their former content.
    for (const auto& [name, file] : files)
      writeFileAtomically(mapPath(name), [&](const ByteSink& out) { file->writeTo(out); });
  } catch (const std::exception& e) {
    // The progress is closed before a dialog opens, here as on the normal way out.
    progress.finish();
    dialogs.showException(e);
    return;
  }
  progress.finish();
  if (!errors)
    dialogs.message("Exportação de dados realizada com sucesso");
  else
    dialogs.message("Exportação de dados realizada mas contem erros em alguns registros, verifique em " +
                    mapPath(kNfeErrorList).string());
}

}  // namespace lumenar::core::maintenance
