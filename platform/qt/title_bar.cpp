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
  // A plain window reports the minimise and maximise hints it has by default.
  const Qt::WindowFlags flags = window.windowFlags();
  const int buttons = 1 + flags.testFlag(Qt::WindowMinimizeButtonHint) + flags.testFlag(Qt::WindowMaximizeButtonHint);
  return QFontMetrics(bold).horizontalAdvance(window.windowTitle()) + kMargins + kIcon + buttons * kButton;
}

}  // namespace lumenar::qt
