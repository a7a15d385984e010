#include "registrations/clients/cliente_layout.h"

#include "platform/base/ascii.h"

namespace lumenar::registrations::layout {
namespace {

std::string controlName(const std::string& field) {
  return "db" + toLowerAscii(field);
}

}  // namespace

forms::DBEdit& edit(forms::Control& parent, db::DataSource& source, const std::string& field, int left, int top,
                    int width, std::string_view caption) {
  const std::string name = controlName(field);
  auto& label = parent.add<forms::Label>("l" + name);
  auto& control = parent.add<forms::DBEdit>(name);
  labelled(label, control, left, top, width, caption);
  bind(control, source, field);
  return control;
}

forms::DBCheckBox& check(forms::Control& parent, db::DataSource& source, const std::string& field, int left, int top,
                         int width, std::string_view caption, std::string on, std::string off) {
  auto& box = parent.add<forms::DBCheckBox>(controlName(field));
  box.setCaption(caption);
  box.setBounds(left, top, width, 17);
  box.setDataSource(&source);
  box.setDataField(field);
  box.setValueChecked(std::move(on));
  box.setValueUnchecked(std::move(off));
  return box;
}

forms::DBLookupComboBox& lookup(forms::Control& parent, db::DataSource& source, const std::string& field,
                                db::DataSource& list, std::string key, int left, int top, int width,
                                std::string_view caption, forms::Label* ownCaption) {
  const std::string name = controlName(field);
  auto& label = ownCaption ? *ownCaption : parent.add<forms::Label>("l" + name);
  auto& box = parent.add<forms::DBLookupComboBox>(name);
  labelled(label, box, left, top, width, caption);
  box.bind(&source, field, &list, std::move(key), "NOME");
  return box;
}

}  // namespace lumenar::registrations::layout
