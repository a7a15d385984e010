// "Volume" on the "Frete" tab: the quote's lines read by packaging type and
// added up for the carrier's label, which the order-print window shows.
#include "core/data/conexao.h"
#include "core/layout/record_save.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "sales/print_requests.h"
#include "sales/venda/carrier_volume.h"
#include "sales/venda/formvenda.h"

namespace lumenar::sales {
namespace {

// "order by 1" sorts by the first column, the packaging type, so lines of one type come out
// together. A product without a type counts as type 0. The inner join leaves out a line whose
// product is not in produtos.
constexpr const char* kLines =
    "select coalesce(produtos.tpembala,0) tpembala, itensorca.qtde, produtos.qtembalavda, produtos.pesob, produtos.peso "
    "from itensorca join produtos on itensorca.produto=produtos.codigo where itensorca.orcamento=:vorca "
    "order by 1, produtos.qtembalavda, produtos.codigo, itensorca.codigo";
constexpr const char* kPackaging = "select qtde, qtdem3 from cancelamotivo where tipo='Emb' and codigo=:vcod";

}  // namespace

// Reads all the quote's lines, lets addUpVolumes total them, and hands the result to the label
// window. It writes nothing itself apart from posting pending line edits.
void TFormvenda::btvolumeClick() {
  const std::int64_t quote = headerCode();
  if (quote == 0) return;
  // Checked before any reading, as without that window the totals would have nowhere to go.
  if (!session.sales.printCarrierLabel) {
    session.app.dialogs().message(core::kWindowNotAvailable);
    return;
  }
  core::Tconexao& dm = session.conexao;
  core::postPending(dm.itensorcamento);
  db::Query lines(dm.IB_TVKTAB, "volumes");
  lines.setSql(kLines);
  lines.setParam("vorca", quote);
  lines.open();
  // The lines are copied into memory so that their query can be closed before the packaging
  // lookups start.
  std::vector<VolumeLine> read;
  for (; !lines.eof(); lines.next())
    read.push_back({lines.fieldByName("TPEMBALA").asInt64(), lines.fieldByName("QTDE").asDecimal(),
                    lines.fieldByName("QTEMBALAVDA").asDecimal(), lines.fieldByName("PESOB").asDecimal(),
                    lines.fieldByName("PESO").asDecimal()});
  lines.close();
  db::Query motivo2(dm.IB_TVKTAB, "motivo2");
  motivo2.setSql(kPackaging);
  // addUpVolumes asks for a packaging type by code through this callback. One query object serves
  // all the lookups, so it is closed before its parameter changes and opened again. A code without
  // a row gives nullopt, which leaves the decision to addUpVolumes.
  const CarrierVolumes v = addUpVolumes(read, [&](std::int64_t code) -> std::optional<PackagingType> {
    motivo2.close();
    motivo2.setParam("vcod", code);
    motivo2.open();
    if (motivo2.eof()) return std::nullopt;
    return PackagingType{motivo2.fieldByName("QTDE").asInt64(), motivo2.fieldByName("QTDEM3").asDecimal()};
  });
  db::DataSet& h = header();
  session.sales.printCarrierLabel({.orcamento = quote,
                                   .cliente = h.fieldByName("CODCLI").asInt64(),
                                   .empresa = h.fieldByName("EMPRESA").asInt64(),
                                   .pesoBruto = plainDecimal(v.pesoBruto),
                                   .pesoLiquido = plainDecimal(v.pesoLiquido),
                                   .volumeM3 = plainDecimal(v.volumeM3),
                                   .volumes = plainDecimal(v.volumes),
                                   .itens = plainDecimal(v.itens)});
}

}  // namespace lumenar::sales
