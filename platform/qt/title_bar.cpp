#include "platform/qt/title_bar.h"

#include <QApplication>
#include <QFontMetrics>
#include <QWidget>

namespace lumenar::qt {
namespace {

constexpr int kMargins = 24;
constexpr int kIcon = 22;
constexpr int kButton = 28;
constexpr int kButtons = 3;  // close, minimise, maximise

}  // namespace

int titleBarWidth(const QWidget& window) {
  if (window.windowTitle().isEmpty()) return 0;
  QFont bold = QApplication::font();
  bold.setBold(true);
  // The desktop decides which buttons a bar holds: many draw minimise and
  // maximise on a box too, whatever it asks for (a 200-px box cut "Valor
  // recebido" to "Valor ...cebido"), so every bar is measured with all three.
  return QFontMetrics(bold).horizontalAdvance(window.windowTitle()) + kMargins + kIcon + kButtons * kButton;
}

}  // namespace lumenar::qt
