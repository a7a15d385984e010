#pragma once
// Internal to the renderers (includes Qt): model types to Qt types.
#include <QColor>
#include <QFont>
#include <QPageLayout>

#include "platform/report/geometry.h"

namespace lumenar::report::render {

inline QColor toQColor(const Color& c) { return QColor(c.r, c.g, c.b, c.a); }

// A font drawn at targetDpi on a device whose fonts scale with deviceDpi.
QFont toQFont(const Font& f, double deviceDpi, double targetDpi);

// A page of width x height layout units, without margins.
QPageLayout pageLayout(double width, double height);

}  // namespace lumenar::report::render
