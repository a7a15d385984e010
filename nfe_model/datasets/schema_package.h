#pragma once
// What every schema-package class declares: its name and its parent, so an
// override can call the writer it replaces as Parent::ConvPartN().
#include "nfe_model/datasets/custom_dataset.h"

// The members every package class starts with.
#define LUMENAR_NFE_PACOTE_MEMBROS(Name, ParentClass) \
  using Parent = ParentClass;                         \
  static constexpr const char* kClassName = #Name;    \
  const char* ClassName() const override { return kClassName; }

// A package class whose package changed no group: it writes what its parent
// writes, and always will.
#define LUMENAR_NFE_PACOTE(Name, ParentClass)     \
  class Name : public ParentClass {               \
   public:                                        \
    LUMENAR_NFE_PACOTE_MEMBROS(Name, ParentClass) \
  };
