/*
 * Turns the window model's colours and fonts into Qt values and writes them to widgets. An empty
 * result from toQColor stands for the control's own colour; applyFont and applyBackground fill it
 * from the application's palette, so a return to the default also undoes an earlier colour. Both
 * compare before they write, since a new font or palette sends change events to the widget and its
 * children.
 */
#include "platform/qt/convert.h"

#include <QApplication>
#include <QFont>
#include <QWidget>

namespace lumenar::qt {
namespace {

// System colours by their number (the low byte of 0xFF0000nn).
std::optional<QPalette::ColorRole> systemRole(std::uint32_t n) {
  switch (n) {
    case 0x05:
      return QPalette::Base;
    case 0x08:
      return QPalette::Text;
    case 0x0D:
      return QPalette::Highlight;
    case 0x0E:
      return QPalette::HighlightedText;
    case 0x0F:
      return QPalette::Button;
    case 0x11:
      return QPalette::PlaceholderText;
    case 0x12:
      return QPalette::ButtonText;
    case 0x17:
      return QPalette::ToolTipText;
    case 0x18:
      return QPalette::ToolTipBase;
    default:
      return std::nullopt;
  }
}

}  // namespace

std::optional<QColor> toQColor(forms::Color c, const QPalette& palette) {
  if (c.isDefault()) return std::nullopt;
  if (c == forms::clNone) return QColor(Qt::transparent);
  if (c.isSystem()) {
    // 0xFF00000F gives 0x0F, the Button role; a number without a role counts as the control's own
    // colour.
    auto role = systemRole(c.value & 0xFFu);
    if (!role) return std::nullopt;
    return palette.color(*role);
  }
  return QColor(c.red(), c.green(), c.blue());
}

void applyFont(QWidget& w, const forms::Font& font, QPalette::ColorRole textRole) {
  // Starting from the application's font, not the widget's, lets an empty name or a size of 0
  // bring the default back.
  QFont f = QApplication::font();
  if (!font.name.empty()) f.setFamily(toQString(font.name));
  if (font.size > 0) f.setPointSize(font.size);
  f.setBold(font.bold);
  f.setItalic(font.italic);
  f.setUnderline(font.underline);
  if (f != w.font()) w.setFont(f);
  QPalette p = w.palette();
  QColor color = toQColor(font.color, QApplication::palette()).value_or(QApplication::palette().color(textRole));
  if (p.color(QPalette::WindowText) == color && p.color(textRole) == color) return;
  // Disabled widgets keep the palette's grey text.
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
    p.setColor(g, QPalette::WindowText, color);
    p.setColor(g, textRole, color);
  }
  w.setPalette(p);
}

void applyBackground(QWidget& w, forms::Color c, QPalette::ColorRole role, bool fill) {
  std::optional<QColor> color = toQColor(c, QApplication::palette());
  QPalette p = w.palette();
  QColor wanted = color.value_or(QApplication::palette().color(role));
  if (p.color(role) != wanted) {
    p.setColor(role, wanted);
    w.setPalette(p);
  }
  // With the control's own colour nothing is filled, so the parent shows through.
  w.setAutoFillBackground(fill && color.has_value());
}

}  // namespace lumenar::qt
