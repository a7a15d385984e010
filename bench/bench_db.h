#pragma once
// The databases the benchmarks run on, created as the program creates a new
// one (core::createFullDatabase, forced writes on), and the tools they
// measure with: resident memory (the isql-fb reference is isql_compare.h).
#include <string>

namespace lumenar::bench {

// A fresh copy of an empty database with the whole schema.
std::string emptyDatabase(const std::string& name);
// A fresh copy of a database holding 50,000 products filled like a shop's
// (names, codes, bar codes, prices, fiscal codes; the rest left empty).
std::string productsDatabase(const std::string& name);
constexpr int kProducts = 50000;

// The process's resident memory, after handing freed memory back.
double residentMegabytes();

}  // namespace lumenar::bench
