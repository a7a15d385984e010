#pragma once
// One offscreen QGuiApplication per test process, for tests that render pages
// or windows. Safe to call from every fixture.
namespace lumenar::test {
void ensureGuiApplication();
}
