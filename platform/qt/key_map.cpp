/*
 * Turns a toolkit key and its modifier bits into a KeyStroke: function keys, letters and digits
 * are computed, the rest are looked up in a table, and a key found in neither keeps code 0.
 */
#include "platform/qt/key_map.h"

#include <QtCore/qnamespace.h>

namespace lumenar::qt {
namespace {

struct Pair {
  int qt;
  forms::KeyCode key;
};

constexpr Pair kKeys[] = {
    {Qt::Key_Return, forms::VK_RETURN}, {Qt::Key_Enter, forms::VK_RETURN},  {Qt::Key_Escape, forms::VK_ESCAPE},
    {Qt::Key_Tab, forms::VK_TAB},       {Qt::Key_Backtab, forms::VK_TAB},   {Qt::Key_Backspace, forms::VK_BACK},
    {Qt::Key_Space, forms::VK_SPACE},   {Qt::Key_PageUp, forms::VK_PRIOR},  {Qt::Key_PageDown, forms::VK_NEXT},
    {Qt::Key_End, forms::VK_END},       {Qt::Key_Home, forms::VK_HOME},     {Qt::Key_Left, forms::VK_LEFT},
    {Qt::Key_Up, forms::VK_UP},         {Qt::Key_Right, forms::VK_RIGHT},   {Qt::Key_Down, forms::VK_DOWN},
    {Qt::Key_Insert, forms::VK_INSERT}, {Qt::Key_Delete, forms::VK_DELETE},
};

}  // namespace

KeyStroke keyStroke(int qtKey, int qtModifiers) {
  KeyStroke k;
  // Shift+Tab can arrive as Key_Backtab, which the table maps to VK_TAB, so shift is forced here
  // to tell it from a plain Tab.
  k.shift.shift = (qtModifiers & Qt::ShiftModifier) != 0 || qtKey == Qt::Key_Backtab;
  k.shift.ctrl = (qtModifiers & Qt::ControlModifier) != 0;
  k.shift.alt = (qtModifiers & Qt::AltModifier) != 0;
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) {
    // Both ranges run in order: Key_F3 is two past Key_F1 and becomes VK_F1 + 2.
    k.key = static_cast<forms::KeyCode>(forms::VK_F1 + (qtKey - Qt::Key_F1));
  } else if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)) {
    k.key = static_cast<forms::KeyCode>(qtKey);  // the toolkit codes them as their upper-case ASCII
  } else {
    for (const Pair& p : kKeys)
      if (p.qt == qtKey) k.key = p.key;
  }
  return k;
}

}  // namespace lumenar::qt
