// The underlined captions of the registration pages: each opens the editor of
// its code list or registration modally and reloads the window's lists after,
// the company window with its "Aplicar", and the NCM, CEST and ANP reference
// pages in the browser.
#include "core/company/empresa.h"
#include "core/data/conexao.h"
#include "core/motivo/code_table_call.h"
#include "platform/db/dataset.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "registrations/products/formproduto.h"

namespace lumenar::registrations {
namespace {

constexpr const char* kNcmPage = "https://portalunico.siscomex.gov.br/classif/";
constexpr const char* kCestPage = "https://www.confaz.fazenda.gov.br/legislacao/convenios/2018/CV142_18";
constexpr const char* kAnpPage = "https://www.gov.br/anp/pt-br";

// One row per caption that opens a code table. The first field is the control's name handed to
// findControl, not its visible text; the other three go unchanged to showCodeTable. A further
// table needs a row here and a label of that name on the form.
struct CodeTable {
  const char* caption;  // of the label on the page
  const char* window;   // the editor's caption
  const char* type;
  core::CodeTableExtra extra;
};
// The tax codes can be pushed to products from the editor ("aplica").
constexpr CodeTable kCodeTables[] = {
    {"ldbsto", "Situação tributária - Origem", "Sto", core::CodeTableExtra::Apply},
    {"ldbstt", "Situação tributária - Tributação", "Stt", core::CodeTableExtra::Apply},
    {"lCODICMS", "Base de Cálculo - ICMS", "Bci", core::CodeTableExtra::Apply},
    {"lCODICMSST", "Base de cálculo - ICMS ST", "Bst", core::CodeTableExtra::Apply},
    {"lCODGENERO", "Cód. Situação da Operação–Simples Nac. (CSOSN)", "Cso", core::CodeTableExtra::Apply},
    {"lCODTIPO", "Tipo dos produtos", "Tip", core::CodeTableExtra::Apply},
    {"lCODCLASSE", "Genero do produto", "Cla", core::CodeTableExtra::Apply},
    {"lCODSTPIS", "Situação Tributária do PIS", "Stp", core::CodeTableExtra::Apply},
    {"lCODSTCOFINS", "Situação Tributária do Cofins", "Stc", core::CodeTableExtra::Apply},
    {"lqip", "Código de enquadramento do IPI", "Qip", core::CodeTableExtra::Apply},
    {"lsetorestoque", "Denominação de material", "001", core::CodeTableExtra::None},
    {"lcbUNIDADE", "Cadastros de Unidades", "Uni", core::CodeTableExtra::UnitNames},
    {"lTPEMBALA", "Cadastro de Tipos de Embalagens", "Emb", core::CodeTableExtra::None}};

// The tables hub's entries that open the small registrations.
constexpr std::pair<const char*, const char*> kRegistrations[] = {{"lcbMARCA", "Marcadeprodutos1Click"},
                                                                  {"lcbGRUPO", "Grupos1Click"},
                                                                  {"lcbSUBGRUPO", "Subgrupo1Click"},
                                                                  {"lcbCONTROLE", "Controleporprodutos1Click"}};

// Mind the names: lNCM leads to the ANP page, while the NCM page hangs on lCLASSIFICACAOFISCAL.
constexpr std::pair<const char*, const char*> kLinks[] = {
    {"lCLASSIFICACAOFISCAL", kNcmPage}, {"lCEST", kCestPage}, {"lNCM", kAnpPage}};

void linkLook(forms::Control& label) { label.setFontColor(forms::clBlue); }

}  // namespace

// Looks each caption up by name, colours it and sets its click handler. A code table whose label
// is absent is skipped; every other caption named here must exist on the form, because its pointer
// is used at once. The handlers capture this, so they must not be called after the form is gone.
void TFormproduto::captionShortcuts() {
  for (const CodeTable& t : kCodeTables) {
    forms::Control* label = findControl(t.caption);
    if (!label) continue;
    linkLook(*label);
    // The row is captured by value, and its pointers are to string literals, so the handler does
    // not depend on the loop variable.
    label->OnClick = [this, t] {
      if (!session.Formmotivo) return;
      core::showCodeTable(session, t.window, t.type, t.extra);
      openLists();
      reopenCodeLists();
    };
  }
  for (const auto& [caption, entry] : kRegistrations) {
    forms::Control* label = findControl(caption);
    linkLook(*label);
    label->OnClick = [this, entry] {
      // The entry is looked up at the click, so one registered after the captions were wired is
      // still found. An unknown entry passes an empty function to openWindow, and the lists are
      // reloaded only when that call returns true.
      const auto found = session.tableEntries.find(std::string_view(entry));
      if (core::openWindow(session, found == session.tableEntries.end() ? std::function<void()>() : found->second))
        openLists();
    };
  }
  for (const auto& [caption, page] : kLinks) {
    forms::Control* label = findControl(caption);
    linkLook(*label);
    label->OnClick = [this, page] { session.app.dialogs().openDocument(page); };
  }

  forms::Control& supplier = *findControl("lcbFORNECEDOR");
  linkLook(supplier);
  // The supplier chosen in the picker; leaving it without a choice changes nothing.
  supplier.OnClick = [this] {
    if (!session.suppliers.pickSupplier) {
      core::openWindow(session, {});
      return;
    }
    const std::optional<core::SupplierWindows::Picked> picked = session.suppliers.pickSupplier(0);
    // Reloaded before the checks below, so that suppliers changed in the picker show up even when
    // none was chosen or the question is declined.
    fornece.reopen();
    db::DataSet& p = product();
    if (!picked || !p.active() || p.isEmpty()) return;
    if (!session.app.dialogs().confirm("Deseja alterar o fornecedor do produto " + p.fieldByName("NOME").asString()))
      return;
    // Only a row at rest is put into edit; a product already being inserted or edited keeps its
    // state and the values typed so far. The new supplier is set in the field and not posted here.
    if (p.state() == db::DataSetState::Browse) p.edit();
    p.fieldByName("FORNECEDOR").setAsInteger(picked->codigo);
  };

  forms::Control& company = *findControl("lcbEMPRESA");
  linkLook(company);
  company.OnClick = [this] {
    if (!session.Formempresa) return;
    // Enabled before the window is shown, since showModal returns only after it closes; the
    // company list is then read again.
    session.Formempresa->aplica.setEnabled(true);
    session.Formempresa->showModal();
    nempresas.reopen();
  };
}

}  // namespace lumenar::registrations
