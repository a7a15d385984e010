// The external-sales window's layout and the four openings of the tables hub.
#include "sales/locacao/formlocacao.h"

namespace lumenar::sales {

// Both action buttons get their place here, but which of them stays visible is left to
// prepareOpening, which also moves btsai up beneath the visible one.
void TFormlocacao::layout() {
  setCaption("Módulo de Venda Externa");
  setBounds(18, 190, 800, 415);
  llocal.setCaption("Local do arquivo txt");
  llocal.setBounds(16, 12, 200, 13);
  local.setBounds(16, 28, 560, 21);
  local.setText("c:\\");
  BitBtn51.setCaption("...");
  BitBtn51.setHint("Exportar para aqruivo txt");
  BitBtn51.setBounds(580, 27, 28, 23);
  ldbnvende.setCaption("Vendedor/Representante");
  ldbnvende.setBounds(16, 58, 200, 13);
  dbnvende.setBounds(16, 74, 300, 21);
  lntabela.setCaption("Tabela");
  lntabela.setBounds(330, 58, 60, 13);
  ntabela.setBounds(330, 74, 60, 21);
  ntabela.setStyle(forms::ComboStyle::DropDownList);
  // The items are the texts priceColumn maps to VALOR1 to VALOR6; the first one is selected, so
  // the list starts with a table chosen.
  for (const char* t : {"1", "2", "3", "4", "5", "6"}) ntabela.items().add(t);
  ntabela.setItemIndex(0);
  inverte.setCaption("Inverter os campos Razão Social com nome Fantasia na exportação");
  inverte.setBounds(16, 108, 480, 17);
  opimp01.setCaption("Sincronizar as alterações de clientes feitas no palm");
  opimp01.setBounds(16, 130, 480, 17);
  opimp01.setChecked(true);
  expdp.setCaption("Exportar duplicatas pendentes");
  expdp.setBounds(16, 152, 480, 17);
  expdp.setChecked(true);
  expcodor.setCaption("Usar código original dos produtos no palm");
  expcodor.setBounds(16, 174, 480, 17);
  btex.setCaption("Exportar");
  btex.setBounds(640, 48, 130, 40);
  btim.setCaption("Importar");
  btim.setBounds(640, 104, 130, 40);
  btsai.setCaption("Sair");
  btsai.setBounds(640, 216, 130, 40);
  Label1.setBounds(16, 320, 600, 13);
  Label1.setVisible(false);
  pro1.setBounds(16, 336, 760, 17);
  pro1.setVisible(false);
}

// Reduces the opening to two flags, palm and importing, and derives the rest from them.
// PalmExportar gives palm true and importing false: btex, the seller and the price table show,
// inverte is enabled and the mode is "p". AppImportar shows btim alone of these and sets "m".
void prepareOpening(TFormlocacao& w, LocacaoOpening opening) {
  const bool palm = opening == LocacaoOpening::PalmImportar || opening == LocacaoOpening::PalmExportar;
  const bool importing = opening == LocacaoOpening::PalmImportar || opening == LocacaoOpening::AppImportar;
  w.btim.setVisible(importing);
  w.btex.setVisible(!importing);
  const bool tabela = opening == LocacaoOpening::PalmExportar;
  w.lntabela.setVisible(tabela);
  w.ntabela.setVisible(tabela);
  w.dbnvende.setVisible(!importing);
  w.ldbnvende.setVisible(!importing);
  // Keeps a gap of 16 under the visible button: btim ends at 104 + 40 = 144, btex at 48 + 40 = 88.
  w.btsai.setTop(importing ? 160 : 104);
  w.inverte.setEnabled(tabela);
  // The application openings leave the enabled state of opimp01 as it was.
  if (palm) w.opimp01.setEnabled(importing);
  w.sales.vmodolocacao = palm ? "p" : "m";
}

}  // namespace lumenar::sales
