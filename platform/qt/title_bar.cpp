#include "platform/qt/title_bar.h"

#include <QApplication>
#include <QFontMetrics>
#include <QWidget>

namespace lumenar::qt {
namespace {

constexpr int kMargins = 24;
constexpr int kIcon = 22;
constexpr int kButton = 28;

}  // namespace

int titleBarWidth(const QWidget& window) {
  if (window.windowTitle().isEmpty()) return 0;
  QFont bold = QApplication::font();
  bold.setBold(true);
  const Qt::WindowFlags flags = window.windowFlags();
  const bool plain = (flags & Qt::WindowType_Mask) == Qt::Window;
  int buttons = 1;
  if (plain || flags.testFlag(Qt::WindowMinimizeButtonHint)) ++buttons;
  if (plain || flags.testFlag(Qt::WindowMaximizeButtonHint)) ++buttons;
  return QFontMetrics(bold).horizontalAdvance(window.windowTitle()) + kMargins + kIcon + buttons * kButton;
}

}  // namespace lumenar::qt
