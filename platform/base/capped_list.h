#pragma once
// A list of problems shown to the user that stops growing: a hostile file
// of millions of bad lines names the first few and says how many more there
// were, instead of building a message (and a memory) as large as the file.
#include <cstddef>
#include <string>
#include <vector>

namespace lumenar {

class CappedList {
 public:
  explicit CappedList(std::size_t shown) : shown_(shown) {}
  // Keeps item while fewer than `shown` are kept; counts it either way.
  // Gives true when it was kept.
  bool add(std::string item);
  std::size_t count() const { return count_; }
  std::size_t more() const { return count_ - items_.size(); }
  const std::vector<std::string>& items() const { return items_; }
  // The kept items joined by separator, then " e mais N" when some were left
  // out ("linhas 3, 7 e mais 120" reads as the caller's prefix and this).
  std::string joined(const std::string& separator = ", ") const;

 private:
  std::size_t shown_;
  std::size_t count_ = 0;
  std::vector<std::string> items_;
};

}  // namespace lumenar
