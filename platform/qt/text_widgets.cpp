// Edits, masked edits and memos: the widget edits (caret, selection,
// clipboard, mask) and hands the model the whole new text.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <algorithm>

#include "platform/forms/edit.h"
#include "platform/qt/binding.h"
#include "platform/qt/convert.h"
#include "platform/qt/edit_mask.h"
#include "platform/qt/widgets.h"

namespace lumenar::qt {
namespace {

using forms::Change;

class LineEditBinding : public Binding {
 public:
  LineEditBinding(FormWindow& window, forms::Edit& edit, QWidget* area)
      : Binding(window, edit, new QLineEdit(area)), edit_(edit) {
    QObject::connect(line(), &QLineEdit::textEdited, context(),
                     [this] { fromUser([this] { edit_.userSetText(typedText()); }); });
  }

  QPalette::ColorRole textRole() const override { return QPalette::Text; }
  QPalette::ColorRole backgroundRole() const override { return QPalette::Base; }

  void sync(Change what) override {
    switch (what) {
      case Change::Text:
        showText();
        break;
      case Change::ReadOnly:
        line()->setReadOnly(edit_.readOnly());
        break;
      case Change::Appearance:
        Binding::sync(what);
        syncAppearance();
        break;
      default:
        Binding::sync(what);
        break;
    }
  }

  KeyRole keyRole(const KeyStroke& key, char32_t ch) const override {
    if (typesInText(key, ch)) return KeyRole::Typed;
    return editingKey(key) ? KeyRole::Native : KeyRole::Model;
  }

  void focused() override {
    if (edit_.allSelected()) line()->selectAll();
  }

 private:
  QLineEdit* line() const { return static_cast<QLineEdit*>(widget()); }

  // Each of these setters puts the caret at the end: only real changes.
  void syncAppearance() {
    QLineEdit::EchoMode echo = edit_.passwordChar() ? QLineEdit::Password : QLineEdit::Normal;
    if (line()->echoMode() != echo) line()->setEchoMode(echo);
    syncMask();
    int length = edit_.maxLength() > 0 ? edit_.maxLength() : 32767;
    if (mask_.empty() && line()->maxLength() != length) line()->setMaxLength(length);
  }

  void syncMask() {
    auto* masked = dynamic_cast<forms::MaskEdit*>(&edit_);
    std::string designed = masked ? masked->editMask() : std::string();
    if (designed == maskText_) return;
    maskText_ = designed;
    mask_ = EditMask(designed);
    line()->setInputMask(toQString(mask_.inputMask()));
    showText();
  }

  std::string typedText() const {
    return mask_.empty() ? toStd(line()->text()) : mask_.modelText(toStd(line()->displayText()));
  }

  void showText() {
    QString shown = toQString(mask_.empty() ? edit_.text() : mask_.display(edit_.text()));
    if (shown == (mask_.empty() ? line()->text() : line()->displayText())) return;
    int caret = line()->cursorPosition();
    line()->setText(shown);
    line()->setCursorPosition(std::min<int>(caret, static_cast<int>(shown.size())));
  }

  forms::Edit& edit_;
  std::string maskText_;
  EditMask mask_{""};
};

QString memoText(std::string_view modelText) {
  QString s = toQString(modelText);
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return s;
}

class MemoBinding : public Binding {
 public:
  MemoBinding(FormWindow& window, forms::Memo& memo, QWidget* area)
      : Binding(window, memo, new QPlainTextEdit(area)), memo_(memo) {
    QObject::connect(edit(), &QPlainTextEdit::textChanged, context(), [this] {
      fromUser([this] {
        QString s = edit()->toPlainText();
        s.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        memo_.userSetText(toStd(s));
      });
    });
  }

  QPalette::ColorRole textRole() const override { return QPalette::Text; }
  QPalette::ColorRole backgroundRole() const override { return QPalette::Base; }

  void sync(Change what) override {
    switch (what) {
      case Change::Text:
        showText();
        break;
      case Change::ReadOnly:
        edit()->setReadOnly(memo_.readOnly());
        break;
      case Change::Appearance:
        Binding::sync(what);
        edit()->setLineWrapMode(memo_.wordWrap() ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
        break;
      default:
        Binding::sync(what);
        break;
    }
  }

  KeyRole keyRole(const KeyStroke& key, char32_t ch) const override {
    using namespace forms;
    if (typesInText(key, ch)) return KeyRole::Typed;
    if (key.key == VK_RETURN && !key.shift.ctrl && !key.shift.alt && memo_.wantsReturns()) return KeyRole::Typed;
    bool lines = key.key == VK_UP || key.key == VK_DOWN || key.key == VK_PRIOR || key.key == VK_NEXT;
    if (lines && !key.shift.alt) return KeyRole::Native;
    return editingKey(key) ? KeyRole::Native : KeyRole::Model;
  }

 private:
  QPlainTextEdit* edit() const { return static_cast<QPlainTextEdit*>(widget()); }

  void showText() {
    QString shown = memoText(memo_.text());
    if (shown == edit()->toPlainText()) return;
    int caret = edit()->textCursor().position();
    edit()->setPlainText(shown);
    QTextCursor c = edit()->textCursor();
    c.setPosition(std::min<int>(caret, static_cast<int>(shown.size())));
    edit()->setTextCursor(c);
  }

  forms::Memo& memo_;
};

}  // namespace

std::unique_ptr<Binding> makeTextBinding(FormWindow& window, forms::Control& control, QWidget* area) {
  if (auto* memo = dynamic_cast<forms::Memo*>(&control)) return std::make_unique<MemoBinding>(window, *memo, area);
  if (auto* edit = dynamic_cast<forms::Edit*>(&control)) return std::make_unique<LineEditBinding>(window, *edit, area);
  return nullptr;
}

}  // namespace lumenar::qt
