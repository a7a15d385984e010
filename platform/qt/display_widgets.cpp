// Labels (which windows also use as links), DB texts, images, progress bars,
// and date and time pickers.
#include <QDateTimeEdit>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QProgressBar>
#include <chrono>
#include <functional>

#include "platform/forms/date_time_picker.h"
#include "platform/forms/db_controls.h"
#include "platform/forms/image.h"
#include "platform/forms/label.h"
#include "platform/qt/binding.h"
#include "platform/qt/convert.h"
#include "platform/qt/widgets.h"
#include "platform/report/render/picture_decode.h"

namespace lumenar::qt {
namespace {

using forms::Change;

class ClickableLabel : public QLabel {
 public:
  using QLabel::QLabel;
  // Both callbacks are empty until LabelBinding sets them, hence the test before each call; only
  // the left button triggers them.
  std::function<void()> onClick;
  std::function<void()> onDblClick;

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    QLabel::mousePressEvent(e);
    if (e->button() == Qt::LeftButton && onClick) onClick();
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    QLabel::mouseDoubleClickEvent(e);
    if (e->button() == Qt::LeftButton && onDblClick) onDblClick();
  }
};

// A label's caption marks its accelerator with '&' ("&&" for the sign itself).
QString withoutAccelerator(const QString& caption) {
  QString out;
  for (qsizetype i = 0; i < caption.size(); ++i) {
    // Skips the mark and keeps what follows: "&Save" becomes "Save" and "A && B" becomes "A & B".
    // A single '&' at the very end has nothing to mark and stays.
    if (caption[i] == QLatin1Char('&') && i + 1 < caption.size()) ++i;
    out += caption[i];
  }
  return out;
}

Qt::Alignment alignment(forms::TextAlign a) {
  // The text sits at the top in every case; only the horizontal side follows the model, and an
  // unlisted value means left.
  switch (a) {
    case forms::TextAlign::Right:
      return Qt::AlignRight | Qt::AlignTop;
    case forms::TextAlign::Center:
      return Qt::AlignHCenter | Qt::AlignTop;
    default:
      return Qt::AlignLeft | Qt::AlignTop;
  }
}

class LabelBinding : public Binding {
 public:
  LabelBinding(FormWindow& window, forms::Label& label, QWidget* area)
      : Binding(window, label, new ClickableLabel(area)), label_(label) {
    auto* w = static_cast<ClickableLabel*>(widget());
    // QLabel would otherwise guess the format and render a caption that looks like HTML as markup.
    w->setTextFormat(Qt::PlainText);
    // These callbacks hold this binding's address, so they must not outlive it; the destructor
    // clears them.
    w->onClick = [this] { fromUser([this] { label_.userClick(); }); };
    w->onDblClick = [this] { fromUser([this] { label_.userDblClick(); }); };
  }

  ~LabelBinding() override {
    // The widget may be gone already, which is why it is tested. If it is still there, the
    // callbacks are emptied before the members they use are destroyed.
    if (auto* w = static_cast<ClickableLabel*>(widget())) w->onClick = w->onDblClick = nullptr;
  }

  // A wrapped caption needs a given width to break its lines, so it cannot take its size from the
  // text alone.
  bool autoSizes() const override { return !label_.wordWrap(); }

  void sync(Change what) override {
    auto* w = static_cast<QLabel*>(widget());
    switch (what) {
      case Change::Text: {
        QString text = toQString(label_.caption());
        // Field values show as they are; captions hide their accelerator mark.
        w->setText(label_.kind() == forms::Kind::DBText ? text : withoutAccelerator(text));
        // The text can decide the label's size, so the bounds are applied again after it is set.
        Binding::sync(Change::Bounds);
        break;
      }
      case Change::Appearance:
        Binding::sync(what);
        w->setAlignment(alignment(label_.alignment()));
        w->setWordWrap(label_.wordWrap());
        // The hand marks a label that reacts to a click, which makes it look like a link.
        w->setCursor(label_.OnClick ? Qt::PointingHandCursor : Qt::ArrowCursor);
        // Comes after font and word wrap have been set, because both affect the size a label
        // needs.
        Binding::sync(Change::Bounds);
        break;
      default:
        Binding::sync(what);
        break;
    }
  }

 private:
  forms::Label& label_;
};

// The picture, or a null one and why it is not shown.
QPixmap pixmapOf(const forms::Picture& p, std::string& why) {
  if (p.decoded()) {
    // The rows are packed without padding, so the stride is given explicitly: 5 pixels take 15
    // bytes, where QImage would by default assume rows aligned to 4 bytes, here 16. The image only
    // refers to the picture's buffer; copy() gives it pixels of its own.
    QImage image(p.rgb.data(), p.width, p.height, static_cast<qsizetype>(p.width) * 3, QImage::Format_RGB888);
    return QPixmap::fromImage(image.copy());
  }
  // Any other format, within the pixels a picture may have.
  return QPixmap::fromImage(report::render::decodePicture(p.encoded, &why));
}

class ImageBinding : public Binding {
 public:
  ImageBinding(FormWindow& window, forms::Image& image, QWidget* area)
      : Binding(window, image, new QLabel(area)), image_(image) {}

  void sync(Change what) override {
    switch (what) {
      case Change::Picture:
        // Cleared first, so the reason an earlier picture failed does not stay behind for the next
        // one.
        why_.clear();
        pixmap_ = pixmapOf(image_.picture(), why_);
        show();
        break;
      case Change::Appearance:
        Binding::sync(what);
        // Centring and stretching may have changed; the decoded pixmap_ is reused, so the picture
        // is not decoded again.
        show();
        break;
      default:
        Binding::sync(what);
        break;
    }
  }

  // A scaled copy fits one box size only, so it is made anew when the box changes.
  void placed() override { show(); }

 private:
  // Stretched pictures fill the box; a proportional one keeps its shape, and
  // is shrunk to the box when larger even without stretching.
  void show() {
    auto* w = static_cast<QLabel*>(widget());
    w->setAlignment(image_.center() ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignTop);
    const bool larger = pixmap_.width() > w->width() || pixmap_.height() > w->height();
    if (pixmap_.isNull() && !why_.empty()) {
      // No picture goes without a word: why, in its place.
      w->setWordWrap(true);
      w->setText(QString::fromStdString(why_));
      return;
    }
    // The picture goes in unscaled if it is null, if the box has no area, or if neither rule asks
    // for scaling. In a 100 x 100 box, a proportional picture of 40 x 20 stays as it is without
    // stretching and becomes 100 x 50 with it. One of 200 x 50 shrinks to 100 x 25 either way, and
    // with stretching alone it fills 100 x 100.
    if (pixmap_.isNull() || w->size().isEmpty() || !(image_.stretch() || (image_.proportional() && larger))) {
      w->setPixmap(pixmap_);
      return;
    }
    Qt::AspectRatioMode mode = image_.proportional() ? Qt::KeepAspectRatio : Qt::IgnoreAspectRatio;
    // Scaling starts from the kept original, not from what the label shows, so repeated resizing
    // does not add up losses.
    w->setPixmap(pixmap_.scaled(w->size(), mode, Qt::SmoothTransformation));
  }

  forms::Image& image_;
  QPixmap pixmap_;
  std::string why_;
};

class ProgressBinding : public Binding {
 public:
  ProgressBinding(FormWindow& window, forms::ProgressBar& bar, QWidget* area)
      : Binding(window, bar, new QProgressBar(area)), bar_(bar) {
    static_cast<QProgressBar*>(widget())->setTextVisible(false);
  }

  void sync(Change what) override {
    if (what != Change::Value) {
      Binding::sync(what);
      return;
    }
    auto* w = static_cast<QProgressBar*>(widget());
    // The range has to come first, because QProgressBar ignores a value outside its current range:
    // going from 0..100 to 0..500 with position 300, the value would be lost the other way round.
    w->setRange(bar_.min(), bar_.max());
    w->setValue(bar_.position());
  }

 private:
  forms::ProgressBar& bar_;
};

QDate toQDate(Date d) {
  // The month and day types convert explicitly to unsigned only, hence the two casts.
  return QDate(static_cast<int>(d.year()), static_cast<int>(static_cast<unsigned>(d.month())),
               static_cast<int>(static_cast<unsigned>(d.day())));
}

class PickerBinding : public Binding {
 public:
  PickerBinding(FormWindow& window, forms::DateTimePicker& picker, QWidget* area)
      : Binding(window, picker, new QDateTimeEdit(area)), picker_(picker) {
    // The signal carries a full date and time, but only the half that the picker's kind shows is
    // passed to the model.
    QObject::connect(edit(), &QDateTimeEdit::dateTimeChanged, context(), [this](const QDateTime& v) {
      fromUser([this, v] {
        if (picker_.pickerKind() == forms::PickerKind::Date)
          picker_.userSetDate(makeDate(v.date().year(), static_cast<unsigned>(v.date().month()),
                                       static_cast<unsigned>(v.date().day())));
        else
          picker_.userSetTime(Time{v.time().hour(), v.time().minute(), v.time().second(), 0});
      });
    });
  }

  // The edit field paints Text on Base, not the WindowText and Window roles of a plain widget.
  QPalette::ColorRole textRole() const override { return QPalette::Text; }
  QPalette::ColorRole backgroundRole() const override { return QPalette::Base; }

  void sync(Change what) override {
    if (what != Change::Value && what != Change::Text) {
      Binding::sync(what);
      return;
    }
    // Setting the format or an equal value again would move the widget off
    // the section the user is typing in.
    bool date = picker_.pickerKind() == forms::PickerKind::Date;
    QString format = date ? QStringLiteral("dd/MM/yyyy") : QStringLiteral("HH:mm:ss");
    if (edit()->displayFormat() != format) {
      edit()->setDisplayFormat(format);
      // The calendar popup depends on the kind just as the format does, so the two change
      // together.
      edit()->setCalendarPopup(date);
    }
    Time t = picker_.time();
    // Both halves are set although the format shows only one; the comparison below then covers the
    // whole value.
    QDateTime value(toQDate(picker_.date()), QTime(t.hour, t.minute, t.second));
    if (edit()->dateTime() != value) edit()->setDateTime(value);
  }

  KeyRole keyRole(const KeyStroke& key, char32_t ch) const override {
    using namespace forms;
    // Typed characters are sorted out first, so that the key-press handlers see them. Up, Down,
    // Page Up and Page Down without Ctrl step the field's section in the widget; what is neither
    // these nor an editing key goes to the model.
    if (typesInText(key, ch)) return KeyRole::Typed;
    bool field = key.key == VK_UP || key.key == VK_DOWN || key.key == VK_PRIOR || key.key == VK_NEXT;
    return (field && !key.shift.ctrl) || editingKey(key) ? KeyRole::Native : KeyRole::Model;
  }

 private:
  QDateTimeEdit* edit() const { return static_cast<QDateTimeEdit*>(widget()); }
  forms::DateTimePicker& picker_;
};

}  // namespace

std::unique_ptr<Binding> makeDisplayBinding(FormWindow& window, forms::Control& control, QWidget* area) {
  // DB texts come through here too: they are labels, told apart by their kind when the text is
  // set.
  if (auto* l = dynamic_cast<forms::Label*>(&control)) return std::make_unique<LabelBinding>(window, *l, area);
  if (auto* i = dynamic_cast<forms::Image*>(&control)) return std::make_unique<ImageBinding>(window, *i, area);
  if (auto* p = dynamic_cast<forms::ProgressBar*>(&control)) return std::make_unique<ProgressBinding>(window, *p, area);
  if (auto* d = dynamic_cast<forms::DateTimePicker*>(&control))
    return std::make_unique<PickerBinding>(window, *d, area);
  return nullptr;
}

}  // namespace lumenar::qt
