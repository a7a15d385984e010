// The designed look of the registration pages "Dados Cliente",
// "Administrativo" and "Referencias" and of the page "Foto": every column of
// the client on the data module's dataset.
#include "core/data/conexao.h"
#include "platform/forms/db_combo_box.h"
#include "registrations/clients/cliente_layout.h"
#include "registrations/clients/formcliente.h"

namespace lumenar::registrations {
namespace {

using namespace layout;

// Where the eight parts of an address stand in its group.
struct AddressLayout {
  struct Place {
    int left, top, width;
  };
  Place logra, endereco, numero, bairro, cep, cidade, estado, ibge;
};
// For groups 804 wide. In the second row the state ends at 214 + 56 = 270 and the IBGE code starts
// at 432; the stretch between them takes the country box that designDataPage puts at 276.
constexpr AddressLayout kWide{{8, 16, 56},   {70, 16, 290}, {366, 16, 50}, {422, 16, 150},
                              {578, 16, 80}, {8, 54, 200},  {214, 54, 56}, {432, 54, 70}};
// For the delivery group, 460 wide: the district is cut to 86 so that the first row ends at 366 +
// 86 = 452, and the second row leaves no gap for a country.
constexpr AddressLayout kNarrow{{8, 16, 50}, {64, 16, 240}, {310, 16, 50}, {366, 16, 86},
                                {8, 54, 80}, {94, 54, 180}, {280, 54, 50}, {336, 54, 70}};

// The members of an address group that the window's code uses.
struct AddressControls {
  forms::DBEdit* cep;              // null: made here
  forms::DBLookupComboBox* state;  // null: made here
  forms::Label& cepCaption;
  forms::Label& cityCaption;
  forms::DBLookupComboBox& city;
  forms::Label& stateCaption;
  forms::Label& ibgeCaption;
};

// Builds one address group, with the suffix picking the columns: "COB" leads to ENDERECOCOB and
// CIDADECOB, an empty suffix to ENDERECO and CIDADE. The IBGE column is passed whole because its
// name does not follow that pattern. Controls the window already has are placed and bound; the
// others are created inside the group.
void address(forms::GroupBox& group, const char* caption, const std::string& suffix, const char* ibgeColumn,
             const AddressLayout& at, const AddressControls& c, db::DataSource& client, db::DataSource& streetTypes,
             db::DataSource& cities, db::DataSource& states) {
  group.setCaption(caption);
  lookup(group, client, "LOGRA" + suffix, streetTypes, "NOME", at.logra.left, at.logra.top, at.logra.width, "Logr.");
  edit(group, client, "ENDERECO" + suffix, at.endereco.left, at.endereco.top, at.endereco.width, "Endereço");
  edit(group, client, "NUMERO" + suffix, at.numero.left, at.numero.top, at.numero.width, "Número");
  edit(group, client, "BAIRRO" + suffix, at.bairro.left, at.bairro.top, at.bairro.width, "Bairro");
  // Lower-case ending for the names of the controls created here. A suffix other than the two
  // tested gives an empty ending, so a further kind of address needs its own case or its boxes
  // would be named like the main address's.
  const std::string lower = suffix == "COB" ? "cob" : suffix == "ENT" ? "ent" : "";
  forms::DBEdit& cep = c.cep ? *c.cep : group.add<forms::DBEdit>("dbcep" + lower);
  bind(cep, client, "CEP" + suffix);
  labelled(c.cepCaption, cep, at.cep.left, at.cep.top, at.cep.width, "Cep");
  labelled(c.cityCaption, c.city, at.cidade.left, at.cidade.top, at.cidade.width, "Cidade");
  // Key and shown column are both NOME: the client's row holds the name of the city, not a code,
  // so renaming a city in the list leaves the client with the old name.
  c.city.bind(&client, "CIDADE" + suffix, &cities, "NOME", "NOME");
  forms::DBLookupComboBox& state = c.state ? *c.state : group.add<forms::DBLookupComboBox>("dbestado" + lower);
  labelled(c.stateCaption, state, at.estado.left, at.estado.top, at.estado.width, "Estado");
  state.bind(&client, "ESTADO" + suffix, &states, "NOME", "NOME");
  auto& ibge = group.add<forms::DBEdit>(std::string("db") + ibgeColumn);
  labelled(c.ibgeCaption, ibge, at.ibge.left, at.ibge.top, at.ibge.width, "Cód. IBGE");
  bind(ibge, client, ibgeColumn);
}

void editButton(forms::Button& button) {
  button.setCaption("Editar");
  button.setBounds(8, 372, 90, kButtonHeight);
}

}  // namespace

// Boxes the window's code knows as members, such as dbnome, are placed with labelled and tied with
// bind; the rest are made on the spot by edit. They share ds_cliente with the two following pages,
// so the pages edit one client record together.
void TFormcliente::designDataPage() {
  tsdados.setCaption("Dados Cliente");
  tab01.setBounds(0, 0, 812, 368);
  editButton(edcli01);
  db::DataSource& s = session.conexao.ds_cliente;
  labelled(lbcodigo, dbcodigo, 8, 4, 70, "Código");
  bind(dbcodigo, s, "CODIGO");
  labelled(lbnome, dbnome, 84, 4, 290, "Nome / Razão Social");
  bind(dbnome, s, "NOME");
  edit(tab01, s, "FANTASIA", 380, 4, 220, "Nome Fantasia");
  labelled(lbcnpj, lcnpj, 606, 4, 150, "CNPJ / CPF");
  bind(lcnpj, s, "CPF");
  labelled(lbie, lie, 8, 42, 140, "Inscrição Estadual / RG");
  bind(lie, s, "RG");
  edit(tab01, s, "UFRG", 154, 42, 30, "UF");
  edit(tab01, s, "IE_SUB", 190, 42, 150, "Inscrição da Sub. Tributária");
  auto& municipal = tab01.add<forms::Label>("linscmun");
  auto& ieMunicipal = tab01.add<forms::DBEdit>("dbiemun");
  labelled(municipal, ieMunicipal, 346, 42, 110, "Insc. Municipal/Suframa");
  bind(ieMunicipal, s, "IE_SUB");
  auto& suframa = tab01.add<forms::DBEdit>("dbisuframa");
  // Has no caption of its own, as the one to its left names both boxes. It starts just past the
  // end of its neighbour, 346 + 110 = 456.
  suframa.setBounds(460, 56, 90, kEditHeight);
  bind(suframa, s, "ISUFRAMA");
  edit(tab01, s, "FONE", 556, 42, 120, "Telefone");
  edit(tab01, s, "CONTATO", 682, 42, 120, "Contato");
  edit(tab01, s, "WEBSITE", 8, 80, 200, "Web Site");
  edit(tab01, s, "EMAIL", 214, 80, 190, "Email Contato");
  edit(tab01, s, "EMAIL2", 410, 80, 190, "Email Financeiro");
  edit(tab01, s, "EMAIL3", 606, 80, 196, "Email XML");

  gpendereco.setBounds(4, 120, 804, 100);
  address(gpendereco, "Endereço Comercial/Residencial", "", "IBGECLIEND", kWide,
          {&dbcep, &dbestado, lcep, lcidade, dbcidade, lestado, libgeend}, s, dlogra, qcidades, qestado);
  // Fills the gap kWide leaves in the second row: 276 + 150 = 426, short of the IBGE box at 432.
  // Like the city, the country is stored by its name.
  labelled(lpais, dbpais, 276, 54, 150, "País");
  dbpais.bind(&s, "PAIS", &dpaises, "NOME", "NOME");
  btmaps.setCaption("Google Maps");
  btmaps.setBounds(510, 66, 100, 23);
  gpcobranca.setBounds(4, 224, 804, 100);
  address(gpcobranca, "Endereço  de Cobrança", "COB", "IBGECLICOB", kWide,
          {nullptr, nullptr, lcepcob, lcidadecob, dbcidadecob, lestadocob, libgecob}, s, dlogra, qcidades, qestado);
}

// The left half, up to 464, takes the plain fields and the delivery address; the right half, from
// 470, takes the inner pages of pgconfigcli, which are built one after another.
void TFormcliente::designAdminPage() {
  tsadm.setCaption("Administrativo");
  tab02.setBounds(0, 0, 812, 368);
  editButton(edcli02);
  db::DataSource& s = session.conexao.ds_cliente;
  labelled(ltabela, dbtabela, 8, 4, 50, "Tabela ");
  bind(dbtabela, s, "TABELA");
  dbtabela.setHint("Tabela = 0 Será definido o último preço do produto já vendido");
  ltabela.setHint(dbtabela.hint());
  labelled(lcredito, dbcredito, 64, 4, 90, "Limite crédito");
  bind(dbcredito, s, "CREDITO");
  edit(tab02, s, "PROTESTO", 160, 4, 60, "Protesto");
  edit(tab02, s, "RISCO", 226, 4, 60, "% Juros");
  edit(tab02, s, "CADASTRO", 292, 4, 80, "Dt Cadastro ");
  edit(tab02, s, "NASCIMENTO", 378, 4, 80, "Inauguraç/Nasc.");
  edit(tab02, s, "MSGBOLETO", 8, 42, 450, "Mensagem para protesto de boletos bancários");
  lookup(tab02, s, "CONDPAGTO", dqcondpg, "CODIGO", 8, 80, 220, "Condição de pagamento", &lcondpagto);
  lookup(tab02, s, "TRANSP", dqtransp, "CODIGO", 234, 80, 224, "Transportadora", &ltransp);
  labelled(lvendedor, dbvendedor, 8, 118, 220, "Vendedor");
  // Stored by COD and shown by NOME, unlike the city and state lookups, where the name itself is
  // stored.
  dbvendedor.bind(&s, "VENDEDOR", &dqachavend, "COD", "NOME");
  lookup(tab02, s, "TIPO", dqtipo, "CODIGO", 234, 118, 224, "Classificação do cliente", &ltipo);
  lookup(tab02, s, "SETOREND", dqsetor, "CODIGO", 8, 156, 146, "Setor endereço", &lsetor);
  lookup(tab02, s, "SETORCOB", dqsetor, "CODIGO", 160, 156, 146, "Setor cobrança");
  lookup(tab02, s, "SETORENT", dqsetor, "CODIGO", 312, 156, 146, "Setor entrega");
  lookup(tab02, s, "ROTAENT", dqrota, "CODIGO", 8, 194, 220, "Rota de entrega", &lrota);
  dbultpreco.setCaption("Usar último preço dos produtos");
  dbultpreco.setBounds(234, 210, 224, 17);
  dbultpreco.setDataSource(&s);
  dbultpreco.setDataField("SETOR");
  // The column gets these words, without the accent, while the flag LIBERADO further down uses S
  // and N. Code that reads either column has to compare with the matching pair.
  dbultpreco.setValueChecked("Sim");
  dbultpreco.setValueUnchecked("Nao");

  gpentrega.setBounds(4, 234, 460, 100);
  address(gpentrega, "Endereço  de Entrega", "ENT", "IBGECLIENT", kNarrow,
          {nullptr, nullptr, lcepent, lcidadeent, dbcidadeent, lestadoent, libgeent}, s, dlogra, qcidades, qestado);

  pgconfigcli.setBounds(470, 4, 338, 360);
  tsconfig.setCaption("Configurações");
  tscobranca.setCaption("Cobrança");
  tsvencimentos.setCaption("Vencimentos");
  tsimpostos.setCaption("Impostos");

  // "Configurações": the flags, "Todos" beside the ones the bulk copy covers.
  // A flag with boxes of its own on its row is no wider than its caption.
  struct Flag {
    const char* field;
    const char* caption;
    int todos;  // the "Todos" button beside it, 0 for none
    int width = 250;
  };
  // Row order matters: two rows get extra boxes placed by number further down, FIXAICMS as row 6
  // and AJUSTEIVA as row 10, counted from 0. Inserting a flag above them shifts the check boxes
  // but not those extras, unless the factors 6 and 10 change as well. The narrowed widths leave
  // room for the extras: 6 + 100 ends before the box at 108, and 6 + 150 before the one at 160.
  const Flag flags[] = {{"INADI", "Bloquear se inadimplente", 3},
                        {"ETIQ", "Emitir etiqueta de cobrança", 0},
                        {"REDUCAO", "Sujeito a redução de ICMS", 2},
                        {"LIBERADO", "Liberar cadastro igual", 0},
                        {"ICMSAPROVEITACLI", "Permite aproveitamento cred.ICMS", 0},
                        {"SOMAIVACTAREC", "Somar valor do IVA no contas a receber", 0},
                        {"FIXAICMS", "Fixar ICMS em", 0, 100},
                        {"CALCIVA", "Calcular I.V.A. na N.F.", 1},
                        {"DESTIVA", "Destacar ICMS Desoneração", 0},
                        {"SOMAIVA", "Consumidor final", 0},
                        {"AJUSTEIVA", "Calcular ajuste de IVA", 0, 150}};
  int top = 6;
  for (const Flag& f : flags) {
    // The view makes this a comparison of text; == on two char pointers would compare addresses.
    // LIBERADO is singled out because its check box, dbliberado, is a member of the window and
    // must be placed, not created a second time.
    if (std::string_view(f.field) == "LIBERADO") {
      dbliberado.setCaption(f.caption);
      dbliberado.setBounds(6, top, 250, 17);
      dbliberado.setDataSource(&s);
      dbliberado.setDataField("LIBERADO");
      dbliberado.setValueChecked("S");
      dbliberado.setValueUnchecked("N");
    } else {
      check(tsconfig, s, f.field, 6, top, f.width, f.caption);
    }
    // The number goes into the button's name, btodos1 to btodos3, and need not follow the row
    // order. At 262 the button clears the widest flags, which end at 6 + 250 = 256.
    if (f.todos) {
      auto& todos = tsconfig.add<forms::Button>("btodos" + std::to_string(f.todos));
      todos.setCaption("Todos");
      todos.setBounds(262, top - 3, 60, 22);
    }
    top += 22;
  }
  auto& rate = tsconfig.add<forms::DBEdit>("dbfixaicmsvl");
  rate.setBounds(108, 6 + 6 * 22 - 2, 40, kEditHeight);
  bind(rate, s, "FIXAICMSVL");
  auto& percent = tsconfig.add<forms::Label>("lfixaicmsvl");
  percent.setCaption("%");
  percent.setBounds(152, 6 + 6 * 22 + 1, 14, kCaptionHeight);
  check(tsconfig, s, "FIXAICMS0", 200, 6 + 6 * 22, 56, "Geral");
  auto& position = tsconfig.add<forms::DBEdit>("dbposiva");
  // Row 10, the AJUSTEIVA flag: 6 + 10 * 22 = 226, raised by 2. The three controls stand side by
  // side, ending at 156, 184 and 240.
  position.setBounds(160, 6 + 10 * 22 - 2, 24, kEditHeight);
  position.setMaxLength(1);
  bind(position, s, "POSIVA");
  auto& calculation = tsconfig.add<forms::DBComboBox>("dbtipocalciva");
  calculation.setBounds(190, 6 + 10 * 22 - 2, 50, kEditHeight);
  calculation.setStyle(forms::ComboStyle::DropDownList);
  calculation.items().assign({"1", "2", "3", "4", "5", "6", "7", "8", "9"});
  calculation.setDataSource(&s);
  calculation.setDataField("TIPOCALCIVA");
  auto& itemCode = tsconfig.add<forms::Label>("lusacodoriginal");
  auto& itemCodeBox = tsconfig.add<forms::DBComboBox>("dbusacodoriginal");
  // After the loop top is 6 + 11 * 22 = 248, so this row moves down by itself when a flag is
  // added.
  labelled(itemCode, itemCodeBox, 6, top, 250, "Código do item na NFe");
  itemCodeBox.setStyle(forms::ComboStyle::DropDownList);
  // The column keeps just the leading character, 2 for "2-Original". The words after the dash can
  // be reworded; the digit is the stored value, and changing it would change the meaning of
  // clients already saved.
  itemCodeBox.setStoreFirstChar(true);
  itemCodeBox.items().assign({"1-Interno", "2-Original", "3-Ref. do Fornecedor", "4-Cod.Fornecedor"});
  itemCodeBox.setDataSource(&s);
  itemCodeBox.setDataField("USACODORIGINAL");
  auto& todos4 = tsconfig.add<forms::Button>("btodos4");
  todos4.setCaption("Todos");
  todos4.setHint("Aplica em todos os clientes a opção acina");
  todos4.setBounds(262, top + 12, 60, 22);

  // "Cobrança".
  const auto radio = [&](forms::Control& parent, const char* name, const char* field, const char* caption,
                         std::vector<std::string> items, std::vector<std::string> values, int left, int top, int width,
                         int height) {
    // Items and values pair up by position, so both lists need the same length and order: in
    // BLOQUEIO the third item, "Negativo", stores N, a letter designSearchPage tests for its
    // colours. In DIASEM the days run from 1 for Sunday to 7 for Saturday, and the last item
    // stores 0.
    auto& group = parent.add<forms::DBRadioGroup>(name);
    group.setCaption(caption);
    group.setBounds(left, top, width, height);
    group.items().assign(std::move(items));
    group.values().assign(std::move(values));
    group.setDataSource(&s);
    group.setDataField(field);
  };
  radio(tscobranca, "dbtipocobra", "TIPOCOBRA", "Cobrança",
        {"Empresa", "Bancária", "Cobrador", "Doc. Fiscal", "Reg. Banco"}, {"E", "B", "C", "D", "R"}, 6, 6, 150, 120);
  radio(tscobranca, "dbbloqueio", "BLOQUEIO", "Bloqueios", {"Ativo", "Restrição", "Negativo", "Inativo"},
        {"A", "R", "N", "I"}, 166, 6, 150, 100);

  // "Vencimentos".
  radio(tsvencimentos, "dbdiasem", "DIASEM", "Vencto", {"Dom", "Seg", "Ter", "Qua", "Qui", "Sex", "Sab", "Indif."},
        {"1", "2", "3", "4", "5", "6", "7", "0"}, 6, 6, 120, 180);
  auto& dayCaption = tsvencimentos.add<forms::Label>("ldiames");
  auto& day = tsvencimentos.add<forms::DBComboBox>("dbdiames");
  labelled(dayCaption, day, 136, 6, 160, "Dia fixo do vencimento");
  day.setStyle(forms::ComboStyle::DropDownList);
  // Two digits each, so 7 is listed as 07, and the list runs from 00 to 31. An entry's index
  // equals its day number.
  for (int d = 0; d <= 31; ++d) day.items().add((d < 10 ? "0" : "") + std::to_string(d));
  day.setDataSource(&s);
  day.setDataField("DIAMES");
  radio(tsvencimentos, "dbvdiavencto", "VDIAVENCTO", "Config. do vencto",
        {"Vencto mais próximo (Ex.:Vda 10/4 vencto dia 15/4)", "Vencto Próx.mês (Ex.:Vda 10/4 vencto dia 15/5)"},
        {"P", "L"}, 6, 196, 320, 70);

  // "Impostos": the overrides in pairs "De" / "Para".
  auto& from = tsimpostos.add<forms::Label>("lde");
  from.setCaption("De / Para");
  from.setBounds(6, 4, 100, kCaptionHeight);
  for (int i = 1; i <= 4; ++i) {
    // Made text first: adding the number itself to the char pointer prefix would move the pointer
    // instead of appending a digit.
    const std::string n = std::to_string(i);
    // Rows at 20, 44, 68 and 92. For i = 3 the boxes stand at 68 and are bound to TRIBDE3,
    // TRIBPA3, CFOPDE3 and CFOPPA3.
    const int y = 20 + (i - 1) * 24;
    const std::pair<const char*, int> pairs[] = {{"TRIBDE", 6}, {"TRIBPA", 40}, {"CFOPDE", 100}, {"CFOPPA", 156}};
    for (const auto& [prefix, left] : pairs) {
      auto& e = tsimpostos.add<forms::DBEdit>("db" + std::string(prefix) + n);
      e.setBounds(left, y, prefix[0] == 'T' ? 30 : 50, kEditHeight);
      bind(e, s, prefix + n);
    }
  }
  edit(tsimpostos, s, "REDUZ", 6, 120, 250, "% de Redução de ICMS permitidas");
  auto& todos5 = tsimpostos.add<forms::Button>("btodos5");
  todos5.setCaption("Todos");
  todos5.setHint("Define essas reduções em todos os clientes");
  todos5.setBounds(262, 133, 60, 22);
  auto& csosnFrom = tsimpostos.add<forms::DBEdit>("dbcsosnde");
  labelled(lcsosn, csosnFrom, 6, 160, 40, "CSOSN");
  bind(csosnFrom, s, "CSOSNDE");
  auto& csosnTo = tsimpostos.add<forms::DBEdit>("dbcsosnpa");
  csosnTo.setBounds(50, 174, 40, kEditHeight);
  bind(csosnTo, s, "CSOSNPA");
  check(tsimpostos, s, "ALTERAST", 100, 176, 80, "Alterar");
  edit(tsimpostos, s, "IPIDEPA1D", 6, 200, 40, "IPI");
  check(tsimpostos, s, "IPIICMS", 60, 216, 80, "IPI ICMS");
  check(tsimpostos, s, "IPIICMSST", 146, 216, 90, "IPI ICMS ST");
  check(tsimpostos, s, "IPIICMSSTCRED", 6, 240, 120, "Crédito IPI");
}

void TFormcliente::designReferencesPage() {
  tsref.setCaption("Referencias");
  tab03.setBounds(0, 0, 812, 368);
  editButton(edcli03);
  db::DataSource& s = session.conexao.ds_cliente;
  const std::tuple<const char*, const char*, const char*> references[] = {{"REFCOM", "FONECOM", "Referência comercial"},
                                                                          {"REFBCO", "FONEBCO", "Referência bancária"},
                                                                          {"REFPES", "FONEPES", "Referência pessoal"}};
  // Runs through the whole page: the rows below the references and the height of the notes follow
  // from it, so another reference pushes the rest down and shortens the notes.
  int top = 4;
  for (const auto& [reference, phone, caption] : references) {
    edit(tab03, s, reference, 8, top, 360, caption);
    edit(tab03, s, phone, 374, top, 120, "Telefone");
    top += kRow;
  }
  edit(tab03, s, "CODANT", 8, top, 100, "Código adicional");
  edit(tab03, s, "DTRESTRICAO", 120, top, 90, "Data da restrição");
  btlimparest.setBounds(212, top + 13, 22, 23);
  edit(tab03, s, "DTINATIVO", 250, top, 90, "Data Inativo");
  btlimpainat.setBounds(342, top + 13, 22, 23);
  for (forms::Button* b : {&btlimparest, &btlimpainat}) b->setCaption("L");
  top += kRow + 4;
  const std::pair<const char*, const char*> notes[] = {{"OBS", "Observações para o pedido de venda"},
                                                       {"OBS2", "Observações do cadastro do cliente"},
                                                       {"OBS3", "Observações para palmtop"}};
  int left = 8;
  for (const auto& [field, caption] : notes) {
    auto& label = tab03.add<forms::Label>(std::string("l") + field);
    auto& memo = tab03.add<forms::DBMemo>(std::string("db") + field);
    labelled(label, memo, left, top, 260, caption);
    // Comes after labelled, which places the box; the note then fills what is left of tab03. The
    // tab's height of 368 is repeated here and has to follow a change made above.
    memo.setHeight(368 - top - kCaptionHeight - 8);
    memo.setDataSource(&s);
    memo.setDataField(field);
    left += 266;
  }
}

// The picture starts hidden, so whatever loads a photo has to show it too. Proportional and
// stretch together fit the photo to the box and keep its shape.
void TFormcliente::designPhotoPage() {
  tsfoto.setCaption("Foto");
  figuraclie.setBounds(8, 8, 480, 340);
  figuraclie.setProportional(true);
  figuraclie.setStretch(true);
  figuraclie.setVisible(false);
  labelled(limagemclie, imagemclie, 500, 8, 300, "Arquivo da foto");
  bind(imagemclie, session.conexao.ds_cliente, "PASTAIMAGEM");
  imagemclie.setReadOnly(true);
  BitBtn34.setCaption("Foto");
  BitBtn34.setBounds(500, 48, 90, kButtonHeight);
}

}  // namespace lumenar::registrations
