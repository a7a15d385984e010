// "Sincronizar" of the page "Alterar Preços": a supplier's price list read
// (in UTF-8 or the shop's code page, decided once for the file: its columns
// count characters) and checked a line at a time before anything is written, then read again in
// one unit that updates the supplier's products found by the chosen key and,
// when asked, registers the items not found. Lines found nowhere go to
// c:\txt1\naocad.txt. The memory holds a line, not the list.
#include <filesystem>

#include "core/data/conexao.h"
#include "core/layout/whole_number_edit.h"
#include "core/login/login_text.h"
#include "core/routines/text_routines.h"
#include "platform/base/control_text.h"
#include "platform/base/codepage.h"
#include "platform/base/datetime.h"
#include "platform/base/file_read.h"
#include "platform/base/file_write.h"
#include "platform/base/paths.h"
#include "platform/base/text_lines.h"
#include "platform/db/dataset.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "registrations/products/formproduto.h"
#include "registrations/products/price_list.h"

namespace lumenar::registrations {
namespace {

// ListItems turns the lines of a list into Items under the ListSettings gathered from the form.
// BitBtn18Click runs it twice over the same file, first to check and count, then inside bulkUnit,
// where an Item becomes an update or an insert. A line that cannot be taken is thrown as a
// ListRefusal, which ends either pass. The line numbers carried by the Items feed the progress
// text and the list of products not found, which is written only after the unit has succeeded. The
// edits of the layout panel supply the column positions, and presetLayout_ remembers which layout
// last filled them.
constexpr const char* kNotFoundFile = "c:\\txt1\\naocad.txt";
constexpr const char* kSeparatorLine = "-------------";
// Each row holds the name of the start edit, the name of the length edit and the caption. The row
// number is the field's index in PriceLayout and in the edit arrays, so the rows must stay in the
// order of the field constants.
constexpr const char* kFieldNames[kFieldCount][3] = {
    {"txtnome", "qtnome", "Descrição"},     {"txtcodigo", "qtcodigo", "Cód.Origin."},
    {"txtfornece", "qtfornece", "C.Fornec."}, {"txtreffor", "qtreffor", "Ref.Fornec"},
    {"txtun", "qtun", "Unidade"},            {"txtcbarras", "qtcbarras", "Cod.Barras"},
    {"txtncm", "qtncm", "NCM"},              {"txtpreco", "qtpreco", "Preço Tab."},
    {"txtapl", "qtapl", "Aplicação"},        {"txtmarca", "qtmarca", "Marca"}};

// Only a path with a Windows drive goes through mapPath; any other text is used as typed.
std::filesystem::path localPath(const std::string& typed) {
  return isWindowsDrivePath(typed) ? mapPath(typed) : std::filesystem::path(typed);
}

// One line as the unit writes it.
struct Item {
  // Counts lines of the file, skipped ones included. An item with continuation lines keeps the
  // number of its first line.
  std::size_t number;  // 1-based
  std::string text;
  PriceLine fields;
  std::string key;
  // Zero in layouts other than 0. It is stored in desc5 by both the insert and the update.
  Decimal factor;
  std::string obs2;  // of a new product
};

// How the lines are read: the layout, its positions, the key and the factors.
struct ListSettings {
  int chosen = 0;
  PriceLayout spans;
  int keyField = 0;
  FactorTable factors;
  // File names without their folder, used in messages only.
  std::string name, factorName;
};

// A line the import cannot take, in the user's words ("... Nada foi alterado.").
struct ListRefusal {
  std::string text;
};

// The items of a price list, read and checked a line at a time: blank lines
// skipped, a layout 2 line converted, the factor of layout 0's group, and
// the application lines of layout 3 joined to their item.
class ListItems {
 public:
  // The settings are kept by reference, so they must outlive this object.
  ListItems(const std::filesystem::path& file, const ListSettings& s) : reader_(file, kMaxPriceListBytes), s_(s) {}

  // The next item, nothing at the end. Throws ListRefusal and FileReadError.
  std::optional<Item> next() {
    std::string raw;
    std::size_t number = 0;
    while (take(raw, number)) {
      // A separated line is checked before it is converted, so the reason speaks of the line as it
      // stands in the file. An empty reason means that the line is fine.
      std::string reason = s_.chosen == kSeparatedLayout ? separatedLineProblem(raw) : std::string();
      if (!reason.empty()) throw refusal(number, reason);
      const std::string fixed = s_.chosen == kSeparatedLayout ? separatedToFixed(raw) : raw;
      // Tested after the conversion, so a line with nothing in it is skipped in every layout.
      if (core::login::trimmed(fixed).empty()) continue;
      std::optional<PriceLine> fields = readPriceLine(fixed, s_.spans, reason);
      if (!fields) throw refusal(number, reason);
      const std::string group = utf8Substr(fixed, 0, 3);
      // The table is consulted only when the first three characters change, since lines of a group
      // usually follow each other.
      if (s_.chosen == kFactorLayout && group != factorGroup_) {
        const FactorLookup found = s_.factors.of(group);
        if (!found.readable)
          throw ListRefusal{"Arquivo " + s_.factorName + ", linha " + std::to_string(found.line + 1) +
                            ": fator ilegível nas colunas 34-39. Nada foi alterado."};
        // A group missing from the table leaves both fields alone. If group 010 has factor 2.5 and
        // 020 is not listed, the lines of 020 carry 2.5 too, and each of them looks the group up
        // again.
        if (found.factor) {
          factor_ = *found.factor;
          factorGroup_ = group;
        }
      }
      // The texts as the WIN1252 database holds them: a character it lacks
      // becomes "?" instead of stopping the whole list.
      for (std::string* t :
           {&fields->nome, &fields->unidade, &fields->aplicacao, &fields->ncm, &fields->fornece, &fields->barras})
        *t = win1252ToUtf8(utf8ToWin1252(*t));
      Item item{number, raw, std::move(*fields), {}, s_.chosen == kFactorLayout ? factor_ : Decimal(), {}};
      // The fields have been moved into the item, so everything from here on reads them there and
      // not from the local variable.
      item.key = s_.keyField == 0 ? item.fields.reffor : item.fields.codigo;
      item.obs2 = item.fields.aplicacao;
      // Replaces the plain application text. This call reads ahead in the file, so the item must
      // have its own number and text by now.
      if (s_.chosen == kContinuedLayout) item.obs2 = continued(item.fields.aplicacao);
      return item;
    }
    return std::nullopt;
  }
  // The lines read so far.
  std::size_t lines() const { return reader_.number(); }

 private:
  bool take(std::string& line, std::size_t& number) {
    // A line that was put back comes first and keeps its own number; otherwise messages and
    // progress would name the line after it.
    if (pending_) {
      line = std::move(*pending_);
      number = pendingNumber_;
      pending_.reset();
      return true;
    }
    if (!reader_.next(line)) return false;
    number = reader_.number();
    return true;
  }
  // Layout 3: the applications of the lines without code that follow belong to the item.
  std::string continued(const std::string& first) {
    // Application "A" followed by lines with "B" and "C" gives "A/B/C/"; the closing slash stays.
    std::string obs2 = first + "/";
    std::string line;
    std::size_t number = 0;
    while (take(line, number)) {
      std::string reason;
      const std::optional<PriceLine> more = readPriceLine(line, s_.spans, reason);
      // The first line with a code starts the next item. An unreadable line is put back as well,
      // so that next() meets it again and refuses it under its own number. At the end of the file
      // the loop simply runs out.
      if (!more || !more->codigo.empty()) {
        pending_ = std::move(line);
        pendingNumber_ = number;
        break;
      }
      obs2 += more->aplicacao + "/";
    }
    // The joined lines have not been through the code page yet, so the whole text is converted
    // here.
    return win1252ToUtf8(utf8ToWin1252(core::login::trimmed(obs2)));
  }
  ListRefusal refusal(std::size_t number, const std::string& reason) const {
    return {"Arquivo " + s_.name + ", linha " + std::to_string(number) + ": " + reason + ". Nada foi alterado."};
  }

  TextLineReader reader_;
  const ListSettings& s_;
  // One place is enough: continued() stops as soon as it fills it, and next() empties it before
  // reading further.
  std::optional<std::string> pending_;
  std::size_t pendingNumber_ = 0;
  Decimal factor_;
  // Start value that no lookup has set, there to make the first line's group count as a change.
  std::string factorGroup_ = "xxx";
};

// c:\txt1\naocad.txt: "<line number>: <line>" for each line of numbers
// (ascending), read again from the list.
void writeNotFound(const std::filesystem::path& list, const std::vector<std::size_t>& numbers) {
  // Also runs with an empty list, so a successful import leaves no entries of an earlier one
  // behind.
  const std::filesystem::path target = mapPath(kNotFoundFile);
  createFolders(target.parent_path());
  AtomicFileWriter out(target);
  if (!numbers.empty()) {
    LineReader reader(list, kMaxPriceListBytes);
    auto wanted = numbers.begin();
    for (std::string line; wanted != numbers.end() && reader.next(line);) {
      if (reader.number() != *wanted) continue;
      out.append(std::to_string(*wanted) + ": " + line + "\r\n");
      ++wanted;
    }
  }
  out.commit();
}

}  // namespace

void TFormproduto::designPriceList() {
  gbsincroniza.setCaption("Sincronizar lista de preços do fornecedor");
  gbsincroniza.setBounds(4, 236, 532, 80);
  const std::tuple<forms::Edit*, forms::Button*, const char*, int> files[] = {
      {&edtxt, &BitBtn17, "Arquivo texto dos itens", 14}, {&edmul, &BitBtn24, "Arquivo texto do múltiplo", 38}};
  for (const auto& [edit, button, caption, top] : files) {
    auto& label = gbsincroniza.add<forms::Label>("l" + edit->name());
    label.setCaption(caption);
    label.setBounds(8, top + 3, 140, 14);
    edit->setBounds(150, top, 140, 21);
    button->setCaption("...");
    button->setHint("Localizar arquivo");
    button->setBounds(292, top, 24, 21);
  }
  layout.setStyle(forms::ComboStyle::DropDownList);
  // The position in this list is the layout number compared with constants such as kFactorLayout
  // and passed to presetPriceLayout, so entries cannot be reordered on their own.
  layout.items().assign({"0 - Colunas com fator por grupo", "1 - Colunas fixas longas", "2 - Campos separados por ;",
                         "3 - Colunas com aplicação em linhas", "4 - Colunas fixas curtas",
                         "5 - Colunas de código curto", "6 - Colunas com NCM", "7 - Colunas fixas largas"});
  layout.setItemIndex(0);
  layout.setHint("Layout do arquivo");
  layout.setBounds(322, 14, 204, 20);
  campoat.setStyle(forms::ComboStyle::DropDownList);
  // The first three positions index kKeyColumns in BitBtn18Click. The blank fourth one is refused
  // there.
  campoat.items().assign({"Ref.Fornecedor", "Cod.Fornecedor", "Cod.Original", ""});
  campoat.setItemIndex(0);
  campoat.setHint("Campo de Pesq.");
  campoat.setBounds(322, 38, 110, 20);
  caditens.setCaption("Cadastrar itens novos");
  caditens.setBounds(150, 60, 170, 17);
  btlayout.setCaption("Layout");
  btlayout.setHint("Verifica Layout do Arquivo");
  btlayout.setBounds(436, 37, 90, 21);
  BitBtn18.setCaption("Sincronizar");
  BitBtn18.setHint("Sincroniza preços de acordo com as configurações");
  BitBtn18.setBounds(436, 58, 90, 20);

  layouttxt.setCaption("Layout Arquivo TXT/PRN");
  layouttxt.setBounds(120, 40, 420, 200);
  layouttxt.setVisible(false);
  for (int i = 0; i < kFieldCount; ++i) {
    // Five rows to a column: field 7 lands in row 2 of the second column, at top 18 + 2 * 32 = 82
    // and left 8 + 206 = 214.
    const int top = 18 + (i % 5) * 32, left = 8 + (i / 5) * 206;
    auto& label = layouttxt.add<forms::Label>(std::string("l") + kFieldNames[i][0]);
    label.setCaption(kFieldNames[i][2]);
    label.setBounds(left, top + 3, 80, 14);
    layoutStart[i] = &layouttxt.add<forms::Edit>(kFieldNames[i][0]);
    layoutStart[i]->setBounds(left + 84, top, 50, 21);
    // Start 1 with length 1 in the description field is the sign that the positions have not been
    // filled in yet, which makes btlayoutClick and BitBtn18Click call preenchel.
    layoutStart[i]->setText("1");
    layoutLength[i] = &layouttxt.add<forms::Edit>(kFieldNames[i][1]);
    layoutLength[i]->setBounds(left + 140, top, 50, 21);
    layoutLength[i]->setText("1");
  }
  btlayoutok.setCaption("OK");
  btlayoutok.setBounds(330, 172, 80, 24);
}

void TFormproduto::connectPriceList() {
  BitBtn17.OnClick = [this] { BitBtn17Click(); };
  BitBtn24.OnClick = [this] { BitBtn24Click(); };
  btlayout.OnClick = [this] { btlayoutClick(); };
  // OK just hides the panel. The edits need no saving, as the synchronization reads them directly.
  btlayoutok.OnClick = [this] { layouttxt.setVisible(false); };
  BitBtn18.OnClick = [this] { BitBtn18Click(); };
}

void TFormproduto::BitBtn17Click() {
  const std::string file = session.app.dialogs().openFile("Texto|*.txt;*.prn|Todos|*.*", {}, "Localizar arquivo");
  if (!file.empty()) edtxt.setText(file);
}

void TFormproduto::BitBtn24Click() {
  const std::string file = session.app.dialogs().openFile("Texto|*.txt;*.prn|Todos|*.*", {}, "Localizar arquivo");
  if (!file.empty()) edmul.setText(file);
}

void TFormproduto::preenchel() {
  PriceLayout current;
  for (int i = 0; i < kFieldCount; ++i) {
    // An unreadable position counts as 1 here, because these values only serve as input to the
    // preset. BitBtn18Click is strict with them.
    current[i] = {static_cast<int>(core::wholeNumber(layoutStart[i]->text()).value_or(1)),
                  static_cast<int>(core::wholeNumber(layoutLength[i]->text()).value_or(1))};
  }
  const int chosen = layout.itemIndex();
  // The separated layout leaves the edits as they are; its positions are worked out when the
  // import starts.
  if (chosen != kSeparatedLayout) {
    const PriceLayout preset = presetPriceLayout(chosen, current);
    for (int i = 0; i < kFieldCount; ++i) {
      layoutStart[i]->setText(std::to_string(preset[i].start));
      layoutLength[i]->setText(std::to_string(preset[i].length));
    }
  }
  // Recorded for the separated layout too, otherwise it would look like a changed choice each
  // time.
  presetLayout_ = chosen;
}

void TFormproduto::btlayoutClick() {
  // Positions typed by hand survive as long as the layout choice stays the same and the
  // description is not at 1 and 1. Choosing another layout overwrites them with its preset.
  if ((layoutStart[kNome]->text() == "1" && layoutLength[kNome]->text() == "1") || layout.itemIndex() != presetLayout_)
    preenchel();
  layouttxt.setVisible(true);
}

void TFormproduto::BitBtn18Click() {
  auto& dialogs = session.app.dialogs();
  if (!mayUsePricesPage()) return;
  const bool registerNew = caditens.checked();
  const int chosen = layout.itemIndex();
  // The panel may never have been opened, so the preset is applied here under the same test as in
  // btlayoutClick.
  if ((layoutStart[kNome]->text() == "1" && layoutLength[kNome]->text() == "1") || chosen != presetLayout_)
    preenchel();
  const std::string txt = core::login::trimmed(edtxt.text());
  if (txt.empty()) {
    dialogs.message("Informe o arquivo pra atualização");
    return;
  }
  const db::Value supplier = vdbfornece.keyValue();
  if (db::isNull(supplier) || db::toInt64(supplier) == kNoKey) {
    dialogs.message("Defina o fornecedor");
    return;
  }
  const int keyField = campoat.itemIndex();
  // Turns away an empty selection (-1) and the blank entry (3), either of which would index
  // outside kKeyColumns.
  if (keyField < 0 || keyField > 2) {
    dialogs.message("Escolha o campo de pesquisa");
    return;
  }
  const db::Value brand = vdbmarca.keyValue();
  // A brand is needed only for the insert; an update of existing products goes ahead without one.
  if (registerNew && (db::isNull(brand) || db::toInt64(brand) == kNoKey)) {
    dialogs.message("Escolha a marca dos produtos novos no filtro Marca.");
    return;
  }
  // Positions are whole numbers from 1, lengths from 0.
  PriceLayout spans;
  for (int i = 0; i < kFieldCount; ++i) {
    const std::optional<std::int64_t> start = core::wholeNumber(core::login::trimmed(layoutStart[i]->text()));
    const std::optional<std::int64_t> length = core::wholeNumber(core::login::trimmed(layoutLength[i]->text()));
    // A length of 0 is allowed, while a start below 1 is not. The message names the first field
    // that fails, by its caption.
    if (!start || !length || *start < 1 || *length < 0) {
      dialogs.message(std::string("Posição inválida no layout do arquivo: ") + kFieldNames[i][2]);
      return;
    }
    spans[i] = {static_cast<int>(*start), static_cast<int>(*length)};
  }
  // Converted lines have fixed columns, so the preset replaces what the edits say, except for the
  // NCM, whose span is still taken from the edits.
  if (chosen == kSeparatedLayout) {
    const PriceLayout preset = presetPriceLayout(kSeparatedLayout, spans);
    const FieldSpan ncm = spans[kNcm];
    spans = preset;
    spans[kNcm] = ncm;
  }

  const std::filesystem::path file = localPath(txt);
  ListSettings settings{chosen, spans, keyField, {}, file.filename().string(), file.filename().string()};
  std::size_t itemCount = 0, lineCount = 0;
  try {
    if (chosen == kFactorLayout) {
      const std::string mul = core::login::trimmed(edmul.text());
      // With no factor file given, the factors are looked for in the price list itself.
      const std::filesystem::path factors = mul.empty() ? file : localPath(mul);
      settings.factors = FactorTable(factors, kMaxPriceListBytes);
      settings.factorName = factors.filename().string();
    }
    // Every line is read and checked before the unit.
    ListItems check(file, settings);
    while (check.next()) ++itemCount;
    lineCount = check.lines();
  } catch (const FileReadError& e) {
    dialogs.message(std::string(e.what()) + " Nada foi alterado.");
    return;
  } catch (const ListRefusal& r) {
    dialogs.message(r.text);
    return;
  }
  if (itemCount == 0) {
    dialogs.message("O arquivo " + settings.name + " não tem itens. Nada foi alterado.");
    return;
  }

  // In the order of the campoat entries. The column name is joined into the SQL text, so it must
  // come from this fixed list and never from typed text.
  static constexpr const char* kKeyColumns[] = {"codbarra3", "codbarra2", "codfabrica"};
  const std::string keyColumn = kKeyColumns[keyField];
  const std::int64_t supplierCode = db::toInt64(supplier);
  std::vector<std::size_t> notFound;
  std::int64_t changed = 0;
  const Date now = today();
  prog1.setRange(0, static_cast<int>(itemCount));
  std::string unreadable;
  bool done = false;
  try {
    done = bulkUnit([&] {
      // Both results are reset inside the unit, so running the body again would not add to an
      // earlier attempt.
      notFound.clear();
      changed = 0;
      db::Transaction& tr = dm().IB_TVKTAB;
      const std::int64_t company = companyCode();
      // Read once per unit, as it is the same for every new product. It goes into margemmini.
      const db::Value minimumMargin =
          db::selectValue(tr, "select cancelaped from empresa where codigo=:c", {{"c", company}});
      int n = 0;
      // The lines once more, as checked: a file changed meanwhile undoes the unit.
      ListItems items(file, settings);
      while (const std::optional<Item> found = items.next()) {
        const Item& item = *found;
        prog1.setPosition(++n);
        lprog1.setCaption("Processo de atualização " + std::to_string(item.number) + "/" + std::to_string(lineCount));
        // A line without key would match every product without one.
        if (item.key.empty()) continue;
        const PriceLine& f = item.fields;
        if (registerNew) {
          // Counts products of all suppliers. A key that exists only under another supplier is
          // therefore not registered, and the update below, limited to this supplier, changes
          // nothing and reports the line as not found.
          const std::int64_t anywhere = db::toInt64(db::selectValue(
              tr, "select count(*) from produtos where " + keyColumn + "=:vb3", {{"vb3", item.key}}));
          if (anywhere == 0) {
            // Lines without a name and ruled lines cannot become products. They are passed over
            // and do not appear among those not found.
            if (f.nome.empty() || f.nome.find(kSeparatorLine) != std::string::npos) continue;
            // A price of zero is registered as 300 and an empty unit as "PC". The name is put on
            // one line and cut to 60 characters. The first margin comes from vl2, and zero is used
            // when that text is not a number.
            db::execute(
                tr,
                "insert into produtos (codigo, grupo, subgrupo, controle, marca, fornecedor, codfabrica, nome, "
                "decimais, precotabela, margem1, margem2, margem3, margem4, margem5, margem6, valor2, valor3, valor4, "
                "valor5, valor6, empresa, unidade, icmsnf, tributo, codbarra3, codbarra1, codbarra2, ctr1, ctr2, ctr4, "
                "ctr5, ctr6, ctr7, ctr9, ctr10, decimaisv1, classificacaofiscal, desc5, margemmini, dtcadastro, "
                "atualiza1, atualiza2, obs2) values (gen_id(gen_produtos_id, 1), 1, 1, 1, :marca, :forn, :codfab, "
                ":nome, 0, :preco, :margem, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, :emp, :un, 18, '000', :cb3, :cb1, :cb2, 'S', "
                "'S', 'N', 'N', 'N', 'N', 'N', 'N', 2, :ncm, :mul, :mini, :hoje, :hoje, :hoje, :obs2)",
                {{"marca", brand},
                 {"forn", supplierCode},
                 {"codfab", f.codigo},
                 {"nome", utf8Substr(oneLine(f.nome), 0, 60)},
                 {"preco", f.preco.isZero() ? Decimal::fromInt(300) : f.preco},
                 {"margem", Decimal::parse(core::login::trimmed(vl2.text())).value_or(Decimal())},
                 {"emp", company},
                 {"un", f.unidade.empty() ? std::string("PC") : f.unidade},
                 {"cb3", f.reffor},
                 {"cb1", f.barras},
                 {"cb2", f.fornece},
                 {"ncm", f.ncm},
                 {"mul", item.factor},
                 {"mini", minimumMargin},
                 {"hoje", now},
                 {"obs2", item.obs2}});
            ++changed;
            continue;
          }
        }
        // A zero price leaves the stored list price alone, while factor, factory code and update
        // date are written in any case. Optional columns add their text and their value together,
        // so the statement and its parameters always agree.
        std::string sql = "update produtos set " + std::string(f.preco.isZero() ? "" : "precotabela=:vtab,") +
                          "desc5=:vmul,codfabrica=:vcodfab,atualiza2=:vat";
        db::NamedValues values{{"vmul", item.factor}, {"vcodfab", f.codigo}, {"vat", now}, {"vb3", item.key},
                               {"vforn", supplierCode}};
        if (!f.preco.isZero()) values.emplace_back("vtab", f.preco);
        // A short NCM keeps the stored one: "8421" is ignored, "84213100" is written. The bar code
        // follows the same rule.
        if (f.ncm.size() >= 6) {
          sql += ",classificacaofiscal=:vnncm";
          values.emplace_back("vnncm", f.ncm);
        }
        if (f.barras.size() >= 6) {
          sql += ",codbarra1=:vnbar";
          values.emplace_back("vnbar", f.barras);
        }
        sql += " where " + keyColumn + "=:vb3 and fornecedor=:vforn";
        // Several products of the supplier may share a key, so one line can add more than 1 to
        // changed: the total counts products, not lines.
        const std::int64_t rows = db::execute(tr, sql, values);
        if (rows == 0) notFound.push_back(item.number);
        changed += rows;
      }
    });
  } catch (const FileReadError& e) {
    // The text is kept and shown further down, after the progress bar has been reset and the brand
    // list reopened.
    unreadable = std::string(e.what()) + " Nada foi alterado.";
  } catch (const ListRefusal& r) {
    unreadable = r.text;
  }
  prog1.setPosition(0);
  lprog1.setCaption("Processo de atualização ");
  nmarca.reopen();
  if (!unreadable.empty()) dialogs.message(unreadable);
  // A unit that did not complete leaves the file of an earlier import untouched.
  if (!done) return;
  const std::string outcome = changed > 0 ? "Os preços foram atualizados." : "Nenhum produto foi alterado.";
  // The prices are already stored at this point. A failure to write the list cannot undo them, so
  // its message also says what became of the products.
  try {
    writeNotFound(file, notFound);
  } catch (const FileWriteError& e) {
    dialogs.message(std::string(e.what()) + ". " + outcome);
    return;
  } catch (const FileReadError& e) {
    dialogs.message(std::string(e.what()) + " " + outcome);
    return;
  }
  // Zero changes can also mean that all lines were passed over, in which case no file is
  // mentioned.
  if (changed == 0)
    dialogs.message(notFound.empty() ? std::string("Nenhum produto foi alterado.")
                                     : std::string("Nenhum produto foi alterado; os itens não encontrados estão em ") +
                                           kNotFoundFile);
  else
    dialogs.message(registerNew ? "Preços atualizados e produtos cadastrados"
                                : "Preços atualizados e produtos novos em c:\\txt1\\naocad.txt");
}

}  // namespace lumenar::registrations
