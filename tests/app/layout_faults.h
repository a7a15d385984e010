#pragma once
// What a drawn window shows wrong, found on its widgets as the toolkit laid
// them out: two controls of one container over each other, a control beyond
// its window, page or box, a caption, title, date or picture larger than the
// box it gets (the toolkit's own size hint against the geometry), a
// window title cut by the frame, and a frame that leaves the screen once a
// window manager's title bar of 30 px stands over it. Each page of a page control is shown in turn and
// looked at with what it holds.
#include <set>
#include <string>
#include <vector>

namespace lumenar::forms {
class Form;
}
namespace lumenar::qt {
class Renderer;
}

namespace lumenar::app::test {

class LayoutFaults {
 public:
  explicit LayoutFaults(qt::Renderer& windows) : windows_(windows) {}

  // Each window and page looked at is also saved there as a PNG file
  // ("TFormctarec-Boletos.png"); empty: none is.
  void savePictures(std::string folder) { pictures_ = std::move(folder); }

  // Looks at the form as it is on screen now, each page of its page controls
  // in turn; the pages shown before are shown again at the end.
  void check(forms::Form& form);

  // The names of the pictures of every window and page looked at, saved or
  // not ("TFormctarec-Boletos").
  const std::set<std::string>& pictures() const { return pictures_drawn_; }
  // Windows looked at, by form name.
  const std::set<std::string>& seen() const { return seen_; }
  // One line per fault: "TFormx [page] what".
  const std::vector<std::string>& faults() const { return faults_; }

 private:
  qt::Renderer& windows_;
  std::string pictures_;
  std::set<std::string> seen_;
  std::set<std::string> walked_;
  std::vector<std::string> faults_;
  std::set<std::string> pictures_drawn_;
};

}  // namespace lumenar::app::test
