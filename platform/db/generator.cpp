#include "platform/db/generator.h"

#include <string>

#include "platform/db/statement.h"

namespace lumenar::db {

void moveGeneratorPast(Transaction& tr, std::string_view generator, std::int64_t highest) {
  const std::string name(generator);
  const std::int64_t current = toInt64(selectValue(tr, "select gen_id(" + name + ", 0) from rdb$database"));
  if (current < highest)
    selectValue(tr, "select gen_id(" + name + ", cast(:vstep as bigint)) from rdb$database",
                {{"vstep", highest - current}});
}

}  // namespace lumenar::db
