// The roads the walk leaves aside while another engineer's issue mends the
// fault it met there (shop_walk_engine.h), each with the seed that met it.
// The list must be empty once their fixes are merged into this branch: a
// fault nobody else is mending is mended here instead, never listed.
#include <string_view>

#include "tests/app/shop_walk_engine.h"

namespace lumenar::app::walk {

const std::vector<Awaiting>& awaitingIssues() {
  static const std::vector<Awaiting> list = {
  };
  return list;
}

bool awaited(const char* road) {
  for (const Awaiting& a : awaitingIssues())
    if (std::string_view(a.road) == road) return true;
  return false;
}

}  // namespace lumenar::app::walk
