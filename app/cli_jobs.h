#pragma once
// The command-line jobs that run without windows and end the program: a
// shop's new database, and a way back in for whoever can open the database
// file when the administrator's password is lost. Each prints to the
// standard output and error and gives the program's exit status.
#include "app/command_line.h"

namespace lumenar::app {

// 0 done; 1 refused or failed (said in Portuguese); 2 nowhere to get the
// administrator's password from (checked before anything is created);
// 128 + signal when stopped, the partial file removed.
int createDatabaseJob(const CommandLine& cl);

// The database terminal.txt names; the user's password replaced by a new one.
int resetPasswordJob(const CommandLine& cl);

}  // namespace lumenar::app
