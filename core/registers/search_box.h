#pragma once
// The list page's right-hand column the small registrations and the product
// links share: the search box with its "Consultar" and the order box.
#include "platform/forms/button.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/edit.h"
#include "platform/forms/label.h"

namespace lumenar::core {

inline void designSearchBox(forms::GroupBox& pesquisa, forms::Edit& text, forms::Button& consultar,
                            forms::GroupBox& filtro, forms::ComboBox& ordem) {
  pesquisa.setCaption("Pesquisa");
  pesquisa.setBounds(570, 0, 218, 70);
  text.setBounds(8, 16, 200, 21);
  text.setMaxLength(50);
  consultar.setCaption("Consultar");
  consultar.setBounds(128, 40, 80, 25);
  filtro.setCaption("Filtro SQL");
  filtro.setBounds(570, 74, 218, 50);
  ordem.setBounds(8, 20, 200, 21);
  ordem.setHint("Ordem");
}

}  // namespace lumenar::core
