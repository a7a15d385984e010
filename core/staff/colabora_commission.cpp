// The commission prints and update, the staff listing and the mailbox reset.
#include "core/data/conexao.h"
#include "core/funcoes/funcoes.h"
#include "core/security/password.h"
#include "core/staff/colabora.h"
#include "core/staff/print_requests.h"
#include "platform/db/dataset.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"

namespace lumenar::core {
namespace {

// Serves the staff window's buttons for commissions, the staff listing and the internal mailbox.
// Reports are prepared as request objects holding SQL and a title, plus parameters for the
// commission report, and handed to callWindow; changes to data go straight to the database through
// exec. The commission report takes two clicks, the first revealing the password field and the
// second checking what was typed, after which commissionSql picks the date column from the chosen
// period mode. Apart from the staff listing, the actions work on the collaborator given by
// staffCode().
std::string commissionSql(bool bySaleDate) {
  return std::string(
             "SELECT contarec.*,clientes.nome nocli,clientes.fantasia nfan,vendedor.nome novend,vendedor.comissao "
             "comvd,condpagto.nome npagto,condpagto.parcelas npar,carteira.nome ncart,carteira.pgcomissao,"
             "carteira.opcao2 FROM contarec,clientes,vendedor,condpagto,carteira WHERE "
             "contarec.vendedor=vendedor.cod and contarec.codcli=clientes.codigo and "
             "contarec.condpagto=condpagto.codigo and condpagto.receita=:vrecpg and (contarec.quitacomissao is "
             "null or contarec.quitacomissao='P') and contarec.vendedor=:vvend ") +
         (bySaleDate ? "and contarec.emissao>=:vini and contarec.emissao<=:vfim"
                     : "and contarec.baixa>=:vini and contarec.baixa<=:vfim") +
         "  and contarec.emissao>=:vdtvda and contarec.cartbanco=carteira.codigo order by "
         "contarec.baixa,contarec.pedido,clientes.nome";
}

// The suppliers listing reads supplier columns; each is fed from the
// collaborator's own column where one exists (the role's name as the kind).
constexpr const char* kStaffListing =
    "select vendedor.cod COD, vendedor.nome NOME, cancelamotivo.nome NTIPO, vendedor.endereco ENDERECO, "
    "vendedor.cidade CIDADE, cast('' as varchar(3)) LOGRA, cast('' as varchar(5)) NUMERO, "
    "vendedor.bairro BAIRRO, vendedor.telefone FONE, vendedor.comissao VCOMPRAS, vendedor.estado ESTADO, "
    "vendedor.cep CEP, vendedor.cpf CNPJ, vendedor.rg IE, vendedor.contato EMAIL from vendedor "
    "left join cancelamotivo on cancelamotivo.codigo=vendedor.tipo and cancelamotivo.tipo='Tvd' "
    "order by vendedor.cod";

}  // namespace

// Restores the state that btcomissaoClick treats as a first click, so the next report asks for the
// password again.
void TFormcolabora::hideCommissionPassword() {
  edsenha.clear();
  edsenha.setVisible(false);
  lsenha.setVisible(false);
}

// The password asked is that of the user at the keyboard, who is the one
// allowed (flag O042) to see commissions, whoever's report is printed.
void TFormcolabora::btcomissaoClick() {
  if (!windowAvailable(session, static_cast<bool>(session.reports.commissionBySettlement))) return;
  if (!edsenha.visible() || edsenha.text().empty()) {
    lsenha.setVisible(true);
    edsenha.setVisible(true);
    edsenha.setFocus();
    return;
  }
  // Copied before hideCommissionPassword clears the field. Hiding comes ahead of the check, so a
  // wrong password also sends the user back to the first click.
  const std::string typed = edsenha.text();
  hideCommissionPassword();
  forms::Dialogs& dialogs = session.app.dialogs();
  db::Query& user = session.frmfuncoes->fusuario;
  // A closed user query counts as a failed check, and the short circuit keeps its fields from
  // being read.
  if (!user.active() || !security::verifyPassword(typed, user.fieldByName("SENHA").asString())) {
    dialogs.message("Senha não confere com a do usuário ativo (" +
                    (user.active() ? user.fieldByName("NOME").asString() : std::string()) + ")");
    return;
  }
  // This cutoff applies to the sale date in both modes, on top of the period. By receipt from
  // 01/06 to 30/06 with sales from 10/05, a title sold on 02/05 and received on 15/06 is left out.
  const Date salesFrom = db::toDate(dialogs.inputBox("Início das vendas", "Data", "01/05/2007"));
  // Index 0 is "Venda" in the list filled by designCollaboratorsPage; reordering that list would
  // swap the two reports.
  const bool bySaleDate = opperiodo.itemIndex() == 0;
  CommissionReportRequest request;
  request.sql = commissionSql(bySaleDate);
  // These names must match the placeholders in commissionSql, whose two variants use the same
  // five.
  request.params = {{"vrecpg", std::string("S")},
                    {"vini", vdtini.date()},
                    {"vfim", vdtfin.date()},
                    {"vvend", staffCode()},
                    {"vdtvda", salesFrom}};
  request.title = "Comissão de " + session.conexao.colabora.fieldByName("NOME").asString() + " " +
                  (bySaleDate ? "Vendas no período" : "Receb. no período") + " " + toBr(vdtini.date()) + " a " +
                  toBr(vdtfin.date());
  callWindow(session, session.reports.commissionBySettlement, request);
}

void TFormcolabora::btatcomisClick() {
  db::DataSet& staff = session.conexao.colabora;
  const Decimal percent = staff.fieldByName("COMISSAO").asDecimal();
  forms::Dialogs& dialogs = session.app.dialogs();
  if (!dialogs.confirm("Deseja atualizar a comissão das vendas efetuadas a partir de " + toBr(vdtini.date()) +
                       " para o % de " + staff.fieldByName("COMISSAO").asString() + " ?"))
    return;
  // The range has no upper end, as the question says: vdtfin plays no part, and sales from vdtini
  // onwards take the new rate.
  exec("update contarec set comissao=:vcom where contarec.emissao>=:vini and contarec.vendedor=:vvd",
       {{"vcom", percent}, {"vini", vdtini.date()}, {"vvd", staffCode()}});
  dialogs.message("Comissão atualizada");
}

void TFormcolabora::btlistagemClick() {
  // The query takes no parameters, and its left join keeps collaborators whose role has no match.
  callWindow(session, session.reports.staffListing, StaffListingRequest{kStaffListing, "Relatório geral de colaboradores"});
}

// Emptying someone's mailbox is an edit of his record: it takes the same
// right as the page "Editar Registro".
void TFormcolabora::btcinternaClick() {
  if (userFlag("O010") == "N") {
    refuse();
    return;
  }
  // The mailbox is the OBS column; the memo on the record page is OBS2 and stays untouched.
  exec("update vendedor set obs=null where vendedor.cod=:vvd", {{"vvd", staffCode()}});
  session.app.dialogs().message("Mensagens da comunicação interna excluída");
}

}  // namespace lumenar::core
