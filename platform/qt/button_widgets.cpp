// Buttons, check boxes, radio buttons and radio groups. The widgets never
// change their own state: a click goes to the model, and the checked state
// shown is the model's.
#include <QCheckBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QIcon>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <algorithm>
#include <type_traits>
#include <vector>

#include "platform/base/file_read.h"
#include "platform/forms/button.h"
#include "platform/forms/check_box.h"
#include "platform/forms/radio_group.h"
#include "platform/picture/picture_rule.h"
#include "platform/qt/binding.h"
#include "platform/qt/convert.h"
#include "platform/qt/widgets.h"
#include "platform/report/render/picture_decode.h"

namespace lumenar::qt {
namespace {

using forms::Change;

// A button's picture is a small icon file; anything else at its name (a
// pipe, a device, a large file, one declaring more pixels than a picture may
// have) shows no picture rather than hold the window.
constexpr std::uintmax_t kLargestGlyphFile = 1u << 20;

QIcon glyphIcon(const forms::Button& b) {
  auto* bit = dynamic_cast<const forms::BitBtn*>(&b);
  if (!bit || bit->glyph().empty()) return {};
  std::string bytes;
  try {
    bytes = picture::readShownPicture(bit->glyph(), kLargestGlyphFile);
  } catch (const FileReadError&) {
    return {};
  }
  const QImage picture = report::render::decodePicture(bytes);
  if (picture.isNull()) return {};
  return QIcon(QPixmap::fromImage(picture));
}

// Push buttons, and the flat speed buttons that never take the focus.
class ButtonBinding : public Binding {
 public:
  ButtonBinding(FormWindow& window, forms::Button& button, QAbstractButton* widget)
      : Binding(window, button, widget), button_(button) {
    QObject::connect(widget, &QAbstractButton::clicked, context(),
                     [this] { fromUser([this] { button_.userClick(); }); });
  }

  QPalette::ColorRole textRole() const override { return QPalette::ButtonText; }
  QPalette::ColorRole backgroundRole() const override { return QPalette::NoRole; }

  void sync(Change what) override {
    auto* w = static_cast<QAbstractButton*>(widget());
    switch (what) {
      case Change::Text:
        w->setText(toQString(button_.caption()));
        break;
      case Change::Picture:
        w->setIcon(glyphIcon(button_));
        break;
      case Change::Appearance:
        Binding::sync(what);
        if (auto* push = qobject_cast<QPushButton*>(w)) push->setDefault(button_.isDefault());
        break;
      default:
        Binding::sync(what);
        break;
    }
  }

 private:
  forms::Button& button_;
};

QAbstractButton* speedButton(QWidget* area) {
  auto* b = new QToolButton(area);
  b->setFocusPolicy(Qt::NoFocus);
  b->setAutoRaise(true);
  b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  return b;
}

// Check boxes (plain and data-aware) and radio buttons.
template <class Model, class Widget>
class CheckBinding : public Binding {
 public:
  CheckBinding(FormWindow& window, Model& model, QWidget* area)
      : Binding(window, model, new Widget(area)), model_(model) {
    if constexpr (std::is_same_v<Widget, QRadioButton>) box()->setAutoExclusive(false);
    QObject::connect(box(), &QAbstractButton::clicked, context(), [this] { fromUser([this] { model_.userClick(); }); });
  }

  void sync(Change what) override {
    switch (what) {
      case Change::Text:
        box()->setText(toQString(model_.caption()));
        break;
      case Change::Checked:
        box()->setChecked(model_.checked());
        break;
      default:
        Binding::sync(what);
        break;
    }
  }

 private:
  Widget* box() const { return static_cast<Widget*>(widget()); }
  Model& model_;
};

// A radio group: a titled box with one radio button per item, filled column
// by column.
class RadioGroupBinding : public Binding {
 public:
  RadioGroupBinding(FormWindow& window, forms::RadioGroup& group, QWidget* area)
      : Binding(window, group, new QGroupBox(area)), group_(group), columns_(group.columns()) {
    // Rows spread over the box's height below its title with no spacing
    // and no margin above or below, so three items fit a box designed 70
    // pixels high, and two rows one designed 35 high, without clipping.
    auto* grid = new QGridLayout(box());
    grid->setContentsMargins(6, 0, 6, 0);
    grid->setVerticalSpacing(0);
  }

  void sync(Change what) override {
    switch (what) {
      case Change::Text:
        box()->setTitle(toQString(group_.caption()));
        break;
      case Change::Items:
        rebuild();
        break;
      case Change::Appearance:
        Binding::sync(what);
        if (columns_ != group_.columns()) rebuild();
        break;
      case Change::ItemIndex:
        for (size_t i = 0; i < buttons_.size(); ++i) buttons_[i]->setChecked(static_cast<int>(i) == group_.itemIndex());
        break;
      default:
        Binding::sync(what);
        break;
    }
  }

 private:
  QGroupBox* box() const { return static_cast<QGroupBox*>(widget()); }

  void rebuild() {
    // Later: a click on one of them may be what changed the items.
    for (QRadioButton* b : buttons_) {
      b->hide();
      b->setParent(nullptr);
      b->deleteLater();
    }
    buttons_.clear();
    columns_ = group_.columns();
    auto* grid = static_cast<QGridLayout*>(box()->layout());
    int n = group_.items().count();
    int columns = std::max(1, group_.columns());
    int rows = std::max(1, (n + columns - 1) / columns);
    for (int i = 0; i < n; ++i) {
      auto* b = new QRadioButton(toQString(group_.items()[i]), box());
      b->setAutoExclusive(false);
      // A row as tall as its text, not as its focus frame, when the box is tight.
      b->setMinimumHeight(QFontMetrics(b->font()).height());
      b->setChecked(i == group_.itemIndex());
      QObject::connect(b, &QAbstractButton::clicked, context(),
                       [this, i] { fromUser([this, i] { group_.userSelect(i); }); });
      grid->addWidget(b, i % rows, i / rows);
      buttons_.push_back(b);
    }
  }

  forms::RadioGroup& group_;
  std::vector<QRadioButton*> buttons_;
  int columns_;
};

}  // namespace

std::unique_ptr<Binding> makeButtonBinding(FormWindow& window, forms::Control& control, QWidget* area) {
  if (auto* b = dynamic_cast<forms::Button*>(&control)) {
    QAbstractButton* w = control.kind() == forms::Kind::SpeedButton ? speedButton(area) : new QPushButton(area);
    return std::make_unique<ButtonBinding>(window, *b, w);
  }
  if (auto* c = dynamic_cast<forms::CheckBox*>(&control))
    return std::make_unique<CheckBinding<forms::CheckBox, QCheckBox>>(window, *c, area);
  if (auto* r = dynamic_cast<forms::RadioButton*>(&control))
    return std::make_unique<CheckBinding<forms::RadioButton, QRadioButton>>(window, *r, area);
  if (auto* g = dynamic_cast<forms::RadioGroup*>(&control))
    return std::make_unique<RadioGroupBinding>(window, *g, area);
  return nullptr;
}

}  // namespace lumenar::qt
