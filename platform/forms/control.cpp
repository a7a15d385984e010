/*
 * Keeps a tree of controls: one built with a parent joins that parent's child list and leaves it
 * again in its destructor. Setters store a value and report it through changed(), and several
 * return early on an equal value so that observers are not told of nothing. The user* calls pass
 * through inputBlocker() first, then move the focus and run the handler inside
 * application().guarded. Keys take another path: the form hands them to keyDown() and keyPress(),
 * which let the handler act before the control does.
 */
#include "platform/forms/control.h"

#include <algorithm>

#include "platform/forms/application.h"
#include "platform/forms/form.h"

namespace lumenar::forms {

Control::Control(Control& parent, std::string name) : Component(&parent.form(), std::move(name)), parent_(&parent) {
  // Read before the push, so the first child gets 0 and the third gets 2.
  tabOrder_ = static_cast<int>(parent.children_.size());
  parent.children_.push_back(this);
  parent.changed(Change::Children);
}

Control::Control(std::string name) : Component(nullptr, std::move(name)) {}

// Owned children go first, because their destructors still use this control's child list and form.
// A control without a parent has no list to leave and stops there.
Control::~Control() {
  destroyAdded();
  if (!parent_) return;
  form().forgetControl(this);
  auto& siblings = parent_->children_;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  parent_->changed(Change::Children);
}

void Control::destroyAdded() {
  // Newest first, as members go; each one leaves its parent's list on the way.
  while (!owned_.empty()) owned_.pop_back();
}

bool Control::storeText(std::string_view s) {
  if (text_ == s) return false;
  text_ = std::string(s);
  changed(Change::Text);
  return true;
}

void Control::setText(std::string_view s) { storeText(s); }

void Control::setVisible(bool v) {
  if (visible_ == v) return;
  visible_ = v;
  changed(Change::Visible);
}

void Control::setEnabled(bool e) {
  if (enabled_ == e) return;
  enabled_ = e;
  changed(Change::Enabled);
}

// The loop ends before the control that has no parent, so the form's own flag is not tested here;
// inputBlocker() asks for that separately.
bool Control::visibleInTree() const {
  for (const Control* c = this; c && c->parent_; c = c->parent_)
    if (!c->visible_) return false;
  return true;
}

bool Control::enabledInTree() const {
  for (const Control* c = this; c; c = c->parent_)
    if (!c->enabled_) return false;
  return true;
}

bool Control::acceptsInput() const { return inputBlocker().empty(); }

// The first obstacle found is the one named, hidden before disabled: a disabled button in a hidden
// panel is reported as inside the hidden panel. The modal form is looked up only after the
// application has refused this form.
std::string Control::inputBlocker() const {
  for (const Control* c = this; c && c->parent_; c = c->parent_)
    if (!c->visible_) return c == this ? name() + " is hidden" : name() + " is inside the hidden " + c->name();
  for (const Control* c = this; c; c = c->parent_)
    if (!c->enabled_) return c == this ? name() + " is disabled" : name() + " is inside the disabled " + c->name();
  if (!form().visible()) return name() + " is on the form " + form().name() + ", which is not shown";
  if (!application().acceptsInput(form()))
    return name() + " is on the form " + form().name() + ", behind the modal form " + application().modalForm()->name();
  return {};
}

void Control::setBounds(int left, int top, int width, int height) {
  Bounds b{left, top, width, height};
  if (b == bounds_) return;
  bounds_ = b;
  changed(Change::Bounds);
}

void Control::setAlign(Align a) {
  if (align_ == a) return;
  align_ = a;
  changed(Change::Bounds);
}

void Control::setTabOrder(int n) {
  tabOrder_ = n;
  changed(Change::Bounds);
}

void Control::setTabStop(bool t) {
  tabStop_ = t;
  changed(Change::Bounds);
}

void Control::setHint(std::string_view h) {
  hint_ = std::string(h);
  changed(Change::Appearance);
}

void Control::setColor(Color c) {
  if (color_ == c) return;
  color_ = c;
  changed(Change::Appearance);
}

void Control::setFont(const Font& f) {
  if (font_ == f) return;
  font_ = f;
  changed(Change::Appearance);
}

// Changes a copy, so that setFont() can compare it with the current font and stay silent when they
// are equal.
void Control::setFontColor(Color c) {
  Font f = font_;
  f.color = c;
  setFont(f);
}

void Control::setFontBold(bool b) {
  Font f = font_;
  f.bold = b;
  setFont(f);
}

void Control::setFontSize(int size) {
  Font f = font_;
  f.size = size;
  setFont(f);
}

bool Control::focused() const { return form().activeControl() == this; }

// Requiring a parent keeps the form itself from taking the focus as a control.
bool Control::canFocus() const { return focusable_ && parent_ && visibleInTree() && enabledInTree(); }

bool Control::setFocus() { return canFocus() && form().focusControl(this); }

void Control::clicked() {
  if (OnClick) OnClick();
}

void Control::dblClicked() {
  if (OnDblClick) OnDblClick();
}

// True means the click reached the control, not that OnClick ran: a focusable control that fails
// to get the focus skips the handler and still returns true.
bool Control::userClick() {
  if (!acceptsInput()) return false;
  application().guarded([this] {
    if (focusable_ && !setFocus()) return;
    clicked();
  });
  return true;
}

bool Control::userDblClick() {
  if (!acceptsInput()) return false;
  application().guarded([this] {
    if (focusable_ && !setFocus()) return;
    dblClicked();
  });
  return true;
}

bool Control::userType(std::string_view text) {
  if (!acceptsInput()) return false;
  // Stays false unless setFocus() succeeds, so no text is sent to whichever control kept the
  // focus.
  bool focused = false;
  application().guarded([&] { focused = setFocus(); });
  return focused && form().userType(text);
}

// The key is passed by reference: a handler that sets it to 0 stops handleKey(), and one that
// replaces it makes handleKey() see the new key.
void Control::keyDown(KeyCode& key, ShiftState shift) {
  if (OnKeyDown) OnKeyDown(key, shift);
  if (key) handleKey(key, shift);
}

void Control::keyPress(char32_t& ch) {
  if (OnKeyPress) OnKeyPress(ch);
  if (ch) handleChar(ch);
}

void Control::enter() {
  if (OnEnter) OnEnter();
}

void Control::exit() {
  if (OnExit) OnExit();
}

}  // namespace lumenar::forms
