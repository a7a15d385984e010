// The user guides (README.md and docs/*.md) against the program: every
// caption they quote in bold is one a window the walk reaches shows (a menu
// path's entries each under the one before it), every picture they show is
// one the walk draws and is in docs/img, every picture there is shown, and
// every page they link exists. With LUMENAR_DOCS_PICTURES naming a folder
// (the target docs_pictures names docs/img), the pictures the guides show are
// drawn again there from the demo database, in 256 colours.
#include <gtest/gtest.h>

#include <QImage>
#include <QImageWriter>
#include <QString>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base/paths.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/date_time_picker.h"
#include "platform/forms/db_grid.h"
#include "platform/forms/form.h"
#include "platform/forms/menu.h"
#include "platform/forms/radio_group.h"
#include "tests/app/guide_text.h"
#include "tests/app/layout_faults.h"
#include "tests/app/window_walk.h"
#include "tests/sales/demo_program.h"
#include "tests/support/test_db.h"

namespace lumenar::app {
namespace {

namespace fs = std::filesystem;
using forms::Kind;
using test::GuideLink;
using test::links;
using test::quotableForms;
using test::QuotedCaption;
using test::quotedCaptions;

struct Guide {
  std::string name;  // "docs/sales.md"
  std::string text;
};

std::string fileText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<Guide> guides() {
  std::vector<Guide> out{{"README.md", fileText(fs::path(PROJECT_ROOT) / "README.md")}};
  std::vector<fs::path> pages;
  for (const fs::directory_entry& e : fs::directory_iterator(fs::path(PROJECT_ROOT) / "docs"))
    if (e.path().extension() == ".md") pages.push_back(e.path());
  std::sort(pages.begin(), pages.end());
  for (const fs::path& p : pages) out.push_back({"docs/" + p.filename().string(), fileText(p)});
  return out;
}

// Every caption of the windows looked at: titles, menu entries, buttons,
// labels, boxes, pages, the items of radio groups and lists, grid titles.
class Captions {
 public:
  void collect(const forms::Form& f) {
    add(f.caption());
    for (const forms::Component* c : f.components()) {
      switch (c->kind()) {
        case Kind::MenuItem: {
          const auto& item = static_cast<const forms::MenuItem&>(*c);
          add(item.caption());
          if (item.parentItem())
            for (const std::string& child : quotableForms(item.caption()))
              for (const std::string& parent : quotableForms(item.parentItem()->caption()))
                menuParents_.emplace(child, parent);
          break;
        }
        case Kind::Action:
          add(static_cast<const forms::Action&>(*c).caption());
          break;
        case Kind::RadioGroup:
        case Kind::DBRadioGroup:
          add(static_cast<const forms::Control&>(*c).caption());
          for (const std::string& item : static_cast<const forms::RadioGroup&>(*c).items()) add(item);
          break;
        case Kind::ComboBox:
        case Kind::DBComboBox:
          for (const std::string& item : static_cast<const forms::ComboBox&>(*c).items()) add(item);
          break;
        case Kind::DBGrid:
          for (const forms::GridColumn& column : static_cast<const forms::DBGrid&>(*c).columns())
            add(column.title.empty() ? column.fieldName : column.title);
          break;
        case Kind::Label:
        case Kind::Button:
        case Kind::BitBtn:
        case Kind::SpeedButton:
        case Kind::CheckBox:
        case Kind::DBCheckBox:
        case Kind::RadioButton:
        case Kind::GroupBox:
        case Kind::Panel:
        case Kind::TabSheet:
          add(static_cast<const forms::Control&>(*c).caption());
          break;
        default:
          break;
      }
    }
  }

  bool has(const std::string& caption) const { return captions_.count(caption) > 0; }
  bool isMenuEntry(const std::string& caption) const { return menuEntries_.count(caption) > 0; }
  bool isUnder(const std::string& entry, const std::string& menu) const {
    auto [from, to] = menuParents_.equal_range(entry);
    return std::any_of(from, to, [&](const auto& row) { return row.second == menu; });
  }
  void noteMenuEntries(const forms::Form& f) {
    for (const forms::Component* c : f.components())
      if (c->kind() == Kind::MenuItem)
        for (const std::string& s : quotableForms(static_cast<const forms::MenuItem&>(*c).caption()))
          menuEntries_.insert(s);
  }

 private:
  void add(const std::string& caption) {
    for (std::string& s : quotableForms(caption)) captions_.insert(std::move(s));
  }
  std::set<std::string> captions_;
  std::set<std::string> menuEntries_;
  std::multimap<std::string, std::string> menuParents_;
};


// What is wrong with a bold text of a guide; empty when nothing is.
std::string misquoted(const QuotedCaption& q, const Captions& captions) {
  std::string wrong;
  for (size_t i = 0; i < q.path.size(); ++i) {
    const std::string& part = q.path[i];
    if (!captions.has(part)) {
      wrong += " \"" + part + "\" is on no window;";
    } else if (i > 0 && captions.isMenuEntry(part) && captions.isMenuEntry(q.path[i - 1]) &&
               !captions.isUnder(part, q.path[i - 1])) {
      wrong += " \"" + part + "\" is not in the menu \"" + q.path[i - 1] + "\";";
    }
  }
  return wrong;
}

// A picture as the guides keep it: 256 colours (a window has few), the
// strongest compression.
void keepPicture(const fs::path& drawn, const fs::path& kept) {
  QImage image(QString::fromStdString(drawn.string()));
  ASSERT_FALSE(image.isNull()) << drawn;
  image = image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
  QImageWriter writer(QString::fromStdString(kept.string()), "png");
  writer.setQuality(0);
  ASSERT_TRUE(writer.write(image)) << kept << ": " << writer.errorString().toStdString();
}

TEST(UserGuide, QuotesTheCaptionsAndShowsThePicturesOfTheProgramsWindows) {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (!platform || std::string(platform) == "offscreen") ::setenv("QT_QPA_PLATFORM", (std::string("offscreen:configfile=") + SCREEN_1024).c_str(), 1);
  lumenar::test::TestDatabase file;
  const char* pictureFolder = std::getenv("LUMENAR_DOCS_PICTURES");
  if (pictureFolder) {
    // Windows that show a folder show one a reader may have, the same in every run.
    const fs::path root = fs::temp_directory_path() / "lumenar-guias";
    fs::remove_all(root);
    fs::create_directories(root);
    setDataRoot(root);
  }
  sales::test::demoDatabase(file, 40, [](db::Transaction& t) { db::execute(t, "update configura set o031='S'"); });
  test::Program p;
  test::LayoutFaults drawing(p.windows);
  const fs::path drawn = fs::path(file.path()).parent_path() / "guide-pictures";
  if (pictureFolder) {
    fs::create_directories(drawn);
    drawing.savePictures(drawn.string());
  }
  Captions captions;
  test::WindowWalk walk(p, [&](forms::Form& f) {
    captions.collect(f);
    captions.noteMenuEntries(f);
    // The pickers show one date and time, so a picture changes only when its window does.
    if (pictureFolder)
      for (forms::Component* c : f.components())
        if (c->kind() == Kind::DateTimePicker) {
          auto& picker = static_cast<forms::DateTimePicker&>(*c);
          picker.setDate(makeDate(2026, 12, 14));
          picker.setTime(Time{9, 30, 0});
        }
    drawing.check(f);
  });
  ASSERT_NO_FATAL_FAILURE(walk.everyWindow());

  const fs::path pictures = pictureFolder ? fs::path(pictureFolder) : fs::path(PROJECT_ROOT) / "docs" / "img";
  std::set<std::string> shown;
  for (const Guide& g : guides()) {
    for (const QuotedCaption& q : quotedCaptions(g.text)) {
      const std::string wrong = misquoted(q, captions);
      EXPECT_TRUE(wrong.empty()) << g.name << ":" << q.line << ":" << wrong;
    }
    const fs::path folder = fs::path(PROJECT_ROOT) / fs::path(g.name).parent_path();
    for (const GuideLink& link : links(g.text)) {
      const fs::path target = (folder / link.target).lexically_normal();
      if (!link.picture) {
        EXPECT_TRUE(fs::exists(target)) << g.name << ":" << link.line << ": " << link.target << " does not exist";
        continue;
      }
      const std::string name = fs::path(link.target).stem().string();
      shown.insert(name + ".png");
      if (target.parent_path() != fs::path(PROJECT_ROOT) / "docs" / "img") {
        ADD_FAILURE() << g.name << ":" << link.line << ": " << link.target << " is not a picture of docs/img";
        continue;
      }
      if (!drawing.pictures().count(name)) {
        ADD_FAILURE() << g.name << ":" << link.line << ": " << link.target << " is no window or page the walk draws";
        continue;
      }
      if (pictureFolder) {
        ASSERT_NO_FATAL_FAILURE(keepPicture(drawn / (name + ".png"), pictures / (name + ".png")));
      }
      EXPECT_TRUE(fs::exists(pictures / (name + ".png"))) << g.name << ":" << link.line << ": " << link.target
                                                         << " is missing: build the target docs_pictures";
    }
  }
  // A picture no guide shows any more goes when they are drawn again.
  std::vector<fs::path> kept;
  if (fs::exists(pictures))
    for (const fs::directory_entry& e : fs::directory_iterator(pictures)) kept.push_back(e.path());
  for (const fs::path& picture : kept) {
    if (shown.count(picture.filename().string())) continue;
    if (pictureFolder && picture.extension() == ".png")
      fs::remove(picture);
    else
      ADD_FAILURE() << "docs/img/" << picture.filename().string() << " is shown by no guide";
  }
}

}  // namespace
}  // namespace lumenar::app
