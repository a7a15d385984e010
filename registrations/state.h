#pragma once
// Values of the registrations subsystem that windows hand to each other, kept
// in one place instead of unit-level globals. The start sequence owns it and
// hands it to the subsystem's windows; later windows add their own members.

namespace lumenar::registrations {

struct RegistrationsState {
  // Cleared when the clients window is shown, set when its pick (escolhecli)
  // has written the chosen client into the open quote: the order window reads
  // it after the clients window closes to know a client was taken.
  bool clientWritten = false;
};

}  // namespace lumenar::registrations
