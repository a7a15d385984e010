// The small registrations' designed look: the list page from the member's
// row (columns, order choices, type radio, "Aplicar") and its record page
// from the row's fields.
#include "core/data/conexao.h"
#include "core/layout/field_grid.h"
#include "core/motivo/code_table_call.h"
#include "core/registers/registro.h"
#include "core/registers/search_box.h"
#include "platform/forms/db_combo_box.h"

namespace lumenar::core {

void TFormregistro::design() {
  setCaption(traits.caption);
  setBounds(18, 190, 800, 415);
  paginas.setAlign(forms::Align::Client);
  tscontroles.setCaption(traits.listPage);
  tsregistro.setCaption(traits.recordPage);

  gridlista.setBounds(4, 4, 560, 318);
  gridlista.setRowSelect(true);
  gridlista.setDataSource(&(session.conexao.*traits.source));
  gridlista.addColumn("CODIGO", "Código", 60);
  gridlista.addColumn("NOME", "Nome", traits.contactColumns ? 200 : 360);
  if (traits.contactColumns) {
    gridlista.addColumn("FONE", "Telefone", 110);
    gridlista.addColumn("EMAIL", "E-Mail", 160);
  }

  designSearchBox(gppesquisa, editpesquisa, btconsultar, gpfiltro, listaordem);
  listaordem.setStyle(forms::ComboStyle::DropDownList);
  for (const OrderChoice& o : traits.orders) listaordem.items().add(o.caption);
  listaordem.setItemIndex(0);

  tipo.setCaption("Tipo");
  tipo.items().assign({"Despesas", "Receitas", "Geral"});
  tipo.setItemIndex(2);
  tipo.setBounds(570, 128, 218, 70);
  tipo.setVisible(traits.typeFilter != TypeFilter::None);

  const std::pair<forms::Button*, const char*> buttons[] = {{&btnovo, "Novo"},          {&bteditar, "Editar"},
                                                            {&btconsulta, "Consultar"}, {&btexcluir, "Excluir"},
                                                            {&btaplicar, "Aplicar"},    {&btsair, "Sair"}};
  btaplicar.setVisible(traits.apply != Apply::None);
  int left = 4;
  for (const auto& [button, caption] : buttons) {
    button->setCaption(caption);
    button->setBounds(left, 330, 88, 26);
    if (button != &btaplicar || traits.apply != Apply::None) left += 92;
  }
  if (traits.apply == Apply::Group)
    btaplicar.setHint("Define esse grupo em todos os itens que estão na tela dos produtos");
  if (traits.apply == Apply::Subgroup)
    btaplicar.setHint("Define esse sub-grupo em todos os itens que estão na tela dos produtos");
  if (traits.kind == RegisterKind::Transportadora)
    gridlista.setHint("Duplo click define a transportadora da nota fiscal aberta nos documentos");
}

void TFormregistro::designRecord() {
  Tconexao& dm = session.conexao;
  db::DataSource& s = dm.*traits.source;
  FieldGrid g(tsregistro, s, 5, 150);
  for (const RegisterField& f : traits.fields) {
    switch (f.kind) {
      case FieldKind::Edit:
        g.edit(f.caption, f.column, f.span);
        break;
      case FieldKind::ReadOnly:
        g.edit(f.caption, f.column, f.span).setReadOnly(true);
        break;
      case FieldKind::AccountingCode: {
        auto& box = tsregistro.add<forms::DBEdit>("dbCODCONTABIL");
        box.setDataSource(&s);
        box.setDataField(f.column);
        box.setReadOnly(true);
        g.place(f.caption, box, f.span);
        break;
      }
      case FieldKind::Type: {
        auto& box = tsregistro.add<forms::DBComboBox>("db" + std::string(f.column));
        box.setStyle(forms::ComboStyle::DropDownList);
        box.items().assign({"Despesas", "Receitas"});
        box.setStoreFirstChar(true);
        box.setDataSource(&s);
        box.setDataField(f.column);
        g.place(f.caption, box, f.span);
        break;
      }
      case FieldKind::Grupocta:
        g.lookup(f.caption, f.column, dm.ds_grupocta, "CODIGO", "NOME", f.span);
        g.lastCaption()->setFontColor(forms::clBlue);
        g.lastCaption()->OnClick = [this] {
          openLinked(session.windows.gpocta, session.conexao.grupocta, "select * from grupocta order by grupocta.nome");
        };
        break;
      case FieldKind::Ctagpo:
        g.lookup(f.caption, f.column, dm.ds_ctagrupo, "CODIGO", "NOME", f.span);
        g.lastCaption()->setFontColor(forms::clBlue);
        g.lastCaption()->OnClick = [this] {
          openLinked(session.windows.ctagpo, session.conexao.ctagrupo, "select * from contagpo order by contagpo.nome");
        };
        break;
      case FieldKind::City:
      case FieldKind::State: {
        const bool city = f.kind == FieldKind::City;
        db::DataSource* list = city ? session.clients.qcidades : session.clients.qestado;
        if (list)
          g.lookup(f.caption, f.column, *list, "NOME", "NOME", f.span);
        else
          g.edit(f.caption, f.column, f.span);
        g.lastCaption()->setFontColor(forms::clBlue);
        g.lastCaption()->OnClick = [this, city] {
          if (!session.Formmotivo) return;
          showCodeTable(session, city ? "Cadastros de Cidades" : "Cadastros de Estados", city ? "Cid" : "Est",
                        city ? CodeTableExtra::ShortNames : CodeTableExtra::None);
          if (db::Query* q = city ? session.clients.cidades : session.clients.dUF) q->reopen();
        };
        break;
      }
    }
  }
  g.newRow();
  btok.setCaption(traits.kind == RegisterKind::Transportadora ? "Salvar" : "OK");
  if (traits.kind == RegisterKind::Transportadora) btok.setHint("Salvar");
  g.place({}, btok);
}

}  // namespace lumenar::core
