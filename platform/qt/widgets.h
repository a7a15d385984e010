#pragma once
// The bindings of each family of controls: one widget per kind of control,
// whatever the window.
#include <QWidget>
#include <memory>

#include "platform/forms/control.h"

namespace lumenar::qt {

class Binding;
class FormWindow;

// The binding of any control, its widget a child of area; null for kinds
// without a widget.
std::unique_ptr<Binding> makeBinding(FormWindow& window, forms::Control& control, QWidget* area);

// Edits, masked edits, memos and their data-aware kinds.
std::unique_ptr<Binding> makeTextBinding(FormWindow& window, forms::Control& control, QWidget* area);
// Push, bitmap and speed buttons, check boxes, radio buttons and radio groups.
std::unique_ptr<Binding> makeButtonBinding(FormWindow& window, forms::Control& control, QWidget* area);
// Combo boxes (plain, data-aware, lookup) and list boxes.
std::unique_ptr<Binding> makeListBinding(FormWindow& window, forms::Control& control, QWidget* area);
// Labels, DB texts, images, progress bars, date and time pickers.
std::unique_ptr<Binding> makeDisplayBinding(FormWindow& window, forms::Control& control, QWidget* area);
// Panels, group boxes, page controls and tab sheets.
std::unique_ptr<Binding> makeContainerBinding(FormWindow& window, forms::Control& control, QWidget* area);
// Scroll boxes.
std::unique_ptr<Binding> makeScrollBinding(FormWindow& window, forms::Control& control, QWidget* area);
// DB grids.
std::unique_ptr<Binding> makeGridBinding(FormWindow& window, forms::Control& control, QWidget* area);

}  // namespace lumenar::qt
