/*
 * Stores a picture and announces it; loadFromFile() gets there only once loading has succeeded.
 */
#include "platform/forms/image.h"

namespace lumenar::forms {

void Image::loadFromFile(const std::string& path) { setPicture(loadPicture(path)); }

void Image::setPicture(Picture p) {
  picture_ = std::move(p);
  changed(Change::Picture);
}

}  // namespace lumenar::forms
