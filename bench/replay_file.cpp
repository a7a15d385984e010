#include "bench/replay_file.h"

#include <cstdint>
#include <fstream>
#include <memory>
#include <stdexcept>

namespace lumenar::bench {
namespace {

constexpr char kMagic[] = "lumenar-statement-log-1";

class Writer {
 public:
  explicit Writer(const std::string& path) : out_(path, std::ios::binary) {}
  void number(std::uint64_t v) { out_.write(reinterpret_cast<const char*>(&v), sizeof v); }
  void text(const std::string& s) {
    number(s.size());
    out_.write(s.data(), static_cast<std::streamsize>(s.size()));
  }
  bool ok() const { return static_cast<bool>(out_); }

 private:
  std::ofstream out_;
};

class Reader {
 public:
  explicit Reader(const std::string& path) : in_(path, std::ios::binary) {}
  std::uint64_t number() {
    std::uint64_t v = 0;
    if (!in_.read(reinterpret_cast<char*>(&v), sizeof v)) throw std::runtime_error("statement log cut short");
    return v;
  }
  std::string text() {
    const std::uint64_t n = number();
    if (n > (std::uint64_t{1} << 32)) throw std::runtime_error("statement log damaged");
    std::string s(n, '\0');
    if (!in_.read(s.data(), static_cast<std::streamsize>(n))) throw std::runtime_error("statement log cut short");
    return s;
  }

 private:
  std::ifstream in_;
};

}  // namespace

void writeStatementLog(const db::StatementLog& log, const std::string& path) {
  Writer w(path);
  w.text(kMagic);
  w.number(log.steps.size());
  for (const db::LoggedStep& s : log.steps) {
    w.number(static_cast<std::uint64_t>(s.kind));
    w.number(s.statement);
    w.number(s.transaction);
    w.text(s.sql);
    w.number((s.preparedBefore ? 1u : 0u) | (s.untimed ? 2u : 0u));
    w.number(s.fetches);
    w.text(s.message);
    const db::LoggedFormat& params = s.params();
    w.number(params.size());
    for (std::size_t k = 0; k < params.size(); ++k) {
      const db::LoggedParam& p = params[k];
      for (std::uint64_t v : {std::uint64_t{p.type}, static_cast<std::uint64_t>(static_cast<std::int64_t>(p.scale)),
                              std::uint64_t{p.length}, std::uint64_t{p.charSet}, std::uint64_t{p.offset},
                              std::uint64_t{p.nullOffset}})
        w.number(v);
      w.text(s.blob(k));
    }
  }
  if (!w.ok()) throw std::runtime_error("could not write the statement log " + path);
}

db::StatementLog readStatementLog(const std::string& path) {
  Reader r(path);
  if (r.text() != kMagic) throw std::runtime_error(path + " is not a statement log");
  db::StatementLog log;
  const std::uint64_t steps = r.number();
  for (std::uint64_t i = 0; i < steps; ++i) {
    db::LoggedStep s;
    s.kind = static_cast<db::LoggedStep::Kind>(r.number());
    s.statement = r.number();
    s.transaction = r.number();
    s.sql = r.text();
    const std::uint64_t flags = r.number();
    s.preparedBefore = flags & 1u;
    s.untimed = flags & 2u;
    s.fetches = r.number();
    s.message = r.text();
    const std::uint64_t params = r.number();
    auto format = std::make_shared<db::LoggedFormat>();
    for (std::uint64_t k = 0; k < params; ++k) {
      db::LoggedParam p;
      p.type = static_cast<unsigned>(r.number());
      p.scale = static_cast<int>(static_cast<std::int64_t>(r.number()));
      p.length = static_cast<unsigned>(r.number());
      p.charSet = static_cast<unsigned>(r.number());
      p.offset = static_cast<unsigned>(r.number());
      p.nullOffset = static_cast<unsigned>(r.number());
      format->push_back(p);
      std::string blob = r.text();
      if (blob.empty()) continue;
      s.blobs.resize(params);
      s.blobs[k] = std::move(blob);
    }
    if (params > 0) s.format = std::move(format);
    log.steps.push_back(std::move(s));
  }
  return log;
}

}  // namespace lumenar::bench
