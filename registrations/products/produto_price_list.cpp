// "Sincronizar" of the page "Alterar Preços": a supplier's price list read
// whole and checked before anything is written, then one unit that updates
// the supplier's products found by the chosen key and, when asked, registers
// the items not found. Lines found nowhere go to c:\txt1\naocad.txt.
#include <filesystem>

#include "core/data/conexao.h"
#include "core/layout/whole_number_edit.h"
#include "core/login/login_text.h"
#include "core/routines/text_routines.h"
#include "platform/base/codepage.h"
#include "platform/base/datetime.h"
#include "platform/base/file_read.h"
#include "platform/base/file_write.h"
#include "platform/base/paths.h"
#include "platform/db/dataset.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "registrations/products/formproduto.h"
#include "registrations/products/price_list.h"

namespace lumenar::registrations {
namespace {

constexpr const char* kNotFoundFile = "c:\\txt1\\naocad.txt";
constexpr const char* kSeparatorLine = "-------------";
constexpr const char* kFieldNames[kFieldCount][3] = {
    {"txtnome", "qtnome", "Descrição"},     {"txtcodigo", "qtcodigo", "Cód.Origin."},
    {"txtfornece", "qtfornece", "C.Fornec."}, {"txtreffor", "qtreffor", "Ref.Fornec"},
    {"txtun", "qtun", "Unidade"},            {"txtcbarras", "qtcbarras", "Cod.Barras"},
    {"txtncm", "qtncm", "NCM"},              {"txtpreco", "qtpreco", "Preço Tab."},
    {"txtapl", "qtapl", "Aplicação"},        {"txtmarca", "qtmarca", "Marca"}};

std::filesystem::path localPath(const std::string& typed) {
  return isWindowsDrivePath(typed) ? mapPath(typed) : std::filesystem::path(typed);
}

// One line as the unit writes it.
struct Item {
  std::size_t number;  // 1-based
  std::string text;
  PriceLine fields;
  std::string key;
  Decimal factor;
  std::string obs2;  // of a new product
};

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
  layout.items().assign({"0 - Colunas com fator por grupo", "1 - Colunas fixas longas", "2 - Campos separados por ;",
                         "3 - Colunas com aplicação em linhas", "4 - Colunas fixas curtas",
                         "5 - Colunas de código curto", "6 - Colunas com NCM", "7 - Colunas fixas largas"});
  layout.setItemIndex(0);
  layout.setHint("Layout do arquivo");
  layout.setBounds(322, 14, 204, 20);
  campoat.setStyle(forms::ComboStyle::DropDownList);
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
    const int top = 18 + (i % 5) * 32, left = 8 + (i / 5) * 206;
    auto& label = layouttxt.add<forms::Label>(std::string("l") + kFieldNames[i][0]);
    label.setCaption(kFieldNames[i][2]);
    label.setBounds(left, top + 3, 80, 14);
    layoutStart[i] = &layouttxt.add<forms::Edit>(kFieldNames[i][0]);
    layoutStart[i]->setBounds(left + 84, top, 50, 21);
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
    current[i] = {static_cast<int>(core::wholeNumber(layoutStart[i]->text()).value_or(1)),
                  static_cast<int>(core::wholeNumber(layoutLength[i]->text()).value_or(1))};
  }
  const int chosen = layout.itemIndex();
  if (chosen != kSeparatedLayout) {
    const PriceLayout preset = presetPriceLayout(chosen, current);
    for (int i = 0; i < kFieldCount; ++i) {
      layoutStart[i]->setText(std::to_string(preset[i].start));
      layoutLength[i]->setText(std::to_string(preset[i].length));
    }
  }
  presetLayout_ = chosen;
}

void TFormproduto::btlayoutClick() {
  if ((layoutStart[kNome]->text() == "1" && layoutLength[kNome]->text() == "1") || layout.itemIndex() != presetLayout_)
    preenchel();
  layouttxt.setVisible(true);
}

void TFormproduto::BitBtn18Click() {
  auto& dialogs = session.app.dialogs();
  if (userFlag("O022") == "N") {
    dialogs.message("Acesso não permitido. Acesso 22");
    return;
  }
  if (!mayEditPrices()) {
    dialogs.message("Não tem permissão para alterar preços, veja opção 43 do perfil");
    return;
  }
  const bool registerNew = caditens.checked();
  const int chosen = layout.itemIndex();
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
  if (keyField < 0 || keyField > 2) {
    dialogs.message("Escolha o campo de pesquisa");
    return;
  }
  const db::Value brand = vdbmarca.keyValue();
  if (registerNew && (db::isNull(brand) || db::toInt64(brand) == kNoKey)) {
    dialogs.message("Escolha a marca dos produtos novos no filtro Marca.");
    return;
  }
  // Positions are whole numbers from 1, lengths from 0.
  PriceLayout spans;
  for (int i = 0; i < kFieldCount; ++i) {
    const std::optional<std::int64_t> start = core::wholeNumber(core::login::trimmed(layoutStart[i]->text()));
    const std::optional<std::int64_t> length = core::wholeNumber(core::login::trimmed(layoutLength[i]->text()));
    if (!start || !length || *start < 1 || *length < 0) {
      dialogs.message(std::string("Posição inválida no layout do arquivo: ") + kFieldNames[i][2]);
      return;
    }
    spans[i] = {static_cast<int>(*start), static_cast<int>(*length)};
  }
  if (chosen == kSeparatedLayout) {
    const PriceLayout preset = presetPriceLayout(kSeparatedLayout, spans);
    const FieldSpan ncm = spans[kNcm];
    spans = preset;
    spans[kNcm] = ncm;
  }

  const std::string name = std::filesystem::path(localPath(txt)).filename().string();
  std::optional<std::vector<std::string>> lines;
  std::vector<std::string> factorLines;
  std::string factorName = name;
  try {
    lines = readTextLines(localPath(txt).string(), kMaxPriceListBytes);
    factorLines = *lines;
    if (chosen == kFactorLayout && !core::login::trimmed(edmul.text()).empty()) {
      const std::string mul = core::login::trimmed(edmul.text());
      factorLines = readTextLines(localPath(mul).string(), kMaxPriceListBytes);
      factorName = std::filesystem::path(localPath(mul)).filename().string();
    }
  } catch (const FileReadError& e) {
    dialogs.message(std::string(e.what()) + " Nada foi alterado.");
    return;
  }

  // Everything is read and checked before the unit.
  std::vector<Item> items;
  Decimal factor;
  std::string factorGroup = "xxx";
  for (std::size_t i = 0; i < lines->size(); ++i) {
    std::string reason = chosen == kSeparatedLayout ? separatedLineProblem((*lines)[i]) : std::string();
    if (!reason.empty()) {
      dialogs.message("Arquivo " + name + ", linha " + std::to_string(i + 1) + ": " + reason + ". Nada foi alterado.");
      return;
    }
    const std::string fixed = chosen == kSeparatedLayout ? separatedToFixed((*lines)[i]) : (*lines)[i];
    if (core::login::trimmed(fixed).empty()) continue;
    std::optional<PriceLine> fields = readPriceLine(fixed, spans, reason);
    if (!fields) {
      dialogs.message("Arquivo " + name + ", linha " + std::to_string(i + 1) + ": " + reason + ". Nada foi alterado.");
      return;
    }
    if (chosen == kFactorLayout && fixed.substr(0, 3) != factorGroup) {
      const FactorLookup found = factorOf(factorLines, fixed.substr(0, 3));
      if (!found.readable) {
        dialogs.message("Arquivo " + factorName + ", linha " + std::to_string(found.line + 1) +
                        ": fator ilegível nas colunas 34-39. Nada foi alterado.");
        return;
      }
      if (found.factor) {
        factor = *found.factor;
        factorGroup = fixed.substr(0, 3);
      }
    }
    // Columns count the bytes of the shop's code page; the texts are kept in UTF-8.
    for (std::string* t : {&fields->nome, &fields->unidade, &fields->aplicacao, &fields->ncm, &fields->fornece})
      if (!isValidUtf8(*t)) *t = win1252ToUtf8(*t);
    Item item{i + 1, (*lines)[i], std::move(*fields), {}, chosen == kFactorLayout ? factor : Decimal(), {}};
    item.key = keyField == 0 ? item.fields.reffor : item.fields.codigo;
    item.obs2 = item.fields.aplicacao;
    // Layout 3: the applications of the lines without code that follow belong to the item.
    if (chosen == kContinuedLayout) {
      std::string obs2 = item.fields.aplicacao + "/";
      while (i + 1 < lines->size()) {
        std::string r;
        const std::optional<PriceLine> next = readPriceLine((*lines)[i + 1], spans, r);
        if (!next || !next->codigo.empty()) break;
        obs2 += next->aplicacao + "/";
        ++i;
      }
      item.obs2 = core::login::trimmed(obs2);
      if (!isValidUtf8(item.obs2)) item.obs2 = win1252ToUtf8(item.obs2);
    }
    items.push_back(std::move(item));
  }

  static constexpr const char* kKeyColumns[] = {"codbarra3", "codbarra2", "codfabrica"};
  const std::string keyColumn = kKeyColumns[keyField];
  const std::int64_t supplierCode = db::toInt64(supplier);
  std::vector<const Item*> notFound;
  const Date now = today();
  prog1.setRange(0, static_cast<int>(items.size()));
  const bool done = bulkUnit([&] {
    notFound.clear();
    db::Transaction& tr = dm().IB_TVKTAB;
    const std::int64_t company = companyCode();
    const db::Value minimumMargin =
        db::selectValue(tr, "select cancelaped from empresa where codigo=:c", {{"c", company}});
    int n = 0;
    for (const Item& item : items) {
      prog1.setPosition(++n);
      lprog1.setCaption("Processo de atualização " + std::to_string(item.number) + "/" +
                        std::to_string(lines->size()));
      // A line without key would match every product without one.
      if (item.key.empty()) continue;
      const PriceLine& f = item.fields;
      if (registerNew) {
        const std::int64_t anywhere = db::toInt64(db::selectValue(
            tr, "select count(*) from produtos where " + keyColumn + "=:vb3", {{"vb3", item.key}}));
        if (anywhere == 0) {
          if (f.nome.empty() || f.nome.find(kSeparatorLine) != std::string::npos) continue;
          db::execute(
              tr,
              "insert into produtos (codigo, grupo, subgrupo, controle, marca, fornecedor, codfabrica, nome, decimais, "
              "precotabela, margem1, margem2, margem3, margem4, margem5, margem6, valor2, valor3, valor4, valor5, "
              "valor6, empresa, unidade, icmsnf, tributo, codbarra3, codbarra1, codbarra2, ctr1, ctr2, ctr4, ctr5, "
              "ctr6, ctr7, ctr9, ctr10, decimaisv1, classificacaofiscal, desc5, margemmini, dtcadastro, atualiza1, "
              "atualiza2, obs2) values (gen_id(gen_produtos_id, 1), 1, 1, 1, :marca, :forn, :codfab, :nome, 0, :preco, "
              ":margem, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, :emp, :un, 18, '000', :cb3, :cb1, :cb2, 'S', 'S', 'N', 'N', 'N', "
              "'N', 'N', 'N', 2, :ncm, :mul, :mini, :hoje, :hoje, :hoje, :obs2)",
              {{"marca", brand},
               {"forn", supplierCode},
               {"codfab", f.codigo},
               {"nome", f.nome.substr(0, 60)},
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
          continue;
        }
      }
      std::string sql = "update produtos set " + std::string(f.preco.isZero() ? "" : "precotabela=:vtab,") +
                        "desc5=:vmul,codfabrica=:vcodfab,atualiza2=:vat";
      db::NamedValues values{{"vmul", item.factor}, {"vcodfab", f.codigo}, {"vat", now}, {"vb3", item.key},
                             {"vforn", supplierCode}};
      if (!f.preco.isZero()) values.emplace_back("vtab", f.preco);
      if (f.ncm.size() >= 6) {
        sql += ",classificacaofiscal=:vnncm";
        values.emplace_back("vnncm", f.ncm);
      }
      if (f.barras.size() >= 6) {
        sql += ",codbarra1=:vnbar";
        values.emplace_back("vnbar", f.barras);
      }
      sql += " where " + keyColumn + "=:vb3 and fornecedor=:vforn";
      if (db::execute(tr, sql, values) == 0) notFound.push_back(&item);
    }
  });
  prog1.setPosition(0);
  lprog1.setCaption("Processo de atualização ");
  nmarca.reopen();
  if (!done) return;
  const std::filesystem::path out = mapPath(kNotFoundFile);
  std::filesystem::create_directories(out.parent_path());
  std::string list;
  for (const Item* item : notFound) list += std::to_string(item->number) + ": " + item->text + "\r\n";
  try {
    writeFileAtomically(out, list);
  } catch (const FileWriteError& e) {
    dialogs.message(std::string(e.what()) + ". Os preços foram atualizados.");
    return;
  }
  dialogs.message(registerNew ? "Preços atualizados e produtos cadastrados"
                              : "Preços atualizados e produtos novos em c:\\txt1\\naocad.txt");
}

}  // namespace lumenar::registrations
