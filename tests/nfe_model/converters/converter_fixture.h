#pragma once
// The fixture of the TX2 and REC converter tests: a fresh data root and a
// converter set to layout 4.00 with the dictionary the program ships.
#include <gtest/gtest.h>

#include <filesystem>

#include "nfe_model/enums.h"
#include "tests/nfe_model/datasets/nfe_400.h"
#include "tests/nfe_model/nfe_test.h"

namespace lumenar::nfe::test {

template <typename Conversor>
class ConversorTeste : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = useFreshDataRoot();
    conv_.SetVersaoEsquema(TVersaoEsquema::pl_009);
    conv_.SetXMLDicionario(shippedDictionary());
  }
  std::filesystem::path root_;
  Conversor conv_;
};

}  // namespace lumenar::nfe::test
