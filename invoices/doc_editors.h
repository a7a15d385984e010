#pragma once
// The two small editors the desk shows over its invoice pages, each twice
// (the detail's "Itens"/"Cobrança" pages and the condensed "NF-e" page): the
// line editor "Iten da nota" (quantity and unit price of one line) and the
// instalment editor "Vencimentos" (twelve due dates and amounts). Hidden until
// their button shows them; their boxes are plain text, read and checked on
// "Ok".
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "invoices/instalments.h"
#include "platform/forms/button.h"
#include "platform/forms/edit.h"
#include "platform/forms/label.h"

namespace lumenar::invoices {

struct LineEditorBox {
  // suffix tells the twins' boxes apart; okName is the "Ok" button's name.
  LineEditorBox(forms::Control& parent, const std::string& name, const std::string& suffix, const std::string& okName);
  void place(int left, int top);

  forms::GroupBox group;
  forms::Label nome;
  forms::Label lqtde;
  forms::Edit qtde;
  forms::Label lunitario;
  forms::Edit unitario;
  forms::BitBtn ok;
  std::int64_t line = 0;  // ITENSPEDIDO.CODIGO of the line being edited
};

struct InstalmentEditorBox {
  InstalmentEditorBox(forms::Control& parent, const std::string& name, const std::string& suffix,
                      const std::string& okName);
  void place(int left, int top);
  TypedInstalments typed() const;
  void show(const TypedInstalments& t);

  forms::GroupBox group;
  std::array<std::unique_ptr<forms::Label>, kInstalments> captions;
  std::array<std::unique_ptr<forms::Edit>, kInstalments> d, v;
  forms::BitBtn ok;
};

}  // namespace lumenar::invoices
