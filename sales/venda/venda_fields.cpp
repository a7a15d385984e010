// The header's smaller rules: the radios that void the computed totals, the
// due-date boxes, the notes group and its picture, the keys that set the
// operation, Enter, and the underlined captions that open registrations.
#include "core/data/conexao.h"
#include "core/staff/colabora.h"
#include "platform/base/codepage.h"
#include "platform/base/paths.h"
#include "platform/db/dataset.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "sales/venda/condition.h"
#include "sales/venda/formvenda.h"

namespace lumenar::sales {
namespace {

constexpr std::size_t kPictureNameLength = 300;  // ORCAMENTO.PASTAIMAGEM
constexpr int kItemTabsWithCodeEntry = 6;        // Enter goes to code entry on the items tabs before "Obs"

}  // namespace

// Changing the operation or the quote type voids the computed net value, so
// the next totals pass computes it afresh.
void TFormvenda::tpoperClick() {
  if (headerCode() == 0) return;
  db::DataSet& h = header();
  if (h.fieldByName("TOTALLIQ").asDecimal().isZero() && h.fieldByName("DESCONTO").asDecimal().isZero()) return;
  editHeader();
  h.fieldByName("TOTALLIQ").setAsInteger(0);
}

void TFormvenda::DBRadioGroup1Click() {
  if (headerCode() == 0) return;
  editHeader();
  header().fieldByName("DESCONTO").setAsInteger(0);
  header().fieldByName("TOTALLIQ").setAsInteger(0);
}

// A due date may be typed only in a slot the order's condition uses.
void TFormvenda::vencimentoClick(int instalment) {
  const std::optional<Condition> c = headerCondition();
  vencimentos[instalment - 1]->setReadOnly(!c || instalment > c->parcelas);
}

void TFormvenda::F10Execute() {
  if (!tpoper.enabled() || headerCode() == 0) return;
  editHeader();
  header().fieldByName("VO").setAsString("V");
}

void TFormvenda::F11Execute() {
  if (!tpoper.enabled() || headerCode() == 0) return;
  editHeader();
  header().fieldByName("VO").setAsString("O");
}

void TFormvenda::FormKeyDown(forms::KeyCode& key, forms::ShiftState shift) {
  if (key != forms::VK_RETURN || shift != forms::kNoShift) return;
  if (pgitens.activePageIndex() >= kItemTabsWithCodeEntry) return;
  key = 0;
  pesqcod.setFocus();
}

void TFormvenda::restoreNotesGroup() { gbobs.setBounds(kRightColumn, gbobs.top(), 169, kNotesHeight); }

// The picture page takes the whole window to show the order's picture.
void TFormvenda::pgobspedChange() {
  if (pgobsped.activePage() != &tsimagem) {
    restoreNotesGroup();
    return;
  }
  gbobs.setBounds(8, gbobs.top(), kWidth - 23, 369);
  showPicture(true);
}

// PASTAIMAGEM is only ever opened as a picture.
void TFormvenda::showPicture(bool reportFailure) {
  imagem.clear();
  const std::string path = headerCode() != 0 ? header().fieldByName("PASTAIMAGEM").asString() : std::string();
  if (path.empty()) return;
  try {
    imagem.loadFromFile(mapPath(path).string());
  } catch (const std::exception&) {
    imagem.clear();
    if (reportFailure) session.app.dialogs().message("Não foi possível abrir a imagem " + path);
  }
}

void TFormvenda::btlocalizarClick() {
  if (headerCode() == 0) return;
  editHeader();
  const std::string path =
      session.app.dialogs().openFile("Imagens (*.jpg;*.bmp)|*.jpg;*.bmp", programDir().string(), "Localizar arquivo");
  if (path.empty()) return;
  if (utf8Length(path) > kPictureNameLength) {
    session.app.dialogs().message("O nome do arquivo passa de 300 caracteres. Escolha um arquivo de nome mais curto.");
    return;
  }
  header().fieldByName("PASTAIMAGEM").setAsString(path);
  showPicture(false);
}

void TFormvenda::lcondpagtoClick() {
  if (core::openWindow(session, session.windows.condpag)) achacta.reopen();
}

void TFormvenda::lvendedorClick() {
  forms::newForm<core::TFormcolabora>(session)->showModal();
  qvendedor.reopen();
}

void TFormvenda::lbtranspClick() {
  if (core::openWindow(session, session.windows.transportadora)) session.conexao.transp.reopen();
}

}  // namespace lumenar::sales
