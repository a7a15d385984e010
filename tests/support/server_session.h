#pragma once
// The session's database reached through a private server, for the tests in
// which worker processes share it; the workers find the password in
// $ISC_PASSWORD.
#include <cstdlib>
#include <string>

#include "core/data/conexao.h"
#include "core/data/database_setup.h"
#include "tests/support/private_server.h"

namespace lumenar::test {

inline void attachThroughServer(core::Tconexao& conexao, const PrivateServer& server, const std::string& path) {
  conexao.TVKTAB.close();
  conexao.TVKTAB.setCredentials(core::configuredCredentials());
  conexao.TVKTAB.setDatabaseName(server.name(path));
  conexao.TVKTAB.open();
  ::setenv("ISC_PASSWORD", core::configuredCredentials().password.c_str(), 1);
}

}  // namespace lumenar::test
