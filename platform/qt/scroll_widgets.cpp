// The scroll box: a scroll area whose inner widget holds the children, as
// large as their extent. The scroll bars, the mouse wheel and the model's
// positions stay in step both ways; the viewport's real size goes to the
// model, so content fitted to the box (a preview page) fits what is on screen.
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <functional>

#include "platform/forms/scroll_box.h"
#include "platform/qt/binding.h"
#include "platform/qt/form_window.h"
#include "platform/qt/widgets.h"

namespace lumenar::qt {
namespace {

using forms::Change;

class ScrollArea : public QScrollArea {
 public:
  explicit ScrollArea(QWidget* parent) : QScrollArea(parent) {}
  std::function<void()> onViewportResized;

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QScrollArea::resizeEvent(e);
    if (onViewportResized) onViewportResized();
  }
};

class ScrollBoxBinding : public Binding {
 public:
  ScrollBoxBinding(FormWindow& window, forms::ScrollBox& box, QWidget* area)
      : Binding(window, box, new ScrollArea(area)), box_(box), inner_(new QWidget) {
    auto* a = scrollArea();
    a->setWidgetResizable(false);
    // Always there, so content fitted to the width does not make it come and go.
    a->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    a->setWidget(inner_);
    a->setFocusPolicy(Qt::NoFocus);
    a->onViewportResized = [this] { reportViewport(); };
    for (QScrollBar* bar : {a->horizontalScrollBar(), a->verticalScrollBar()})
      QObject::connect(bar, &QScrollBar::valueChanged, context(), [this](int) {
        if (applying_) return;
        fromUser([this] {
          box_.scrollTo(scrollArea()->horizontalScrollBar()->value(), scrollArea()->verticalScrollBar()->value());
        });
      });
  }

  QWidget* childArea() const override { return inner_; }

  void sync(Change what) override {
    if (what == Change::Value)
      applyPositions();
    else
      Binding::sync(what);
  }

  void childrenPlaced() override {
    inner_->resize(box_.contentWidth(), box_.contentHeight());
    applyPositions();
  }

 private:
  ScrollArea* scrollArea() const { return static_cast<ScrollArea*>(widget()); }

  void applyPositions() {
    applying_ = true;
    scrollArea()->horizontalScrollBar()->setValue(box_.horzPosition());
    scrollArea()->verticalScrollBar()->setValue(box_.vertPosition());
    applying_ = false;
  }

  // After the layout settled: the model may re-lay its content at the new size.
  void reportViewport() {
    if (reportPending_) return;
    reportPending_ = true;
    QTimer::singleShot(0, context(), [this] {
      reportPending_ = false;
      QSize s = scrollArea()->viewport()->size();
      window_.userAction([this, s] { box_.userResize(s.width(), s.height()); });
    });
  }

  forms::ScrollBox& box_;
  QWidget* inner_;
  bool applying_ = false;
  bool reportPending_ = false;
};

}  // namespace

std::unique_ptr<Binding> makeScrollBinding(FormWindow& window, forms::Control& control, QWidget* area) {
  auto* box = dynamic_cast<forms::ScrollBox*>(&control);
  return box ? std::make_unique<ScrollBoxBinding>(window, *box, area) : nullptr;
}

}  // namespace lumenar::qt
