/*
 * Switches between tab sheets, which add themselves to their page control on construction and
 * remove themselves on destruction. Once a first sheet is active, each switch goes through
 * setActivePage, which hides the old sheet before showing the new one. User picks wrap that call
 * in focus and events.
 */
#include "platform/forms/page_control.h"

#include <algorithm>
#include <stdexcept>

#include "platform/forms/application.h"

namespace lumenar::forms {

PageControl::PageControl(Control& parent, std::string name) : Control(parent, std::move(name)) {
  setFocusable(true);
  setTabStop(true);
}

PageControl::~PageControl() {
  // A sheet destroyed later then skips removePage instead of calling into a dead control. Its
  // pageControl() and pageIndex() must not be used from here on.
  for (TabSheet* sheet : pages_) sheet->pageControl_ = nullptr;
}

void PageControl::addPage(TabSheet* sheet) {
  pages_.push_back(sheet);
  // The first sheet becomes active as it stands; later ones start hidden.
  if (active_)
    sheet->setVisible(false);
  else
    active_ = sheet;
  changed(Change::Items);
}

void PageControl::removePage(TabSheet* sheet) {
  pages_.erase(std::remove(pages_.begin(), pages_.end(), sheet), pages_.end());
  // The sheet is already out of pages_, so front() cannot pick it again.
  if (active_ == sheet) setActivePage(pages_.empty() ? nullptr : pages_.front());
  changed(Change::Items);
}

void PageControl::setActivePage(TabSheet* sheet) {
  if (sheet == active_) return;
  if (active_) active_->setVisible(false);
  active_ = sheet;
  if (active_) active_->setVisible(true);
  changed(Change::ActivePage);
}

void PageControl::setMultiLine(bool on) {
  if (multiLine_ == on) return;
  multiLine_ = on;
  changed(Change::Items);
}

int PageControl::activePageIndex() const { return active_ ? active_->pageIndex() : -1; }

void PageControl::setActivePageIndex(int i) {
  if (i < -1 || i >= pageCount())
    throw std::out_of_range(name() + ": page index " + std::to_string(i) + " out of range");
  setActivePage(i < 0 ? nullptr : pages_[static_cast<size_t>(i)]);
}

bool PageControl::userSelectPage(TabSheet& sheet) {
  if (&sheet.pageControl() != this || !acceptsInput() || !sheet.tabVisible() || !sheet.enabled()) return false;
  if (&sheet == active_) return true;
  bool done = false;
  application().guarded([&] {
    if (!setFocus()) return;
    bool allow = true;
    // OnChanging still sees the old page as active, and is not asked at all when the focus cannot
    // move here.
    if (OnChanging) OnChanging(allow);
    if (!allow) return;
    setActivePage(&sheet);
    done = true;
    if (OnChange) OnChange();
  });
  return done;
}

TabSheet::TabSheet(PageControl& parent, std::string name) : Control(parent, std::move(name)), pageControl_(&parent) {
  pageControl_->addPage(this);
}

TabSheet::~TabSheet() {
  if (pageControl_) pageControl_->removePage(this);
}

int TabSheet::pageIndex() const {
  const auto& p = pageControl_->pages();
  return static_cast<int>(std::find(p.begin(), p.end(), this) - p.begin());
}

void TabSheet::setTabVisible(bool v) {
  tabVisible_ = v;
  pageControl_->changed(Change::Items);
}

}  // namespace lumenar::forms
