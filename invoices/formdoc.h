#pragma once
// The documents desk "Documentos" (TFormdoc): the window on which confirmed
// sales become an invoice. Its list finds receivables; the user marks whole
// orders or one receivable for this terminal; "N.F." turns the marked orders
// into this terminal's numbered draft invoice (invoices/draft_invoice.h),
// shown on pages "Detalhes-NF-e" and "NF-e", where its recipient, carrier,
// company and nature of operation can be changed; "Sair" there drops the
// draft and the terminal's marks.
//
// Created at start-up and never freed; the menu and the counter sale show it
// modally. Marks live in the database, not in the window: they stay when the
// window closes, which deletes only this terminal's drafts.
//
// While the desk shows, the data module's nota is its draft: the carrier and
// code-table windows may edit it there; the desk posts such edits at its next
// step. Every step on the draft reads it again by key under lock, and stops
// with a message when another terminal deleted it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/session.h"
#include "invoices/doc_editors.h"
#include "invoices/doc_search.h"
#include "invoices/nfe_source.h"
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/forms/button.h"
#include "platform/forms/check_box.h"
#include "platform/forms/db_combo_box.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/date_time_picker.h"
#include "platform/forms/db_edit.h"
#include "platform/forms/db_grid.h"
#include "platform/forms/db_lookup_combo_box.h"
#include "platform/forms/edit.h"
#include "platform/forms/form.h"
#include "platform/forms/label.h"
#include "platform/forms/page_control.h"

namespace lumenar::forms {
class Dialogs;
}

namespace lumenar::invoices {

struct InvoicesState;
struct EmissionData;
struct Issued;
struct IssueRequest;

class TFormdoc : public forms::Form {
 public:
  TFormdoc(core::Session& session, InvoicesState& state);
  ~TFormdoc() override;

  core::Session& session;
  InvoicesState& state;

  db::Query qcontarec;
  db::DataSource dcontarec{"dcontarec", &qcontarec};
  db::Query qitens;
  db::DataSource dqitens{"dqitens", &qitens};
  db::Query qitensnf;
  db::DataSource ditensnf{"ditensnf", &qitensnf};
  db::Query dclientes;
  db::DataSource dqclientes{"dqclientes", &dclientes};
  db::Query docempresa;
  db::DataSource qdocempresa{"qdocempresa", &docempresa};
  db::Query condpag;
  db::DataSource qcondpag{"qcondpag", &condpag};
  db::Query transp;
  db::DataSource qtransp{"qtransp", &transp};
  db::Query qsoma, qsomadev;
  db::Query banco, carteira;
  db::DataSource dbanco{"dbanco", &banco};
  db::DataSource dcarteira{"dcarteira", &carteira};

  enum Page { kPedidos, kDocumento, kItens, kDetalhes, kNfe };
  forms::PageControl pgdoc{*this, "pgdoc"};
  forms::TabSheet tspedidos{pgdoc, "tspedidos"};
  forms::TabSheet tsdocumento{pgdoc, "tsdocumento"};
  forms::TabSheet tsitens{pgdoc, "tsitens"};
  forms::TabSheet tsdetalhes{pgdoc, "tsdetalhes"};
  forms::TabSheet tsnfe{pgdoc, "tsnfe"};

  // "Pedidos de venda": the list, the search pages and the operations.
  forms::DBGrid DBGrid1{tspedidos, "DBGrid1"};
  forms::PageControl pgpesq{tspedidos, "pgpesq"};
  forms::TabSheet tspesq{pgpesq, "tspesq"};
  forms::TabSheet tsreneg{pgpesq, "tsreneg"};
  forms::TabSheet tsvencto{pgpesq, "tsvencto"};
  forms::TabSheet tscob{pgpesq, "tscob"};
  forms::Label leditpesquisa{tspesq, "leditpesquisa"};
  forms::Edit editpesquisa{tspesq, "editpesquisa"};
  forms::Label ledpedido{tspesq, "ledpedido"};
  forms::Edit edpedido{tspesq, "edpedido"};
  forms::RadioButton radioPed{tspesq, "radioPed"};
  forms::RadioButton RadioNFe{tspesq, "RadioNFe"};
  forms::Label leditcod{tspesq, "leditcod"};
  forms::Edit editcod{tspesq, "editcod"};
  forms::GroupBox gpper{tspesq, "gpper"};
  forms::CheckBox defper{gpper, "defper"};
  forms::DateTimePicker dperi{gpper, "dperi"};
  forms::DateTimePicker dperf{gpper, "dperf"};
  forms::RadioButton opemissao{gpper, "opemissao"};
  forms::RadioButton opvencto{gpper, "opvencto"};
  forms::RadioButton opbaixa{gpper, "opbaixa"};
  forms::GroupBox gpsit{tspesq, "gpsit"};
  forms::RadioButton oppend{gpsit, "oppend"};
  forms::RadioButton opquit{gpsit, "opquit"};
  forms::RadioButton opgeral{gpsit, "opgeral"};
  forms::Label ldbCobra{tspesq, "ldbCobra"};
  forms::ComboBox dbCobra{tspesq, "dbCobra"};
  forms::Label ldbBloq{tspesq, "ldbBloq"};
  forms::ComboBox dbBloq{tspesq, "dbBloq"};
  forms::Label llistaordem{tspesq, "llistaordem"};
  forms::ComboBox listaordem{tspesq, "listaordem"};
  forms::BitBtn btnpesqDOC{tspesq, "btnpesqDOC"};
  forms::BitBtn btnselec{tspesq, "btnselec"};
  forms::Label lrecondoc{tsreneg, "lrecondoc"};
  forms::DBLookupComboBox recondoc{tsreneg, "recondoc"};
  forms::BitBtn BitBtn18{tsreneg, "BitBtn18"};
  forms::BitBtn BitBtn7{tsvencto, "BitBtn7"};
  forms::CheckBox opcob10{tscob, "opcob10"};
  forms::Label lcobbco{tscob, "lcobbco"};
  forms::DBLookupComboBox cobbco{tscob, "cobbco"};
  forms::Label lcobcar{tscob, "lcobcar"};
  forms::DBLookupComboBox cobcar{tscob, "cobcar"};
  forms::Label lcobfecha{tscob, "lcobfecha"};
  forms::DateTimePicker cobfecha{tscob, "cobfecha"};

  forms::PageControl pgopdoc{tspedidos, "pgopdoc"};
  forms::TabSheet tsopnota{pgopdoc, "tsopnota"};
  forms::TabSheet tsopped{pgopdoc, "tsopped"};
  forms::BitBtn BitBtn1{tsopnota, "BitBtn1"};      // "N.F."
  forms::BitBtn BitBtn10{tsopnota, "BitBtn10"};    // "Selecionar"
  forms::BitBtn BitBtn19{tsopnota, "BitBtn19"};    // "Limpar seleção"
  forms::BitBtn BitBtn29{tsopnota, "BitBtn29"};    // "Núm. N.F"
  forms::BitBtn BitBtn11{tsopnota, "BitBtn11"};    // "Arq.N.F."
  forms::BitBtn btnsat{tsopnota, "btnsat"};        // "SAT"
  forms::Label ldescreducao{tsopnota, "ldescreducao"};
  forms::ComboBox descreducao{tsopnota, "descreducao"};
  forms::CheckBox cheprod{tsopnota, "cheprod"};
  forms::CheckBox Cheserv{tsopnota, "Cheserv"};
  forms::BitBtn BitBtn5{tsopped, "BitBtn5"};       // "Cancelar"
  forms::BitBtn BitBtn6{tsopped, "BitBtn6"};       // "Cópia Ped"
  forms::BitBtn BitBtn8{tsopped, "BitBtn8"};       // "Cópia Exp"
  forms::BitBtn btnatvalor{tsopped, "btnatvalor"}; // "Atualizar Valores"
  forms::BitBtn BitBtn4{tsopped, "BitBtn4"};       // "Boleto"
  forms::BitBtn BitBtn2{tsopped, "BitBtn2"};       // "Duplicata"
  forms::BitBtn BitBtn9{tsopped, "BitBtn9"};       // "Listagem"
  forms::BitBtn BitBtn14{tspedidos, "BitBtn14"};   // "Sair"
  // The order tools: "Selec.Geral" and "SemNFe", the pages "Período" and
  // "Contrato" (the rental invoice in nvias copies), and the reason panel of
  // the order cancellation over the "Ped" reasons.
  forms::BitBtn BitBtn32{tspesq, "BitBtn32"};      // "Selec.Geral"
  forms::BitBtn BitBtn3{tsopnota, "BitBtn3"};      // "SemNFe"
  forms::TabSheet tsperiodo{pgopdoc, "tsperiodo"};
  forms::TabSheet tscontrato{pgopdoc, "tscontrato"};
  forms::Label lnvias{tscontrato, "lnvias"};
  forms::ComboBox nvias{tscontrato, "nvias"};
  forms::BitBtn btncertificado{tscontrato, "btncertificado"};  // "Fatura"
  forms::GroupBox gpcance{tspedidos, "gpcance"};
  forms::Label ldbmotivocancela{gpcance, "ldbmotivocancela"};
  forms::DBLookupComboBox dbmotivocancela{gpcance, "dbmotivocancela"};
  forms::BitBtn BitBtn22{gpcance, "BitBtn22"};  // "Ok"
  forms::BitBtn BitBtn23{gpcance, "BitBtn23"};  // "Sair"
  forms::ProgressBar prog2{gpcance, "prog2"};   // the lines returned by a cancellation

  // "Documento": the current receivable as a record.
  forms::GroupBox eddoc{tsdocumento, "eddoc"};
  forms::BitBtn BitBtn12{tsdocumento, "BitBtn12"};  // "Desmarcar"
  forms::Label ldbcupom{tsdocumento, "ldbcupom"};
  forms::Edit dbcupom{tsdocumento, "dbcupom"};  // the order's coupon number
  forms::Label ldbempresadoc{tsdocumento, "ldbempresadoc"};
  forms::DBLookupComboBox dbempresadoc{tsdocumento, "dbempresadoc"};  // the order's company
  // "Itens": the current order's lines.
  forms::DBGrid gridItens{tsitens, "gridItens"};

  // "Detalhes-NF-e": the draft in detail, on the inner pages of pgnfe.
  forms::PageControl pgnfe{tsdetalhes, "pgnfe"};
  forms::TabSheet tsdados{pgnfe, "tsdados"};
  forms::TabSheet tsitensnf{pgnfe, "tsitensnf"};
  forms::TabSheet tstransporte{pgnfe, "tstransporte"};
  forms::TabSheet tstotais{pgnfe, "tstotais"};
  forms::TabSheet tsobs{pgnfe, "tsobs"};
  forms::TabSheet tscobranca{pgnfe, "tscobranca"};
  forms::Label ldvnnotaEmissao{tsdados, "ldvnnotaEmissao"};
  forms::DBEdit dvnnotaEmissao{tsdados, "dvnnotaEmissao"};
  forms::Label lvnemp{tsdados, "lvnemp"};
  forms::DBLookupComboBox vnemp{tsdados, "vnemp"};
  forms::Label Label3{tsdados, "Label3"};  // "Natureza de operação"
  forms::DBLookupComboBox dnaturezaop{tsdados, "dnaturezaop"};
  forms::Label ldbcfop{tsdados, "ldbcfop"};
  forms::DBEdit dbcfop{tsdados, "dbcfop"};
  forms::Label ldbsaientr{tsdados, "ldbsaientr"};
  forms::DBEdit dbsaientr{tsdados, "dbsaientr"};
  forms::Label ldbemissao{tsdados, "ldbemissao"};
  forms::DBEdit dbemissao{tsdados, "dbemissao"};
  forms::Label ldbsaida{tsdados, "ldbsaida"};
  forms::DBEdit dbsaida{tsdados, "dbsaida"};
  forms::Label Label23{tsdados, "Label23"};  // "Cliente"
  forms::Label Label57{tsdados, "Label57"};  // "Fornecedor"
  forms::DBEdit dbnome{tsdados, "dbnome"};
  forms::Label ldbcpf{tsdados, "ldbcpf"};
  forms::DBEdit dbcpf{tsdados, "dbcpf"};
  forms::Label ldbrg{tsdados, "ldbrg"};
  forms::DBEdit dbrg{tsdados, "dbrg"};
  forms::Label ldbendereco{tsdados, "ldbendereco"};
  forms::DBEdit dbendereco{tsdados, "dbendereco"};
  forms::Label ldbcidade{tsdados, "ldbcidade"};
  forms::DBEdit dbcidade{tsdados, "dbcidade"};
  forms::Label ldbestado{tsdados, "ldbestado"};
  forms::DBEdit dbestado{tsdados, "dbestado"};
  forms::Label ldbcondpg{tsdados, "ldbcondpg"};
  forms::DBLookupComboBox dbcondpg{tsdados, "dbcondpg"};
  forms::CheckBox calcicms{tsdados, "calcicms"};
  forms::BitBtn BitBtn16{tsdados, "BitBtn16"};  // "Calcular"
  // The emission (btnnfeClick); its twin on "NF-e" is BitBtn34.
  forms::BitBtn btnnfe{tsdados, "btnnfe"};  // "Emitir"
  forms::BitBtn BitBtn21{tsdados, "BitBtn21"};  // "Sair"
  forms::Label lcomitens{tsitensnf, "lcomitens"};
  forms::ComboBox comitens{tsitensnf, "comitens"};
  forms::DBGrid gridItensNf{tsitensnf, "gridItensNf"};
  forms::BitBtn BitBtn24{tsitensnf, "BitBtn24"};  // "Editar item da nota"
  forms::BitBtn BitBtn26{tsitensnf, "BitBtn26"};  // "Atualiza preços com os originais do pedido"
  LineEditorBox edpreco{tsitensnf, "edpreco", "", "BitBtn25"};
  forms::Label Label38{tstransporte, "Label38"};  // "Transportadora"
  forms::DBLookupComboBox vntransp{tstransporte, "vntransp"};
  forms::Label ldbpagtofrete{tstransporte, "ldbpagtofrete"};
  forms::DBComboBox dbpagtofrete{tstransporte, "dbpagtofrete"};
  forms::Label ldbplaca{tstransporte, "ldbplaca"};
  forms::DBEdit dbplaca{tstransporte, "dbplaca"};
  forms::GroupBox gpvolumes{tstransporte, "gpvolumes"};
  // An export's place of leaving the country (UFSAIDAPAIS, LOCEXPORTA).
  forms::GroupBox gpexporta{tstransporte, "gpexporta"};
  forms::GroupBox gptotais{tstotais, "gptotais"};
  forms::CheckBox somapis{tstotais, "somapis"};
  forms::Label ltopera{tstotais, "ltopera"};
  forms::ComboBox topera{tstotais, "topera"};
  forms::CheckBox ODesp{tstotais, "ODesp"};
  forms::CheckBox defVLICMS{tstotais, "defVLICMS"};
  forms::CheckBox defVLICMSST{tstotais, "defVLICMSST"};
  forms::CheckBox somacofins{tstotais, "somacofins"};
  // The invoice's discount as a percent (vdescnf1, DESCONTO) or a value
  // (vdescnf2, DESCONTO2); ">" shows the first, "<" the second, nd12 says which.
  forms::Label ldescnf{tstotais, "ldescnf"};
  forms::DBEdit vdescnf1{tstotais, "vdescnf1"};
  forms::DBEdit vdescnf2{tstotais, "vdescnf2"};
  forms::Label nd12{tstotais, "nd12"};
  forms::BitBtn BitBtn13{tstotais, "BitBtn13"};  // ">"
  forms::BitBtn BitBtn17{tstotais, "BitBtn17"};  // "<"
  forms::DBMemo dbobs{tsobs, "dbobs"};
  forms::BitBtn BitBtn27{tscobranca, "BitBtn27"};  // "Vencimentos"
  forms::BitBtn BitBtn31{tscobranca, "BitBtn31"};  // "Novo Vencto"
  forms::Label ldbhora{tsdados, "ldbhora"};
  forms::DBEdit DBEdit14{tsdados, "DBEdit14"};  // the exit hour HORA
  InstalmentEditorBox edparcela{tscobranca, "edparcela", "", "BitBtn28"};

  // "NF-e": the condensed page of the main road.
  forms::Label lnfenota{tsnfe, "lnfenota"};
  forms::DBEdit dbnfenota{tsnfe, "dbnfenota"};
  forms::Label lnfeemp{tsnfe, "lnfeemp"};
  forms::DBLookupComboBox DBLookupComboBox9{tsnfe, "DBLookupComboBox9"};
  forms::Label lnfenat{tsnfe, "lnfenat"};
  forms::DBLookupComboBox DBLookupComboBox10{tsnfe, "DBLookupComboBox10"};
  forms::Label lnfecfop{tsnfe, "lnfecfop"};
  forms::DBEdit dbnfecfop{tsnfe, "dbnfecfop"};
  forms::Label lnfecli{tsnfe, "lnfecli"};
  forms::Label lnfeforn{tsnfe, "lnfeforn"};
  forms::DBEdit dbnfenome{tsnfe, "dbnfenome"};
  forms::Label lnfetransp{tsnfe, "lnfetransp"};
  forms::DBLookupComboBox DBLookupComboBox11{tsnfe, "DBLookupComboBox11"};
  forms::Label lnfecond{tsnfe, "lnfecond"};
  forms::DBLookupComboBox DBLookupComboBox12{tsnfe, "DBLookupComboBox12"};
  forms::DBGrid gridnfe{tsnfe, "gridnfe"};
  forms::Label lnfetotal{tsnfe, "lnfetotal"};
  forms::DBEdit dbnfetotal{tsnfe, "dbnfetotal"};
  forms::BitBtn BitBtn30{tsnfe, "BitBtn30"};      // "Calcular"
  forms::BitBtn BitBtn34{tsnfe, "BitBtn34"};  // "Emitir NF-e"
  forms::BitBtn btnsairNFe{tsnfe, "btnsairNFe"};  // "Sair"
  forms::BitBtn BitBtn37{tsnfe, "BitBtn37"};  // "Editar item"
  forms::BitBtn BitBtn36{tsnfe, "BitBtn36"};  // "Preços do pedido"
  forms::BitBtn BitBtn38{tsnfe, "BitBtn38"};  // "Vencimentos"
  forms::BitBtn BitBtn43{tsnfe, "BitBtn43"};  // "Novo Vencto"
  // The operation type and the discount's twins on the main road's page.
  forms::Label ltopera1{tsnfe, "ltopera1"};
  forms::ComboBox topera1{tsnfe, "topera1"};
  forms::Label ldescnfe{tsnfe, "ldescnfe"};
  forms::DBEdit vdescnfe1{tsnfe, "vdescnfe1"};
  forms::DBEdit vdescnfe2{tsnfe, "vdescnfe2"};
  forms::Label nd12nfe{tsnfe, "nd12nfe"};
  forms::BitBtn BitBtn39{tsnfe, "BitBtn39"};  // ">"
  forms::BitBtn BitBtn40{tsnfe, "BitBtn40"};  // "<"
  LineEditorBox GroupBox1{tsnfe, "GroupBox1", "n", "BitBtn41"};
  InstalmentEditorBox GroupBox2{tsnfe, "GroupBox2", "n", "BitBtn42"};

  // The search: rebuilds qcontarec from the filter controls. False, with a
  // message and the list as it was, when a typed number is not one.
  bool pesqdoc();
  // The invoice lines of this terminal's marks, by filter 0..5.
  void seleitens(int filter);
  // Numbers this terminal's draft for the company in the draft's company
  // lookup (or the first receivable's), and opens it by key.
  bool proxnf();
  // The draft's CFOP from its nature of operation and the recipient's state.
  void calculaicm();

  void FormActivate();
  void FormClose();
  void FormKeyPress(char32_t& key);
  void pgdocChange();
  void btnpesqDOCClick();
  void btnpesqDOCEnter();
  void btnselecClick();
  void DBGrid1DblClick();
  void BitBtn10Click();
  void BitBtn19Click();
  void BitBtn18Click();
  void BitBtn7Click();
  void BitBtn8Click();
  void BitBtn11Click();
  void BitBtn14Click();
  void BitBtn12Click();
  void BitBtn1Click();
  void dnaturezaopExit();
  void vnempExit();
  void vnempClick();
  void Label3Click();
  void Label23Click();
  void Label57Click();
  void Label38Click();
  void vntranspExit();
  void BitBtn21Click();
  void BitBtn29Click();
  // "Calcular": the taxes of every line and the invoice's totals.
  void BitBtn16Click();
  // The invoice lines: a double click drops one or all, or adds a product;
  // the line editor; the order's values back.
  void DBGrid3DblClick();
  void BitBtn24Click();
  void BitBtn25Click();
  void BitBtn26Click();
  // The instalments: the editor, its confirm, and VENCTOS from them.
  void BitBtn27Click();
  void BitBtn28Click();
  void vencimentos();
  // The emission: issues the draft, hands it to the paper form or the NF-e
  // window and writes number, date and key back.
  void btnnfeClick();
  // What the NF-e generation reads of the desk: its invoice, client, marks,
  // lines in the desk's order and the operation-kind box; `producao` is the
  // NF-e window's environment, recorded on the invoice. Nothing when the
  // invoice is gone.
  std::optional<NfeSource> nfeSource(bool producao);

  // The order's tools: cancellation ("Cancelar", its "Ok" and "Sair"), the
  // order copy, the bank slip, the duplicata, the collection run and the
  // rental invoice.
  void BitBtn5Click();
  void BitBtn22Click();
  void BitBtn23Click();
  void BitBtn6Click();
  void BitBtn4Click();
  void BitBtn2Click();
  void dropDuplicataMarks(int terminal);
  void BitBtn9Click();
  void btncertificadoClick();
  // The small tools of the list, the document, the items and the draft.
  void BitBtn32Click();
  void BitBtn3Click();
  void dbcupomExit();
  void dbempresadocExit();
  void btnatvalorClick();
  void BitBtn31Click();
  void DBEdit13DblClick();
  void DBEdit36DblClick();
  void DBEdit14DblClick();
  void pgdocChanging(bool& allow);
  // ">" and "<": the discount typed as a percent or as a value.
  void BitBtn13Click();
  void BitBtn17Click();
  // The two operation-type combos stay on the same item.
  void toperaChange();
  void topera1Change();
  void pgopdocChange();
  void DBMemo1DblClick();
  void Label20Click();
  void BitBtn33Click();

  db::Query vcancelamot;
  db::DataSource dvcancelamot{"dvcancelamot", &vcancelamot};

  // While the NF-e window of the desk's emission is open, after it recorded
  // the invoice's number as the state's (an NF-e of that number the state
  // authorised under another key): the invoice goes back to draft and is
  // issued again under the next free number, with its key. False when no
  // emission is under way or the new issue failed (its message shown).
  bool issueUnderNextNumber();

 private:
  void design();
  void designList();
  void designSearch();
  void designButtons();
  void designDocument();
  void designDetails();
  void designNfe();
  void connectHandlers();
  void installHooks();
  void designOrderTools();
  void connectOrderTools();
  // The terminal's marked receivables in the desk's list, by client and due date.
  void listMarked();
  // Clears one field of this terminal's draft (a double click on it).
  void clearDraftField(const char* column);
  // The choices of the draft pages back to their designed state: each new
  // draft starts from them (a return chosen for one draft does not carry
  // over to the next sale).
  void resetDraftChoices();
  void showDiscountAsPercent(bool percent);

  forms::Dialogs& dialogs();
  std::string userFlag(std::string_view column) const;
  std::string configSwitch(std::string_view column) const;
  bool allowed(std::string_view flag);
  // This terminal's number, or nothing (after the message) when it may not mark.
  std::optional<int> markingTerminal();
  // The terminal waits for the state's answer to an NF-e it issued: the
  // message pointing to "Pendentes" is shown and its marks stay as they are.
  bool heldByPendingNfe();
  int terminalNo() const;
  bool listHasRow();
  void reopenList(int recNo);
  DocSearchInput searchInput() const;
  void runMark(bool single);
  // The draft re-read by key under lock, with the desk's pending edits
  // posted; false (after the message) when it is gone.
  bool draftStillThere();
  void openDraft();
  std::int64_t draftCompany();
  // The editors of the page on screen ("NF-e" or the detail's).
  LineEditorBox& lineEditor();
  InstalmentEditorBox& instalmentEditor();
  void linesChanged();
  // Drops the terminal's draft after warning when its number would be left
  // unused between issued invoices.
  void warnUnusedNumber();
  // The emission's steps before the issue; false ends it.
  bool askReferencedKeys(const std::string& oppag11);
  bool askConsumerCpf(const EmissionData& e, std::optional<std::string>& cpf);
  // The paper form or the NF-e window for the emission under way, then the write-back.
  void handOver(bool paper);

  bool activated_ = false;
  std::string linesSql_;
  // The emission under way while its window is open: what was asked and
  // what was issued last.
  std::unique_ptr<IssueRequest> emittingRequest_;
  std::unique_ptr<Issued> emitting_;
};

// The invoices this workstation's terminal issued whose NF-e awaits the
// state, asked about and settled, each message shown: at start and whenever
// the desk opens.
void consultPendingNfe(core::Session& session);

}  // namespace lumenar::invoices
