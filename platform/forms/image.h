#pragma once
// An image control showing a picture loaded from a file.
#include <string>

#include "platform/forms/control.h"
#include "platform/forms/picture.h"

namespace lumenar::forms {

class Image : public Control {
 public:
  Image(Control& parent, std::string name) : Control(parent, std::move(name)) {}
  Kind kind() const override { return Kind::Image; }

  const Picture& picture() const { return picture_; }
  // Throws PictureError and keeps the previous picture when the file cannot be loaded.
  void loadFromFile(const std::string& path);
  void setPicture(Picture p);
  void clear() { setPicture({}); }

  bool stretch() const { return stretch_; }
  void setStretch(bool s) {
    stretch_ = s;
    changed(Change::Appearance);
  }
  bool proportional() const { return proportional_; }
  void setProportional(bool p) {
    proportional_ = p;
    changed(Change::Appearance);
  }
  bool center() const { return center_; }
  void setCenter(bool c) {
    center_ = c;
    changed(Change::Appearance);
  }

 private:
  Picture picture_;
  bool stretch_ = false;
  bool proportional_ = false;
  bool center_ = false;
};

}  // namespace lumenar::forms
