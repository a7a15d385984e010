#pragma once
// Values of the window model in the toolkit's terms: texts, colours (the
// designed 0x00BBGGRR encoding and the system colours), fonts.
#include <QColor>
#include <QPalette>
#include <QString>
#include <optional>
#include <string>
#include <string_view>

#include "platform/forms/types.h"

class QWidget;

namespace lumenar::qt {

inline QString toQString(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
inline std::string toStd(const QString& s) { return s.toUtf8().toStdString(); }

// Nothing for the control's own colour; system colours from the palette.
std::optional<QColor> toQColor(forms::Color c, const QPalette& palette);

// The font, and its colour as the widget's text colour (role: the palette role
// the widget writes its text with, besides WindowText).
void applyFont(QWidget& w, const forms::Font& font, QPalette::ColorRole textRole = QPalette::WindowText);
// The background colour; fill paints it behind widgets that draw none of their own.
void applyBackground(QWidget& w, forms::Color c, QPalette::ColorRole role, bool fill);

}  // namespace lumenar::qt
