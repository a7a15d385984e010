// Every test program's main. A fatal assertion (ASSERT_*) in a helper ends
// the helper alone, and its caller would go on with what the helper did not
// make (an empty list it then indexes, a window it never opened), ending the
// whole program in a crash that hides the cases after it. Here the failure,
// reported already, is thrown to the test, which stops there as if the
// assertion were written in it; the next case runs as usual. Only on the
// test's own thread: a server or worker thread of a test reports and goes
// on, as before.
#include <gtest/gtest.h>

#include <thread>

namespace {

class FatalFailureStopsTheTest : public ::testing::EmptyTestEventListener {
 public:
  void OnTestPartResult(const ::testing::TestPartResult& result) override {
    if (result.fatally_failed() && std::this_thread::get_id() == testThread_)
      throw ::testing::AssertionException(result);
  }

 private:
  const std::thread::id testThread_ = std::this_thread::get_id();
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new FatalFailureStopsTheTest);
  return RUN_ALL_TESTS();
}
