#pragma once
// A visible control: a place in its parent's tree, text, visibility and
// enabled state, geometry for the renderer, focus, and the events the windows
// connect (OnClick, OnEnter, OnExit, OnKeyDown, OnKeyPress).
//
// Two kinds of calls change a control. The window's code calls setters
// (setText, setChecked, setItemIndex...), which behave as the original
// properties did. The renderer and the tests call the user* functions, which
// act only when a user could (the control and all its parents visible and
// enabled, on a shown form), move the focus as a click would, and run the
// handlers under the application's error box.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/forms/component.h"
#include "platform/forms/keys.h"
#include "platform/forms/types.h"

namespace lumenar::forms {

class Control : public Component {
 public:
  Control(Control& parent, std::string name);
  ~Control() override;

  Control* parent() const { return parent_; }
  const std::vector<Control*>& children() const { return children_; }
  // A control created at run time and owned by this one.
  template <class T, class... A>
  T& add(std::string name, A&&... args) {
    auto c = std::make_unique<T>(*this, std::move(name), std::forward<A>(args)...);
    T& ref = *c;
    owned_.push_back(std::move(c));
    return ref;
  }

  // Caption and text are one value, as labels, buttons and edits keep one.
  const std::string& caption() const { return text_; }
  void setCaption(std::string_view s) { setText(s); }
  const std::string& text() const { return text_; }
  virtual void setText(std::string_view s);

  bool visible() const { return visible_; }
  virtual void setVisible(bool v);
  bool enabled() const { return enabled_; }
  void setEnabled(bool e);
  // This control and every parent up to the form are visible.
  bool visibleInTree() const;
  // This control and every parent, the form included, are enabled.
  bool enabledInTree() const;
  // A user could reach it: visible and enabled in the tree, on a shown form.
  bool acceptsInput() const;
  // Why a user could not reach it ("" when he could), for test messages.
  std::string inputBlocker() const;

  int left() const { return bounds_.left; }
  int top() const { return bounds_.top; }
  int width() const { return bounds_.width; }
  int height() const { return bounds_.height; }
  const Bounds& bounds() const { return bounds_; }
  void setBounds(int left, int top, int width, int height);
  void setLeft(int v) { setBounds(v, top(), width(), height()); }
  void setTop(int v) { setBounds(left(), v, width(), height()); }
  void setWidth(int v) { setBounds(left(), top(), v, height()); }
  void setHeight(int v) { setBounds(left(), top(), width(), v); }
  Align align() const { return align_; }
  void setAlign(Align a);

  int tabOrder() const { return tabOrder_; }
  void setTabOrder(int n);
  bool tabStop() const { return tabStop_; }
  void setTabStop(bool t);

  const std::string& hint() const { return hint_; }
  void setHint(std::string_view h);
  Color color() const { return color_; }
  void setColor(Color c);
  const Font& font() const { return font_; }
  void setFont(const Font& f);
  void setFontColor(Color c);
  void setFontBold(bool b);
  void setFontSize(int size);

  bool focused() const;
  // Focusable kind, visible and enabled in the tree.
  bool canFocus() const;
  // Moves the focus here (OnExit of the old control, OnEnter of this one);
  // false when the control cannot take it or an exit handler kept it elsewhere.
  bool setFocus();
  // Enter reaches the control instead of the form's default button.
  virtual bool wantsReturns() const { return false; }

  std::function<void()> OnClick;
  std::function<void()> OnDblClick;
  std::function<void()> OnEnter;
  std::function<void()> OnExit;
  std::function<void(KeyCode& key, ShiftState shift)> OnKeyDown;
  std::function<void(char32_t& key)> OnKeyPress;

  // A click or double click by the user; false when he could not reach the control.
  bool userClick();
  bool userDblClick();
  // The user moves here (as with Tab, which selects an edit's whole text) and
  // types the text, one key press per character.
  bool userType(std::string_view text);

  // Routed by the form to the focused control: the handler first, then the
  // control's own reaction unless the handler cleared the key.
  void keyDown(KeyCode& key, ShiftState shift);
  void keyPress(char32_t& ch);
  // Focus moves, called by the form.
  virtual void enter();
  virtual void exit();

 protected:
  explicit Control(std::string name);  // a form: no parent
  // Destroys the controls created with add<>, while this control is still
  // whole: a container whose own state its children reach on their way out
  // (the form's component list and focus) calls it first in its destructor.
  void destroyAdded();
  virtual void clicked();
  virtual void dblClicked();
  virtual void handleKey(KeyCode&, ShiftState) {}
  virtual void handleChar(char32_t&) {}
  void setFocusable(bool f) { focusable_ = f; }
  // Stores the text and tells the observers; false when it did not change.
  bool storeText(std::string_view s);

  std::string text_;

 private:
  Control* parent_ = nullptr;
  std::vector<Control*> children_;
  std::vector<std::unique_ptr<Control>> owned_;
  bool visible_ = true;
  bool enabled_ = true;
  bool focusable_ = false;
  bool tabStop_ = false;
  int tabOrder_ = 0;
  Bounds bounds_;
  Align align_ = Align::None;
  std::string hint_;
  Color color_ = clDefault;
  Font font_;
};

}  // namespace lumenar::forms
