#pragma once
// Private to the database layer: the rows a query holds, in their order. Rows
// are packed (row_layout.h) and copied into large chunks of memory, so holding
// one costs its bytes and a pointer. The order is a list of blocks of row
// pointers: placing or removing a row moves at most one block, so a dataset's
// 100,000th insert costs what its first did, wherever the current row is.
#include <memory>
#include <vector>

namespace lumenar::db::detail {

class RowStore {
 public:
  using Row = const unsigned char*;

  int size() const { return size_; }
  bool empty() const { return size_ == 0; }
  Row at(int i) const;
  // Copies the packed row into the store and places it at position i (0..size()).
  void insert(int i, const unsigned char* packed, std::size_t size);
  void insert(int i, const std::vector<unsigned char>& packed) { insert(i, packed.data(), packed.size()); }
  void replace(int i, const std::vector<unsigned char>& packed);
  void erase(int i);
  void clear();
  // Bytes of row memory held (the chunks), whatever the rows in them.
  std::size_t bytes() const;

 private:
  static constexpr size_t kBlockRows = 512;
  static constexpr size_t kChunkBytes = 256 * 1024;
  Row copy(const unsigned char* packed, std::size_t size);
  // The block holding row i; i becomes the row's place in that block.
  size_t find(int& i) const;
  void shiftStarts(size_t fromBlock, int by);

  std::vector<std::vector<Row>> blocks_;
  std::vector<int> starts_;  // the position of each block's first row
  int size_ = 0;
  mutable size_t hint_ = 0;  // the block found last: rows are mostly read in order
  std::vector<std::unique_ptr<unsigned char[]>> chunks_;
  std::vector<size_t> chunkBytes_;
  unsigned char* free_ = nullptr;
  size_t left_ = 0;
};

}  // namespace lumenar::db::detail
