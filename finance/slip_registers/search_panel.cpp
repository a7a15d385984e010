#include "finance/slip_registers/search_panel.h"

#include "core/layout/design_parts.h"
#include "core/session.h"
#include "finance/slip_registers/register_common.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"

namespace lumenar::finance {

RegisterSearchPanel::RegisterSearchPanel(forms::Control& p, db::Transaction& tr, const char* portfolioOrder)
    : bancos(tr, "bancos"),
      carteiras(tr, "carteiras"),
      lEdit9(p, "lEdit9"),
      Edit9(p, "Edit9"),
      pesq(p, "pesq"),
      lEdit1(p, "lEdit1"),
      Edit1(p, "Edit1"),
      gpperiodo(p, "gpperiodo"),
      op1(gpperiodo, "op1"),
      op2(gpperiodo, "op2"),
      op3(gpperiodo, "op3"),
      PeriodoI(gpperiodo, "PeriodoI"),
      PeriodoF(gpperiodo, "PeriodoF"),
      gpsituacao(p, "gpsituacao"),
      op4(gpsituacao, "op4"),
      op5(gpsituacao, "op5"),
      op6(gpsituacao, "op6"),
      gpfiltro(p, "gpfiltro"),
      lbanco(gpfiltro, "lbanco"),
      dbbanco(gpfiltro, "dbbanco"),
      lcarteira(gpfiltro, "lcarteira"),
      dbcarteira(gpfiltro, "dbcarteira"),
      ldtbx(p, "ldtbx"),
      dtbx(p, "dtbx") {
  bancos.setSql("select  * from banco order by nome");
  carteiras.setSql(std::string("select * from carteira order by ") + portfolioOrder);
}

void RegisterSearchPanel::design(const char* numberCaption, db::DataSource& codes) {
  using namespace core::design;
  labelled(lEdit9, Edit9, 568, 2, 214, "Nome");
  pesq.setCaption("Pesquisar em qualquer parte do nome");
  pesq.setBounds(568, 40, 214, 17);
  labelled(lEdit1, Edit1, 568, 58, 120, numberCaption);
  gpperiodo.setCaption("Período");
  gpperiodo.setBounds(568, 100, 214, 64);
  const std::tuple<forms::RadioButton*, const char*, int, int> periods[] = {
      {&op1, "Cadastro", 4, 70}, {&op2, "Vencimento", 74, 80}, {&op3, "Baixa", 156, 54}};
  for (const auto& [r, caption, x, w] : periods) {
    r->setCaption(caption);
    r->setBounds(x, 14, w, 17);
  }
  op2.setChecked(true);
  PeriodoI.setBounds(4, 36, 100, kEdit);
  PeriodoF.setBounds(110, 36, 100, kEdit);
  gpsituacao.setCaption("Situação");
  gpsituacao.setBounds(568, 166, 214, 36);
  const std::tuple<forms::RadioButton*, const char*, int, int> situations[] = {
      {&op4, "Pendentes", 4, 78}, {&op5, "Quitados", 84, 70}, {&op6, "Geral", 156, 54}};
  for (const auto& [r, caption, x, w] : situations) {
    r->setCaption(caption);
    r->setBounds(x, 14, w, 17);
  }
  op4.setChecked(true);
  gpfiltro.setCaption("Filtro SQL");
  gpfiltro.setBounds(568, 204, 214, 86);
  labelled(lbanco, dbbanco, 4, 14, 204, "Banco");
  lookup(dbbanco, &codes, "BANCO", dbancos, "CODIGO", "NOME");
  labelled(lcarteira, dbcarteira, 4, 50, 204, "Carteira");
  lookup(dbcarteira, &codes, "CARTEIRA", dcarteiras, "CODIGO", "NOME");
  labelled(ldtbx, dtbx, 568, 292, 100, "Data para Baixa");
}

void RegisterSearchPanel::reopenLists() {
  bancos.reopen();
  carteiras.reopen();
}

RegisterFilter RegisterSearchPanel::filter(core::Session& session) const {
  RegisterFilter f;
  f.name = Edit9.text();
  f.anywhere = pesq.checked();
  f.period = op1.checked() ? RegisterPeriod::Cadastro : op2.checked() ? RegisterPeriod::Vencimento : RegisterPeriod::Baixa;
  f.from = PeriodoI.date();
  f.to = PeriodoF.date();
  f.situation = op4.checked()   ? RegisterSituation::Pendentes
                : op5.checked() ? RegisterSituation::Quitados
                                : RegisterSituation::Geral;
  f.banco = chosenCode(session, "BANCO");
  f.carteira = chosenCode(session, "CARTEIRA");
  return f;
}

bool RegisterSearchPanel::typedNumber(core::Session& session, db::Query& list,
                                      std::optional<std::int64_t>& number) const {
  const std::string typed = Edit1.text();
  number.reset();
  if (typed.find_first_not_of(' ') == std::string::npos) return true;
  number = registerNumber(typed);
  if (number) return true;
  list.close();
  session.app.dialogs().message("'" + typed + "' não é um número válido");
  return false;
}

}  // namespace lumenar::finance
