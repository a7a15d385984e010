/*
 * Runs the preview window around one shown page. Buttons, keys and zoom changes mostly end in
 * showPage, which settles the page number, label and buttons, has render() draw the page at the
 * zoom's resolution, and then sets the scroll position. A resize calls render() directly, so the
 * page and relative position stay. Drawing needs at least one page, which showPage and the resize
 * handler check first.
 */
#include <algorithm>
#include <cmath>

#include "platform/forms/keys.h"
#include "platform/report/preview/preview.h"
#include "platform/report/render/render.h"

namespace lumenar::report::preview {
namespace {

// These limit the fitted resolution only; Zoom::Actual doesn't pass through them. The upper one
// bounds the bitmap when a narrow page meets a wide window.
constexpr double kMinDpi = 24;
constexpr double kMaxDpi = 384;
// What an arrow key scrolls; Page Down keeps one such step of the last view.
constexpr int kLineStep = 40;

// Drops the alpha byte and writes red, green, blue: 0xFF336699 becomes 33 66 99, each cast keeping
// the low eight bits of the shift.
forms::Picture toPicture(const render::PageImage& img) {
  forms::Picture p;
  p.width = img.width;
  p.height = img.height;
  p.rgb.resize(img.argb.size() * 3);
  std::size_t o = 0;
  for (std::uint32_t px : img.argb) {
    p.rgb[o++] = static_cast<std::uint8_t>(px >> 16);
    p.rgb[o++] = static_cast<std::uint8_t>(px >> 8);
    p.rgb[o++] = static_cast<std::uint8_t>(px);
  }
  return p;
}

}  // namespace

ReportPreview::ReportPreview(forms::Application& app, PageModel model, std::string title, std::string formName)
    : Form(app, std::move(formName)), model_(std::move(model)), title_(std::move(title)) {
  setCaption(title_.empty() ? "Visualização de impressão" : "Visualização de impressão - " + title_);
  setPosition(forms::FormPosition::ScreenCenter);
  setWindowState(forms::WindowState::Maximized);
  setBounds(0, 0, 900, 640);
  setKeyPreview(true);
  layoutControls();

  btprimeira.OnClick = [this] { showPage(0); };
  btanterior.OnClick = [this] { showPage(page_ - 1); };
  btproxima.OnClick = [this] { showPage(page_ + 1); };
  btultima.OnClick = [this] { showPage(model_.pageCount() - 1); };
  btlargura.OnClick = [this] { setZoom(Zoom::FitWidth); };
  bt100.OnClick = [this] { setZoom(Zoom::Actual); };
  btimprimir.OnClick = [this] { btimprimirClick(); };
  btconfirmar.OnClick = [this] { btconfirmarClick(); };
  btcancelar.OnClick = [this] { gpimpressao.setVisible(false); };
  btsalvar.OnClick = [this] { btsalvarClick(); };
  btfechar.OnClick = [this] { close(); };
  OnKeyDown = [this](forms::KeyCode& key, forms::ShiftState shift) { FormKeyDown(key, shift); };
  // The first drawing waits until here, when the window is being shown; page_ is kept, so showing
  // the form again returns to the same page.
  OnShow = [this] { showPage(page_); };
  // Fitted to the width, the page follows the window's size and keeps its
  // place on the page.
  fundo.OnResize = [this] {
    if (zoom_ != Zoom::FitWidth || !visible() || model_.pageCount() == 0) return;
    const int before = fundo.contentHeight();
    // Taken as a fraction before render() changes the content height: position 300 of 1200 gives
    // 0.25, which becomes 400 if the new content is 1600 high.
    const double at = before > 0 ? static_cast<double>(fundo.vertPosition()) / before : 0;
    render();
    fundo.setVertPosition(static_cast<int>(at * fundo.contentHeight()));
  };
}

void ReportPreview::layoutControls() {
  barra.setAlign(forms::Align::Top);
  barra.setBounds(0, 0, 900, 34);
  struct Place {
    forms::Control& c;
    int left;
    int width;
    const char* caption;
    const char* hint;
  };
  const Place places[] = {
      {btprimeira, 4, 28, "|<", "Primeira página"},
      {btanterior, 34, 28, "<", "Página anterior"},
      {lpagina, 68, 120, "", ""},
      {btproxima, 192, 28, ">", "Próxima página"},
      {btultima, 222, 28, ">|", "Última página"},
      {btlargura, 264, 70, "Largura", "Ajustar à largura"},
      {bt100, 336, 50, "100%", "Tamanho real"},
      {btimprimir, 400, 80, "Imprimir", "Imprimir"},
      {btsalvar, 484, 80, "Salvar", "Salvar em arquivo"},
      {btfechar, 568, 80, "Fechar", "Fechar"},
  };
  for (const Place& p : places) {
    p.c.setBounds(p.left, 5, p.width, 24);
    p.c.setCaption(p.caption);
    p.c.setHint(p.hint);
  }
  // Must follow the loop, which puts every control at top 5.
  lpagina.setTop(10);
  lpagina.setAlignment(forms::TextAlign::Center);
  btfechar.setCancel(true);

  gpimpressao.setCaption("Imprimir");
  // Placed right below the 34-high bar, its left edge in line with btimprimir.
  gpimpressao.setBounds(400, 34, 360, 84);
  gpimpressao.setVisible(false);
  limpressora.setCaption("Impressora");
  limpressora.setBounds(8, 18, 80, 16);
  impressoras.setStyle(forms::ComboStyle::DropDownList);
  impressoras.setBounds(90, 16, 260, 22);
  lcopias.setCaption("Cópias");
  lcopias.setBounds(8, 50, 80, 16);
  copias.setBounds(90, 48, 50, 22);
  copias.setMaxLength(3);
  btconfirmar.setCaption("Imprimir");
  btconfirmar.setBounds(190, 46, 76, 26);
  btcancelar.setCaption("Cancelar");
  btcancelar.setBounds(272, 46, 76, 26);

  fundo.setAlign(forms::Align::Client);
  fundo.setBounds(0, 34, 900, 606);
  fundo.setColor(forms::clGray);
  // The left margin set here is read back by fitWidthDpi, which leaves the same on the right.
  imagem.setBounds(8, 8, 0, 0);
}

// Takes an index out of range and clamps it, so callers pass page_ - 1 or pageCount() - 1
// unchecked; the latter is -1 for an empty model, which shows no page.
void ReportPreview::showPage(int index, bool atEnd) {
  const int count = model_.pageCount();
  page_ = count == 0 ? 0 : std::clamp(index, 0, count - 1);
  lpagina.setCaption(count == 0 ? "Sem páginas"
                                : "Página " + std::to_string(page_ + 1) + " de " + std::to_string(count));
  btprimeira.setEnabled(page_ > 0);
  btanterior.setEnabled(page_ > 0);
  btproxima.setEnabled(page_ + 1 < count);
  btultima.setEnabled(page_ + 1 < count);
  btimprimir.setEnabled(count > 0);
  btsalvar.setEnabled(count > 0);
  if (count == 0) {
    imagem.clear();
    imagem.setBounds(8, 8, 0, 0);
    return;
  }
  render();
  // Scrolled only after render(), since the range depends on the height of the page just drawn.
  fundo.scrollTo(0, atEnd ? fundo.vertRange() : 0);
}

// Needs page_ to index an existing page. The bounds are set from the bitmap before it is moved
// into the control.
void ReportPreview::render() {
  dpi_ = zoom_ == Zoom::Actual ? kUnitsPerInch : fitWidthDpi();
  forms::Picture pic = toPicture(render::renderPage(model_, page_, dpi_));
  imagem.setBounds(8, 8, pic.width, pic.height);
  imagem.setPicture(std::move(pic));
}

// A view 600 high moves by 560. The step never falls below kLineStep, so a very low window still
// advances; once at the bottom, the next press turns the page.
void ReportPreview::pageDown() {
  if (fundo.vertPosition() < fundo.vertRange())
    fundo.scrollBy(0, std::max(kLineStep, fundo.clientHeight() - kLineStep));
  else if (page_ + 1 < model_.pageCount())
    showPage(page_ + 1);
}

void ReportPreview::pageUp() {
  if (fundo.vertPosition() > 0)
    fundo.scrollBy(0, -std::max(kLineStep, fundo.clientHeight() - kLineStep));
  else if (page_ > 0)
    showPage(page_ - 1, true);
}

void ReportPreview::setZoom(Zoom z) {
  zoom_ = z;
  // Before the window is visible only the choice is stored, and OnShow draws with it. Afterwards
  // the page is redrawn from its top.
  if (visible()) showPage(page_);
}

double ReportPreview::fitWidthDpi() const {
  const double pageWidth = model_.pages[static_cast<std::size_t>(page_)].width;
  // Falls back on the form's own width while the scroll box has none. With 900 and a margin of 8,
  // the room is 884.
  const int area = fundo.clientWidth() > 0 ? fundo.clientWidth() : width();
  const int room = area - 2 * imagem.left();
  if (pageWidth <= 0 || room <= 0) return kUnitsPerInch;
  // A page twice as wide as the room is drawn at half kUnitsPerInch, unless the limits step in.
  return std::clamp(kUnitsPerInch * room / pageWidth, kMinDpi, kMaxDpi);
}

void ReportPreview::FormKeyDown(forms::KeyCode& key, forms::ShiftState) {
  // While the print panel is open the keys stay with its controls: arrows, Home and End serve the
  // printer list and the copies field.
  if (gpimpressao.visible()) return;
  switch (key) {
    case forms::VK_NEXT:
      pageDown();
      break;
    case forms::VK_PRIOR:
      pageUp();
      break;
    case forms::VK_DOWN:
      fundo.scrollBy(0, kLineStep);
      break;
    case forms::VK_UP:
      fundo.scrollBy(0, -kLineStep);
      break;
    case forms::VK_RIGHT:
      fundo.scrollBy(kLineStep, 0);
      break;
    case forms::VK_LEFT:
      fundo.scrollBy(-kLineStep, 0);
      break;
    case forms::VK_HOME:
      showPage(0);
      break;
    case forms::VK_END:
      // Goes to the bottom of the last page, where btultima shows its top.
      showPage(model_.pageCount() - 1, true);
      break;
    default:
      return;
  }
  // Key preview gives the form each key first; zero marks it as used, so the focused control
  // doesn't act on it too. Keys not listed returned above, unchanged.
  key = 0;
}

}  // namespace lumenar::report::preview
