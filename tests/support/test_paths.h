#pragma once
// Where a test finds its data files and helper programs. The build hands them
// to each test as paths relative to the source or the build folder (macros such
// as NFE_TEST_DATA expand to these calls), so the compiled tests hold no folder
// of their own and a clone in another folder reuses the compiler cache. The
// roots come from LUMENAR_TEST_SOURCE_ROOT and LUMENAR_TEST_BUILD_ROOT, which
// ctest sets for every test; a test run by hand finds them from its own
// executable, which lies in the build folder (the one holding CMakeCache.txt,
// which names the source folder). Absolute paths come back unchanged.

namespace lumenar::test {

// Each returns a path that stays valid for the whole run.
const char* sourcePath(const char* relative);
const char* buildPath(const char* relative);

}  // namespace lumenar::test
