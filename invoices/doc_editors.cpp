#include "invoices/doc_editors.h"

#include "core/layout/design_parts.h"

namespace lumenar::invoices {
namespace {

std::string twoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

}  // namespace

LineEditorBox::LineEditorBox(forms::Control& parent, const std::string& name, const std::string& suffix,
                             const std::string& okName)
    : group(parent, name),
      nome(group, "lnomeitem" + suffix),
      lqtde(group, "lqtde2" + suffix),
      qtde(group, "edqtde2" + suffix),
      lunitario(group, "lunitario2" + suffix),
      unitario(group, "edunitario2" + suffix),
      ok(group, okName) {
  group.setCaption("Iten da nota");
  group.setColor(forms::clBtnFace);  // opaque over the grid it covers
  group.setVisible(false);
}

void LineEditorBox::place(int left, int top) {
  using namespace core::design;
  group.setBounds(left, top, 520, 92);
  nome.setBounds(8, 18, 500, kCaption);
  labelled(lqtde, qtde, 8, 38, 100, "Qtde");
  labelled(lunitario, unitario, 116, 38, 120, "Unitário");
  button(ok, "Ok", 244, 52, 70);
}

InstalmentEditorBox::InstalmentEditorBox(forms::Control& parent, const std::string& name, const std::string& suffix,
                                         const std::string& okName)
    : group(parent, name), ok(group, okName) {
  for (int i = 0; i < kInstalments; ++i) {
    const std::string n = twoDigits(i + 1);
    captions[i] = std::make_unique<forms::Label>(group, "lparc" + n + suffix);
    d[i] = std::make_unique<forms::Edit>(group, "d" + n + suffix);
    v[i] = std::make_unique<forms::Edit>(group, "v" + n + suffix);
  }
  group.setCaption("Vencimentos");
  group.setColor(forms::clBtnFace);  // opaque over the grid it covers
  group.setVisible(false);
}

void InstalmentEditorBox::place(int left, int top) {
  using namespace core::design;
  group.setBounds(left, top, 560, 210);
  for (int i = 0; i < kInstalments; ++i) {
    const int col = i / 6, row = i % 6;
    const int x = 8 + col * 270, y = 20 + row * 28;
    captions[i]->setCaption(twoDigits(i + 1));
    captions[i]->setBounds(x, y + 3, 20, kCaption);
    d[i]->setBounds(x + 24, y, 100, kEdit);
    v[i]->setBounds(x + 130, y, 110, kEdit);
  }
  button(ok, "Ok", 470, 184 - 4, 80);
}

TypedInstalments InstalmentEditorBox::typed() const {
  TypedInstalments t;
  for (int i = 0; i < kInstalments; ++i) {
    t.dates[i] = d[i]->text();
    t.values[i] = v[i]->text();
  }
  return t;
}

void InstalmentEditorBox::show(const TypedInstalments& t) {
  for (int i = 0; i < kInstalments; ++i) {
    d[i]->setText(t.dates[i]);
    v[i]->setText(t.values[i]);
  }
  group.setVisible(true);
}

}  // namespace lumenar::invoices
