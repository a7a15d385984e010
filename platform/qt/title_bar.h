#pragma once
// How wide a window must be for the desktop to show its title whole: the
// title in the bold face title bars use, the window's icon, the close,
// minimise and maximise buttons (a desktop may draw all three on a box that
// asks for one) and the bar's margins. Windows and boxes are never made
// narrower than this.
class QWidget;

namespace lumenar::qt {

int titleBarWidth(const QWidget& window);

}  // namespace lumenar::qt
