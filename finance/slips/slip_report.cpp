#include "finance/slips/slip_report.h"

#include <algorithm>
#include <map>

#include "finance/slips/collection_terms.h"
#include "finance/slips/compensation.h"
#include "finance/slips/slip_receipt.h"
#include "platform/base/number_format.h"
#include "platform/report/data.h"
#include "platform/report/picture_file.h"
#include "platform/report/text_metrics.h"

namespace lumenar::finance::slips {
namespace {

using report::BandKind;
using report::Element;
using report::mmToUnits;
using report::Rect;

Rect mm(double x, double y, double w, double h) { return {mmToUnits(x), mmToUnits(y), mmToUnits(w), mmToUnits(h)}; }

// Millimetres the digitable line takes per point of its bold type (measured
// on the widest digits, with a margin), and the gap it keeps from the code.
constexpr double kLineMmPerPoint = 13.0;
constexpr double kClearOfCode = 3;
// The standard receipt's height, the company's box above it, and the slip with its cut line.
constexpr double kReceipt = 60;
constexpr double kLogoBox = 20;
constexpr double kSlipWithCut = 109;

// The receipt and the slip as boxes with a small caption and a value bound to
// a field of the slips' table, so one table row draws one slip.
class Drawer {
 public:
  explicit Drawer(std::vector<Element>& out) : out_(out) {}

  void cell(double x, double y, double w, double h, const std::string& caption, const std::string& field,
            report::HAlign align = report::HAlign::Left, double size = 8, bool bold = false) {
    Element box = report::makeBox("b" + std::to_string(out_.size()), mm(x, y, w, h), 0.5);
    box.stretch = false;
    out_.push_back(box);
    Element c = report::makeLabel("c" + std::to_string(out_.size()), mm(x + 0.8, y + 0.3, w - 1.6, 2.6), caption);
    c.font.size = 5.5;
    out_.push_back(c);
    if (field.empty()) return;
    Element v = report::makeField(field + std::to_string(out_.size()), mm(x + 0.8, y + 2.6, w - 1.6, h - 2.8), field);
    v.font.size = size;
    v.font.bold = bold;
    v.align = align;
    v.wordWrap = false;
    out_.push_back(v);
  }

  void memo(double x, double y, double w, double h, const std::string& caption, const std::string& field) {
    cell(x, y, w, h, caption, {});
    Element v = report::makeField(field + std::to_string(out_.size()), mm(x + 0.8, y + 3, w - 1.6, h - 3.4), field);
    v.kind = report::ElementKind::Memo;
    v.stretch = false;
    v.font.size = 7;
    out_.push_back(v);
  }

  void text(double x, double y, double w, double h, const std::string& field, double size, bool bold,
            report::HAlign align = report::HAlign::Left) {
    Element v = report::makeField(field + std::to_string(out_.size()), mm(x, y, w, h), field);
    v.font.size = size;
    v.font.bold = bold;
    v.align = align;
    v.wordWrap = false;
    out_.push_back(v);
  }

  void label(double x, double y, double w, double h, const std::string& t, double size,
             report::HAlign align = report::HAlign::Left) {
    Element v = report::makeLabel("l" + std::to_string(out_.size()), mm(x, y, w, h), t);
    v.font.size = size;
    v.align = align;
    out_.push_back(v);
  }

  void dashed(double x, double y, double w) {
    for (double p = x; p < x + w; p += 3) {
      Element l = report::makeLine("d" + std::to_string(out_.size()), mm(p, y, 1.5, 0), 0.4);
      l.stretch = false;
      out_.push_back(l);
    }
  }

  // The header of both parts: bank name, bank code and, beside it, the line
  // (or the receipt's title). The line's type shrinks with the room left, so
  // its first digits always stand clear of the code's box; a stub narrower
  // than 100 mm shows the code alone.
  void bankHead(double x, double y, double w, const std::string& right) {
    const bool narrow = w < 100;
    const double nameWidth = narrow ? 0 : w < 170 ? 24 : 38;
    if (nameWidth > 0) text(x, y + 2, nameWidth, 6, "BANCONOME", 10, true);
    const double codeX = nameWidth > 0 ? x + nameWidth + 2 : x;
    Element code = report::makeField("bcode" + std::to_string(out_.size()), mm(codeX, y + 1.5, 18, 6.5), "BANCOCOD");
    code.font.size = 12;
    code.font.bold = true;
    code.align = report::HAlign::Center;
    code.borders = {0.8, 0, 0.8, 0, {}};
    out_.push_back(code);
    const double rightX = codeX + 18 + kClearOfCode;
    if (!narrow)
      text(rightX, y + 2.5, x + w - rightX, 6, right,
           right == "LINHA" ? std::min(10.0, (x + w - rightX) / kLineMmPerPoint) : 9, true, report::HAlign::Right);
    Element rule = report::makeLine("r" + std::to_string(out_.size()), mm(x, y + 8, w, 0), 1);
    rule.stretch = false;
    out_.push_back(rule);
  }

  // The compensation slip: 103 mm from y, w wide.
  void compensation(double x, double y, double w) {
    bankHead(x, y, w, "LINHA");
    const double r = w - 50;  // the right column
    double t = y + 8;
    cell(x, t, r, 7, "Local de pagamento", "LOCAL", report::HAlign::Left, 7);
    cell(x + r, t, 50, 7, "Vencimento", "VENCTO", report::HAlign::Right, 8, true);
    t += 7;
    cell(x, t, r, 7, "Cedente", "CEDENTE");
    cell(x + r, t, 50, 7, "Agência/Código cedente", "AGCOD", report::HAlign::Right);
    t += 7;
    const double q = r / 5;
    cell(x, t, q, 7, "Data do documento", "DATADOC");
    cell(x + q, t, q, 7, "Nº do documento", "NUMDOC");
    cell(x + 2 * q, t, q, 7, "Espécie doc.", "ESPECIEDOC");
    cell(x + 3 * q, t, q, 7, "Aceite", "ACEITE");
    cell(x + 4 * q, t, q, 7, "Data processamento", "DATAPROC");
    cell(x + r, t, 50, 7, "Nosso número", "NOSSONUM", report::HAlign::Right);
    t += 7;
    cell(x, t, q, 7, "Uso do banco", {});
    cell(x + q, t, q, 7, "Carteira", "CARTEIRA");
    cell(x + 2 * q, t, q, 7, "Espécie", "MOEDA");
    cell(x + 3 * q, t, q, 7, "Quantidade", {});
    cell(x + 4 * q, t, q, 7, "(x) Valor", {});
    cell(x + r, t, 50, 7, "(=) Valor do documento", "VALOR", report::HAlign::Right, 8, true);
    t += 7;
    memo(x, t, r, 35, "Instruções (texto de responsabilidade do cedente)", "INSTRUCOES");
    const char* right[] = {"(-) Desconto/Abatimento", "(-) Outras deduções", "(+) Mora/Multa", "(+) Outros acréscimos",
                           "(=) Valor cobrado"};
    for (int i = 0; i < 5; ++i) cell(x + r, t + 7 * i, 50, 7, right[i], {});
    t += 35;
    cell(x, t, w, 14, "Sacado", {});
    text(x + 12, t + 0.8, w - 14, 4, "SACADO", 8, true);
    text(x + 12, t + 4.8, w - 14, 4, "ENDERECO", 7.5, false);
    text(x + 12, t + 8.8, w - 14, 4, "CIDADE", 7.5, false);
    t += 14;
    label(x + w - 70, t + 0.5, 70, 3, "Autenticação mecânica - Ficha de Compensação", 6, report::HAlign::Right);
    // The bars: 103 mm by 13 mm, as the interbank rules ask, with quiet zones in the band.
    Element bars = report::makeBarcode("codbarras", mm(x, t + 1.5, 103, 13), report::Symbology::Interleaved2of5,
                                       "CODBARRAS");
    bars.wideRatio = 3;
    out_.push_back(bars);
  }

  // The company's box over a full-width receipt: its logo (when one loaded)
  // and its identification, kLogoBox mm high.
  void logoBox(double x, double y, double w, const Element* logo) {
    if (logo) {
      Element image = *logo;
      image.rect = mm(x + 0.5, y + 0.5, 44, kLogoBox - 3);
      out_.push_back(image);
    }
    Element id = report::makeField("ident" + std::to_string(out_.size()), mm(x + 47, y + 0.5, w - 47, kLogoBox - 3),
                                   "IDENTIFICACAO");
    id.kind = report::ElementKind::Memo;
    id.stretch = false;
    id.font.size = 7;
    out_.push_back(id);
  }

  // The payer's receipt, 60 mm from y (or the carnê stub, narrower).
  void receipt(double x, double y, double w, bool personalised) {
    bankHead(x, y, w, personalised ? "TITULO_RECIBO" : "LINHA");
    double t = y + 8;
    const double c = w / 3;
    cell(x, t, 2 * c, 7, "Cedente", "CEDENTE");
    cell(x + 2 * c, t, c, 7, "Agência/Código cedente", "AGCOD");
    t += 7;
    cell(x, t, c, 7, "Vencimento", "VENCTO", report::HAlign::Left, 8, true);
    cell(x + c, t, c, 7, "Número do documento", "NUMDOC");
    cell(x + 2 * c, t, c, 7, "Nosso número", "NOSSONUM");
    t += 7;
    cell(x, t, w, 7, "Sacado", "SACADO");
    t += 7;
    const double s = w / 4;
    cell(x, t, s, 7, "(=) Valor do documento", "VALOR", report::HAlign::Right, 8, true);
    cell(x + s, t, s, 7, "(-) Desconto", {});
    cell(x + 2 * s, t, s, 7, "(+) Outros acréscimos", {});
    cell(x + 3 * s, t, s, 7, "(=) Valor cobrado", {});
    t += 7;
    memo(x, t, w, 20, "Demonstrativo", "DEMONSTRATIVO");
    label(x + w - 60, t + 20.5, 60, 3, "Autenticação mecânica - Recibo do Sacado", 6, report::HAlign::Right);
  }

 private:
  std::vector<Element>& out_;
};

const std::vector<std::string> kFields = {"BANCONOME", "BANCOCOD", "LINHA", "LOCAL", "VENCTO", "CEDENTE", "AGCOD",
                                          "DATADOC", "NUMDOC", "ESPECIEDOC", "ACEITE", "DATAPROC", "NOSSONUM",
                                          "CARTEIRA", "MOEDA", "VALOR", "INSTRUCOES", "SACADO", "ENDERECO",
                                          "CIDADE", "CODBARRAS", "DEMONSTRATIVO", "TITULO_RECIBO", "IDENTIFICACAO"};

std::string bankName(std::string_view bank) {
  const SlipBank* b = slipBank(bank);
  return std::string(b ? b->name : bank);
}

std::string percent(const Decimal& d) { return formatWithMask("0.00##", d); }

// The instructions block: the cashier's text, then the charges the portfolio
// sets, and its protest as the bank will run it.
std::string instructions(const SlipAccountSettings& a, const SlipDocument& d) {
  std::string text = d.instrucoesCaixa;
  const auto line = [&text](const std::string& l) { text += (text.empty() ? "" : "\n") + l; };
  if (d.percentualMulta > Decimal()) line("Após o vencimento cobrar multa de " + percent(d.percentualMulta) + "%");
  if (d.percentualJurosDia > Decimal())
    line("Após o vencimento cobrar juros de " + percent(d.percentualJurosDia) + "% ao dia");
  if (const std::string protest = protestInstruction(a.account.bank, a.remessa.layout, d.tipoProtesto, d.diasProtesto);
      !protest.empty())
    line(protest);
  return text;
}

std::vector<db::Value> rowOf(const SlipAccountSettings& a, const SlipDocument& d) {
  const SlipCode code = compensationCode(a.account, d.nossoNumero, d.dataVencimento, d.valorDocumento);
  const std::string doc = !d.cpfSacado.empty() ? " CPF " + d.cpfSacado : !d.cnpjSacado.empty() ? " CNPJ " + d.cnpjSacado : "";
  return {bankName(a.account.bank),
          bankCodeShown(a.account.bank),
          code.line,
          a.localPagamento,
          toBr(d.dataVencimento),
          a.beneficiaryName,
          agencyCodeShown(a.account),
          toBr(d.dataDocumento),
          d.numeroDocumento,
          d.tipoDocumento,
          d.aceite == "Sim" ? "S" : "N",
          toBr(d.dataProcessamento),
          code.nossoNumeroShown,
          a.account.portfolio,
          "R$",
          formatMoney(d.valorDocumento),
          instructions(a, d),
          d.nomeSacado + doc,
          d.enderecoSacado + (d.bairroSacado.empty() ? "" : " - " + d.bairroSacado),
          d.cepSacado + " " + d.cidadeSacado + (d.estadoSacado.empty() ? "" : "-" + d.estadoSacado),
          code.barcode,
          d.demonstrativo,
          "Recibo do Sacado",
          fillReceiptTags("{#I}", {{"I", a.defaults.beneficiaryIdentification}})};
}

// The values of the personalised receipt's field tags that change from slip to slip.
std::map<std::string, std::string> receiptTags(const SlipAccountSettings& a, const SlipDocument& d) {
  const SlipCode code = compensationCode(a.account, d.nossoNumero, d.dataVencimento, d.valorDocumento);
  return {{"Vencimento", toBr(d.dataVencimento)},
          {"NomeSacado", d.nomeSacado},
          {"NumeroDocumento", d.numeroDocumento},
          {"NossoNumeroExibicao", code.nossoNumeroShown},
          {"Moeda", "R$"},
          {"Quantidade", ""},
          {"ValorDocumentoExibicao", formatMoney(d.valorDocumento)},
          {"ValorDescontoExibicao", ""},
          {"ValorOutrosAcrescimosExibicao", ""},
          {"Demonstrativo", d.demonstrativo},
          {"URLOrigem", ""}};
}

std::string escaped(std::string_view text) {
  std::string out;
  for (char c : text) out += c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : std::string(1, c);
  return out;
}

// The tags every slip of the account shares go into the HTML before it is laid
// out, so their line breaks (the identification's "<br>") size their cells.
std::string withAccountTags(std::string html, const SlipAccountSettings& a) {
  const std::pair<std::string, std::string> tags[] = {
      {"<#IdentificacaoCedente>", a.defaults.beneficiaryIdentification},
      {"<#NomeCedente>", escaped(a.beneficiaryName)},
      {"<#AgenciaCodigoCedente>", escaped(agencyCodeShown(a.account))}};
  for (const auto& [tag, value] : tags)
    for (std::size_t at = html.find(tag); at != std::string::npos; at = html.find(tag, at + value.size()))
      html.replace(at, tag.size(), value);
  return html;
}

report::Band addressPage() {
  std::vector<Element> e;
  Drawer draw(e);
  draw.label(20, 100, 150, 5, "Destinatário", 8);
  draw.text(20, 106, 150, 6, "SACADO", 11, true);
  draw.text(20, 113, 150, 6, "ENDERECO", 10, false);
  draw.text(20, 120, 150, 6, "CIDADE", 10, false);
  report::Band b = report::makeBand(BandKind::Detail, "verso", mmToUnits(140), e);
  b.newPageAfter = true;
  return b;
}

}  // namespace

const std::vector<std::string>& layoutNames() {
  static const std::vector<std::string> names = {"Normal",
                                                 "Padrão ",
                                                 "PadrãoEndereçadoVerso ",
                                                 "PadrãoHTML ",
                                                 "InvertidoEndereçadoVerso ",
                                                 "PadrãoReciboPersonalizadoHTML ",
                                                 "PadrãoEndereçadoVersoReciboPersonalizado ",
                                                 "Invertido ",
                                                 "InvertidoEndereçadoVersoReciboPersonalizado ",
                                                 "CarnetReciboLateralDireita",
                                                 "PadrãoVersoPersonalizado ",
                                                 "CarnetReciboLateralEsquerda ",
                                                 "InvertidoVersoPersonalizado ",
                                                 "PadrãoReciboPersonalizado",
                                                 "PadrãoVersoPersonalizadoReciboPersonalizado ",
                                                 "InvertidoReciboPersonalizado ",
                                                 "InvertidoVersoPersonalizadoReciboPersonalizado ",
                                                 "CarnetReciboLateralDireitaPersonalizado",
                                                 "CarnetReciboTopo ",
                                                 "CarnetReciboLateralEsquerdaPersonalizado ",
                                                 "CarnetReciboTopoPersonalizado"};
  return names;
}

SlipDrawing drawingOf(std::string_view name) {
  const auto has = [name](std::string_view part) { return name.find(part) != std::string_view::npos; };
  SlipDrawing d;
  d.slipFirst = has("Invertido");
  d.personalisedReceipt = has("ReciboPersonalizado") || has("ReciboLateralDireitaPersonalizado") ||
                          has("ReciboLateralEsquerdaPersonalizado") || has("ReciboTopoPersonalizado");
  d.addressOnBack = has("Verso");
  if (has("Carnet")) d.carne = has("Direita") ? SlipDrawing::Stub::Right
                               : has("Esquerda") ? SlipDrawing::Stub::Left
                                                 : SlipDrawing::Stub::Top;
  return d;
}

std::string bankCodeShown(std::string_view bank) {
  const SlipBank* b = slipBank(bank);
  return std::string(b ? b->codeShown : bank);
}

report::PageModel drawSlips(const SlipAccountSettings& a, const report::RunOptions& options) {
  const SlipDrawing drawing = drawingOf(a.defaults.print.layout);
  report::Layout l;
  l.name = "boleto";
  l.dataSource = "boletos";
  std::vector<Element> e;
  Drawer draw(e);
  double height = 0;
  // The company's logo, as every print reads it: a missing or unreadable file prints no picture.
  Element logo = report::makeImage("logo", {}, {});
  const bool withLogo = !a.defaults.print.logoFile.empty() && report::loadPicture(logo, a.defaults.print.logoFile);
  ReceiptDrawing html;
  if (drawing.carne == SlipDrawing::Stub::None || drawing.carne == SlipDrawing::Stub::Top) {
    const std::optional<Decimal> margin = Decimal::parse(a.defaults.print.topMargin);
    l.page.setMarginsMm(10, margin ? margin->toDouble() : 10, 10, 5);
    // The receipt above the slip (below it when inverted), full width.
    const double room = (l.page.height - l.page.marginTop - l.page.marginBottom) / mmToUnits(1) - kSlipWithCut - 1;
    const double receiptTop = drawing.slipFirst ? kSlipWithCut : 0;
    double receiptHeight = kLogoBox + kReceipt;
    if (drawing.personalisedReceipt) {
      const std::string& source =
          a.defaults.print.personalisedReceipt.empty() ? defaultReceiptHtml() : a.defaults.print.personalisedReceipt;
      html = drawReceiptHtml(withAccountTags(source, a), 0, receiptTop, 190, room, withLogo ? &logo : nullptr,
                             options.metrics ? *options.metrics : report::approximateMetrics());
      e.insert(e.end(), html.elements.begin(), html.elements.end());
      receiptHeight = html.heightMm;
    } else {
      draw.logoBox(0, receiptTop, 190, withLogo ? &logo : nullptr);
      draw.receipt(0, receiptTop + kLogoBox, 190, false);
    }
    const double slipTop = drawing.slipFirst ? 0 : receiptHeight + 6;
    draw.dashed(0, drawing.slipFirst ? kSlipWithCut - 3 : receiptHeight + 3, 190);
    draw.compensation(0, slipTop, 190);
    height = drawing.slipFirst ? kSlipWithCut + receiptHeight : slipTop + kSlipWithCut - 6;
  } else {
    // The stub is a narrow receipt beside the slip, without the company's box; three slips a page.
    const bool left = drawing.carne == SlipDrawing::Stub::Left;
    draw.receipt(left ? 0 : 150, 0, 48, drawing.personalisedReceipt);
    draw.compensation(left ? 52 : 0, 0, 146);
    height = 93;
    l.page.setMarginsMm(6, 3, 6, 3);
  }
  report::Band slip = report::makeBand(BandKind::Detail, "boleto", mmToUnits(height), e);
  slip.keepTogether = true;
  slip.newPageAfter = drawing.carne == SlipDrawing::Stub::None || drawing.carne == SlipDrawing::Stub::Top;
  l.body.details.push_back(slip);
  if (drawing.addressOnBack && drawing.carne == SlipDrawing::Stub::None) l.body.details.push_back(addressPage());

  std::vector<std::string> fields = kFields;
  fields.insert(fields.end(), html.fields.begin(), html.fields.end());
  report::MemoryTable table(fields);
  for (const SlipDocument& d : a.documents) {
    std::vector<db::Value> row = rowOf(a, d);
    if (!html.fields.empty()) {
      const std::map<std::string, std::string> tags = receiptTags(a, d);
      for (const std::string& t : html.templates) row.emplace_back(fillReceiptTags(t, tags));
    }
    table.append(std::move(row));
  }
  table.first();
  report::Report r(std::move(l));
  r.setData("boletos", table);
  return r.run(options);
}

}  // namespace lumenar::finance::slips
