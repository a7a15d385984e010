// The designed look of the page "Alterar Preços" as far as the cost routine
// and the price restore use it: how prices follow a new cost, the list's
// filters, the backup to restore from, the progress and the blocked product.
#include "registrations/products/formproduto.h"

namespace lumenar::registrations {

void TFormproduto::designPricesPage() {
  gbcampos.setCaption("Campos");
  gbcampos.setBounds(4, 4, 300, 72);
  op1.setCaption("Preço de tabela");
  op1.setBounds(8, 20, 140, 17);
  op1.setChecked(true);
  op11.setCaption("Preço de venda");
  op11.setBounds(8, 44, 140, 17);
  op11Cop.setCaption("Cópia");
  op11Cop.setBounds(156, 44, 80, 17);

  gbfiltroprecos.setCaption("Filtros");
  gbfiltroprecos.setBounds(540, 4, 272, 184);
  const std::tuple<forms::DBLookupComboBox*, db::DataSource*, const char*> filters[] = {
      {&vdbfornece, &dfornece, "Fornecedor"},
      {&vdbgrupo, &dqngrupo, "Grupo"},
      {&vdbsubgrupo, &dsubpro, "Sub-grupo"},
      {&vdbcontrole, &dncontrole, "Controle"},
      {&vdbmarca, &dnmarca, "Marca"}};
  int top = 18;
  for (const auto& [box, list, caption] : filters) {
    auto& label = gbfiltroprecos.add<forms::Label>("l" + box->name());
    label.setCaption(caption);
    label.setBounds(8, top + 3, 70, 14);
    box->setBounds(80, top, 184, 21);
    box->setListSource(list);
    box->setKeyField("CODIGO");
    box->setListField("NOME");
    box->setKeyValue(kNoKey);
    top += 26;
  }
  BitBtn15.setCaption("Filtro");
  BitBtn15.setHint("Cancela o filtro escolhido");
  BitBtn15.setBounds(184, top + 2, 80, 24);

  gbrestaura.setCaption("Restaurar preços do backup");
  gbrestaura.setBounds(4, 250, 530, 58);
  ledbk.setCaption("Backup");
  ledbk.setBounds(8, 24, 48, 14);
  edbk.setBounds(58, 20, 330, 21);
  BitBtn16.setCaption("...");
  BitBtn16.setHint("Localizar arquivo de backup");
  BitBtn16.setBounds(392, 19, 30, 23);
  BitBtn13.setCaption("Restaurar");
  BitBtn13.setHint("Restaura preços");
  BitBtn13.setBounds(430, 18, 92, 26);

  prog1.setBounds(4, 316, 530, 16);
  regbloq.setCaption("Prod");
  regbloq.setBounds(540, 316, 272, 16);
  regbloq.setFontColor(forms::clRed);
  regbloq.setFontBold(true);
}

}  // namespace lumenar::registrations
