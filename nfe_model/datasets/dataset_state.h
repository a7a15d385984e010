#pragma once
// The states of an NF-e record set and the error its misuse raises, shared by
// the record sets and by the data-set component that callers outside the model
// see.
#include <stdexcept>

namespace lumenar::nfe {

enum class TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

// A misuse of a record set: a field set without an open record, an operation on
// a closed set, a field name it does not have. The text starts with the name of
// the record set, as the database layer's errors do.
class DataSetError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace lumenar::nfe
