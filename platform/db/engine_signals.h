#pragma once
// The database engine answers SIGINT and SIGTERM on its own: from a thread of
// its own it shuts down every connection of the process, and the program is
// left running on dead connections. A program that ends itself in order
// calls keepConnectionsOnSignal() once: the engine's shutdown on a signal is
// refused, and notify is told instead (from the engine's thread; it must only
// note the request, as stop::request does).
namespace lumenar::db {

void keepConnectionsOnSignal(void (*notify)(int signal) noexcept);

}  // namespace lumenar::db
