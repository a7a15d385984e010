/*
 * Keeps a query's packed rows in order while their bytes stay where they were first copied.
 * Inserting or replacing copies the row into chunk memory, then puts its pointer in a block; reads
 * go through find, which turns a row number into a block and a place in it. The starts_ list must
 * match the blocks after each change, since find relies on it. Removed or replaced rows keep their
 * bytes until clear, so row pointers hold until then.
 */
#include "platform/db/row_store.h"

#include <algorithm>
#include <cstring>

namespace lumenar::db::detail {

RowStore::Row RowStore::copy(const unsigned char* packed, std::size_t size) {
  // An empty row still takes one byte, so it has an address of its own.
  size_t n = std::max<size_t>(size, 1);
  if (n > left_) {
    // A row larger than a quarter chunk gets a block of its own, so the rest
    // of the current chunk is not wasted.
    size_t bytes = n > kChunkBytes / 4 ? n : kChunkBytes;
    chunks_.push_back(std::make_unique_for_overwrite<unsigned char[]>(bytes));
    chunkBytes_.push_back(bytes);
    // Here free_ and left_ are left alone, so later small rows go on filling the current chunk.
    if (n > kChunkBytes / 4) {
      std::memcpy(chunks_.back().get(), packed, size);
      return chunks_.back().get();
    }
    free_ = chunks_.back().get();
    left_ = bytes;
  }
  unsigned char* row = free_;
  std::memcpy(row, packed, size);
  free_ += n;
  left_ -= n;
  return row;
}

size_t RowStore::find(int& i) const {
  auto inBlock = [&](size_t b) {
    return i >= starts_[b] && i < starts_[b] + static_cast<int>(blocks_[b].size());
  };
  // Tries the last block, then the next, and only then searches: with starts 0, 512 and 700, row
  // 600 gives block 1 and place 88.
  size_t b = hint_ < blocks_.size() && inBlock(hint_) ? hint_
           : hint_ + 1 < blocks_.size() && inBlock(hint_ + 1)
               ? hint_ + 1
               : static_cast<size_t>(std::upper_bound(starts_.begin(), starts_.end(), i) - starts_.begin()) - 1;
  hint_ = b;
  i -= starts_[b];
  return b;
}

RowStore::Row RowStore::at(int i) const {
  size_t b = find(i);
  return blocks_[b][static_cast<size_t>(i)];
}

void RowStore::shiftStarts(size_t fromBlock, int by) {
  for (size_t b = fromBlock; b < starts_.size(); ++b) starts_[b] += by;
}

void RowStore::insert(int i, const unsigned char* packed, std::size_t size) {
  Row row = copy(packed, size);
  // Appending to a full last block opens a new one instead of splitting, so rows added in order
  // leave full blocks.
  if (blocks_.empty() || (i == size_ && blocks_.back().size() >= kBlockRows)) {
    blocks_.emplace_back().reserve(kBlockRows);
    starts_.push_back(size_);
  }
  size_t b;
  if (i == size_) {
    b = blocks_.size() - 1;
    i -= starts_[b];
  } else {
    b = find(i);
    if (blocks_[b].size() >= kBlockRows) {  // split the full block in two halves
      std::vector<Row>& full = blocks_[b];
      std::vector<Row> upper(full.begin() + kBlockRows / 2, full.end());
      full.resize(kBlockRows / 2);
      blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(b) + 1, std::move(upper));
      starts_.insert(starts_.begin() + static_cast<std::ptrdiff_t>(b) + 1, starts_[b] + static_cast<int>(kBlockRows / 2));
      // Place 300 moves to place 44 of the upper half; place 256 stays, as the end of the lower
      // half.
      if (i > static_cast<int>(kBlockRows / 2)) {
        ++b;
        i -= static_cast<int>(kBlockRows / 2);
      }
    }
  }
  blocks_[b].insert(blocks_[b].begin() + i, row);
  shiftStarts(b + 1, 1);
  ++size_;
}

void RowStore::replace(int i, const std::vector<unsigned char>& packed) {
  Row row = copy(packed.data(), packed.size());
  size_t b = find(i);
  blocks_[b][static_cast<size_t>(i)] = row;
}

void RowStore::erase(int i) {
  size_t b = find(i);
  blocks_[b].erase(blocks_[b].begin() + i);
  shiftStarts(b + 1, -1);
  --size_;
  if (blocks_[b].empty()) {
    blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(b));
    starts_.erase(starts_.begin() + static_cast<std::ptrdiff_t>(b));
    hint_ = 0;
  }
}

std::size_t RowStore::bytes() const {
  std::size_t n = 0;
  for (size_t b : chunkBytes_) n += b;
  return n;
}

// The first block and chunk stay for the next result: a query reopened for
// one row at a time then allocates nothing, and touches no fresh memory.
void RowStore::clear() {
  blocks_.resize(std::min<size_t>(blocks_.size(), 1));
  if (!blocks_.empty()) blocks_.front().clear();
  starts_.assign(blocks_.size(), 0);
  size_ = 0;
  hint_ = 0;
  // Keeps the first chunk only if it has the standard size, because left_ is set to that size
  // below.
  while (chunks_.size() > 1 || (chunks_.size() == 1 && chunkBytes_.front() != kChunkBytes)) {
    chunks_.pop_back();
    chunkBytes_.pop_back();
  }
  free_ = chunks_.empty() ? nullptr : chunks_.front().get();
  left_ = chunks_.empty() ? 0 : kChunkBytes;
}

}  // namespace lumenar::db::detail
