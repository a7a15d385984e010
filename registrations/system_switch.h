#pragma once
// A system switch of CONFIGURA as the login window holds it ("" before the
// login window exists or while the row is missing); each reader states its
// own test of the value.
#include <string>
#include <string_view>

#include "core/login/formlogin.h"
#include "core/session.h"
#include "platform/db/field.h"

namespace lumenar::registrations {

inline std::string systemSwitch(core::Session& session, std::string_view column) {
  if (!session.Formlogin) return {};
  db::Query& config = session.Formlogin->config;
  if (!config.active()) config.open();
  const db::Field* f = config.isEmpty() ? nullptr : config.findField(column);
  return f ? f->asString() : std::string();
}

}  // namespace lumenar::registrations
