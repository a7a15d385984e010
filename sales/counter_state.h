#pragma once
// What the counter sale TFormbalcao shows to the windows it drives: the sales
// window (its totals and confirmation) runs on the counter's document without
// showing while `showing` is true. The counter window keeps these up to date;
// the defaults stand for "not at the counter".
#include <string>

namespace lumenar::sales {

struct CounterState {
  bool showing = false;  // TFormbalcao is on screen, driving the sales window
  // Index of the counter's operation choice (TFormbalcao.tpoper): 0 sale,
  // 1 quote, ... The confirmation keeps a quote made at the counter.
  int operacao = 1;
  std::string nomecli;  // the counter's client-name box, written into its cash entries
  // Its barcode box: while the counter drives the sales window, code entry
  // reads the code typed or scanned here instead of the order's, and clears it.
  std::string codbar;
  // Index of the counter's print type list (TFormbalcao.cbtipoimp), which the
  // confirmation's print takes instead of the sales window's own.
  int tipoimp = 0;
};

}  // namespace lumenar::sales
