// The designed look and the wiring of the bulk settings, the label counts
// and the listings: buttons under the list, "Blq", "Min" and "Neg" over the
// product's controls, the stale-price date on "Alterar Preços", and the
// captions that act on every product when clicked.
#include "registrations/products/formproduto.h"

namespace lumenar::registrations {
namespace {

// The row of the bulk buttons on "Controle", between the list's captions and
// the window's buttons.
constexpr int kBulkRow = 300;

void button(forms::Button& b, const char* caption, const char* hint, int left, int top, int width, int height = 24) {
  b.setCaption(caption);
  b.setHint(hint);
  b.setBounds(left, top, width, height);
}

}  // namespace

void TFormproduto::designBulkControls() {
  // Above the right end of the group "Controles", whose boxes they set for every item.
  button(btnnegb, "Blq", "Bloqueia todos os itens", 668, 104, 40);
  button(btnmin, "Min", "Avisar estoque mínimo em todos os itens", 712, 104, 40);
  button(btnneg, "Neg", "Avisar estoque negativo em todos os itens", 756, 104, 40);

  dtaatpreco.setBounds(80, 160, 100, 21);
  dtaatpreco.setDate(today());
  button(SpeedButton1, "OK", "Desativar produtos com atualização de preços anterior a data", 184, 158, 40);

  const std::pair<forms::Button*, const char*> defs[] = {
      {&def1, "Define essa escolha no campo Marca"},      {&def2, "Define essa escolha no campo Grupo"},
      {&def3, "Define essa escolha no campo Sub-Grupo"},  {&def4, "Define essa escolha no campo Fornecedor"},
      {&def5, "Define essa escolha no campo Controle"}};
  const forms::Control* filters[] = {&dbmarca, &dbgrupo, &dbsubgrupo, &dbfornece, &dbcontrole};
  for (int i = 0; i < 5; ++i) {
    forms::Control& box = *const_cast<forms::Control*>(filters[i]);
    box.setWidth(156);
    button(*defs[i].first, "Def", defs[i].second, 226, box.top(), 32, 21);
  }

  // The quantities and the labels and listings of the listed products: a row
  // of their own under the list.
  button(btfiltro, "Qt.Mínima", "Define a qtde mínima no item selecionado e apaga dos demais listados", 4, kBulkRow, 86,
         26);
  gpoqtmin.setCaption("Definição de Qtde.");
  gpoqtmin.setBounds(300, 160, 244, 130);
  gpoqtmin.setVisible(false);
  const std::pair<forms::Edit*, const char*> quantities[] = {
      {&edqtmin, "Mínima"}, {&edqturg, "Urgência"}, {&edqtmax, "Máxima"}};
  int top = 20;
  for (const auto& [edit, caption] : quantities) {
    auto& label = gpoqtmin.add<forms::Label>("l" + edit->name());
    label.setCaption(caption);
    label.setBounds(8, top + 3, 70, 14);
    edit->setBounds(80, top, 80, 21);
    edit->setText("0");
    top += 26;
  }
  button(btdefinir, "Definir", "", 168, 20, 68);
  button(btsairqt, "Sair", "", 168, 50, 68);

  button(BitBtn6, "Qtd Etq", "Quantidade de etiquetas do item ou dos itens listados", 94, kBulkRow, 86, 26);
  button(BitBtn10, "Nova Qtd", "Zera a quantidade já definida", 184, kBulkRow, 86, 26);
  button(BitBtn14, "Etiqueta", "Imprime as etiquetas", 274, kBulkRow, 86, 26);
  button(BitBtn8, "Listagem", "Lista os produtos apresentados na tela", 364, kBulkRow, 86, 26);
  vcf.setCaption("CF");
  vcf.setHint("Listagem por classificação fiscal");
  vcf.setBounds(456, kBulkRow + 4, 46, 17);

  tsempresa.setCaption("Empresa");
  button(BitBtn5, "Cod.Barras", "Ajusta código de barras errado", 4, 8, 120);
  button(imposto, "Impostos", "Ajusta % de impostos aproximados.Lei da transparência", 130, 8, 120);
  linha.setBounds(4, 40, 250, 14);
  linha.setVisible(false);
  pro2.setBounds(4, 58, 250, 16);

  for (forms::Control* c :
       std::initializer_list<forms::Control*>{&btnnegb, &btnmin, &btnneg, &def1, &def2, &def3, &def4, &def5})
    controlledControls_.push_back(c);
}

void TFormproduto::connectBulkHandlers() {
  btnnegb.OnClick = [this] { btnnegbClick(); };
  btnmin.OnClick = [this] { btnminClick(); };
  btnneg.OnClick = [this] { btnnegClick(); };
  SpeedButton1.OnClick = [this] { SpeedButton1Click(); };
  int k = 1;
  for (forms::Button* b : {&def1, &def2, &def3, &def4, &def5}) {
    b->OnClick = [this, k] { defClick(k); };
    ++k;
  }
  btfiltro.OnClick = [this] { btfiltroClick(); };
  btdefinir.OnClick = [this] { btdefinirClick(); };
  btsairqt.OnClick = [this] { gpoqtmin.setVisible(false); };
  BitBtn6.OnClick = [this] { BitBtn6Click(); };
  BitBtn5.OnClick = [this] { BitBtn5Click(); };
  imposto.OnClick = [this] { impostoClick(); };
  BitBtn10.OnClick = [this] { BitBtn10Click(); };
  BitBtn14.OnClick = [this] { BitBtn14Click(); };
  BitBtn8.OnClick = [this] { BitBtn8Click(); };
  const std::pair<const char*, std::function<void()>> captions[] = {
      {"lTRIBUTO", [this] { sitTribClick(); }},
      {"lCODIPI", [this] { codIpiClick(); }},
      {"lVLCOMPRA", [this] { emptyValueClick(true); }},
      {"lVLVENDA", [this] { emptyValueClick(false); }},
      {"lDTCADASTRO", [this] { dtCadastroClick(); }}};
  for (const auto& [name, handler] : captions)
    if (forms::Control* label = findControl(name)) {
      label->OnClick = handler;
      label->setFontColor(forms::clBlue);
    }
}

}  // namespace lumenar::registrations
