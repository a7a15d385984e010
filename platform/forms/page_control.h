#pragma once
// A page control with its tab sheets. Only the active sheet is visible, so
// controls on other sheets take no input. Code that sets the active page fires
// no event; a user's change (userSelectPage) moves the focus to the page
// control, asks OnChanging (which may refuse it) and then fires OnChange. So
// windows that reload data "when the user changes page" do it in OnChange, and
// a page switch made by a button does not run it.
#include <functional>
#include <string>
#include <vector>

#include "platform/forms/control.h"

namespace lumenar::forms {

class TabSheet;

class PageControl : public Control {
 public:
  PageControl(Control& parent, std::string name);
  ~PageControl() override;
  Kind kind() const override { return Kind::PageControl; }

  const std::vector<TabSheet*>& pages() const { return pages_; }
  int pageCount() const { return static_cast<int>(pages_.size()); }
  TabSheet& page(int i) const { return *pages_.at(static_cast<size_t>(i)); }
  TabSheet* activePage() const { return active_; }
  void setActivePage(TabSheet* sheet);
  int activePageIndex() const;
  // -1 for none; throws std::out_of_range past the pages.
  void setActivePageIndex(int i);

  std::function<void(bool& allowChange)> OnChanging;
  std::function<void()> OnChange;

  // Tabs that do not fit one row go on as many rows as they need, the pages
  // below them (VCL's MultiLine); otherwise the last ones scroll behind
  // arrows. The window gives the page control the height its rows take.
  bool multiLine() const { return multiLine_; }
  void setMultiLine(bool on);

  // False when the user could not reach the tab or OnChanging refused.
  bool userSelectPage(TabSheet& sheet);
  bool userSelectPage(int index) { return userSelectPage(page(index)); }

 private:
  friend class TabSheet;
  void addPage(TabSheet* sheet);
  void removePage(TabSheet* sheet);
  std::vector<TabSheet*> pages_;
  TabSheet* active_ = nullptr;
  bool multiLine_ = false;
};

class TabSheet : public Control {
 public:
  TabSheet(PageControl& parent, std::string name);
  ~TabSheet() override;
  Kind kind() const override { return Kind::TabSheet; }
  PageControl& pageControl() const { return *pageControl_; }
  int pageIndex() const;
  // A sheet whose tab is hidden cannot be chosen by the user.
  bool tabVisible() const { return tabVisible_; }
  void setTabVisible(bool v);

 private:
  friend class PageControl;
  PageControl* pageControl_;  // null once the page control is gone
  bool tabVisible_ = true;
};

}  // namespace lumenar::forms
