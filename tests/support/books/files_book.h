#pragma once
// The outside files the steps wrote (notas1, notas2, the EFD), as their
// readers take them: each file's bytes kept as the step left them, with what
// the screen said it holds (the invoices the register listed), read back by a
// reader of its own written from the reader's layout (notas_readers.h, the
// EFD's Guia Prático table). Beside them, the names, addresses and
// descriptions every file takes from the registrations: none holds a control
// character (a line break would start a record of its own), but the older
// rows the walk's shop brought, as an older version stored them.
#include <map>
#include <string>
#include <vector>

#include "tests/support/books/book_check.h"

namespace lumenar::test {

struct FilesBook {
  // A file a step wrote: what it is ("notas1", "notas2", "EFD"), its bytes,
  // and the invoices the register listed (-1: the screen did not say).
  struct Written {
    std::string path;
    std::string bytes;
    int invoices = -1;
  };
  std::map<std::string, Written> written;  // the last of each kind
  // A file a step is writing, read by the keeper after the step.
  struct Expected {
    std::string kind, path;
    int invoices = -1;
  };
  std::vector<Expected> expected;
  // The texts an older version stored with control characters, by table and
  // column, as the walk's shop brought them.
  struct OlderText {
    std::string table, column, text;
  };
  std::vector<OlderText> olderTexts;
};

// The invariants that compare the database with this book.
std::vector<InvariantCheck> filesBookChecks();

}  // namespace lumenar::test
