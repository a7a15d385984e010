// "Ajustes Cx" of the "Caixa" page: the occurrences of the period of every
// type, one line per occurrence, by type: the comanda items included ("Cxi")
// and deleted ("Cxe") among the staff's, clients' and suppliers' notes.
#include "core/data/conexao.h"
#include "core/state.h"
#include "finance/cash/formcaixa.h"
#include "finance/cash_reports/cash_reports.h"
#include "platform/report/data.h"
#include "platform/report/preview/preview.h"

namespace lumenar::finance {

void TFormcaixa::btnajustesClick() {
  const Date ini = vperic.date(), fim = vperfc.date();
  ajuste.close();
  ajuste.setSql(
      "select vendedor.nome nvende,ocorrencias.* from ocorrencias,vendedor where ocorrencias.colaborador = "
      "vendedor.cod and ocorrencias.data>=:vdti and ocorrencias.data<=:vdtf order by "
      "ocorrencias.tipo,ocorrencias.nome,ocorrencias.data");
  ajuste.setParam("vdti", ini);
  ajuste.setParam("vdtf", fim);
  ajuste.open();

  report::DbData rows(qajuste);
  report::Report r = ajustesReport(readReportHeading(session.conexao.IB_TVKTAB, session.state.loginCompanyCode),
                                   "Itens Ajustados no Caixa em " + toBr(ini) + " a " + toBr(fim));
  r.band("bdajuste02").height = 0;
  r.band("bdajuste01").height = 0;
  r.setData("qajuste", rows);
  report::preview::preview(session.app, r, true, "Itens Ajustados no caixa");
}

}  // namespace lumenar::finance
