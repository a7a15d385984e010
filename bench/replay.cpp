#include "bench/replay.h"

#include <firebird/Interface.h>

#include <chrono>
#include <cstring>
#include <map>
#include <stdexcept>
#include <vector>

namespace lumenar::bench {

using namespace Firebird;
using Kind = db::LoggedStep::Kind;

namespace {


std::string shapeOf(const std::vector<db::LoggedParam>& params) {
  std::string key;
  for (const db::LoggedParam& p : params)
    key += std::to_string(p.type) + ':' + std::to_string(p.scale) + ':' + std::to_string(p.length) + ':' +
           std::to_string(p.charSet) + ';';
  return key;
}

}  // namespace

struct ReplayClient::Impl {
  struct Prepared {
    IStatement* stmt = nullptr;
    IMessageMetadata* in = nullptr;   // as described by the engine
    IMessageMetadata* out = nullptr;
    IMessageMetadata* bound = nullptr;  // as the program last bound it
    std::string boundShape;
    std::vector<unsigned char> outBuf;
    bool cursor = false;
    // A cursor whose rows the program had not all read when its record
    // ended: kept open, as the program keeps its own, for the Fetch steps of
    // the records that follow.
    IResultSet* rs = nullptr;
  };

  IMaster* master = fb_get_master_interface();
  ThrowStatusWrapper status{master->getStatus()};
  IAttachment* att = nullptr;
  std::map<std::uint64_t, Prepared> statements;
  std::map<std::uint64_t, ITransaction*> transactions;
  std::vector<unsigned char> message;

  ~Impl() {
    close();
    status.dispose();
  }

  // The same page cache as the program's attachment: the engine takes it
  // from the first attachment to the file, as a configuration line.
  void attach(const std::string& path, std::optional<int> pageBuffers) {
    if (att) return;
    IXpbBuilder* dpb = master->getUtilInterface()->getXpbBuilder(&status, IXpbBuilder::DPB, nullptr, 0);
    dpb->insertString(&status, isc_dpb_user_name, "SYSDBA");
    dpb->insertString(&status, isc_dpb_lc_ctype, "UTF8");
    if (pageBuffers)
      dpb->insertString(&status, isc_dpb_config, ("DefaultDbCachePages = " + std::to_string(*pageBuffers)).c_str());
    att = master->getDispatcher()->attachDatabase(&status, path.c_str(), dpb->getBufferLength(&status),
                                                  dpb->getBuffer(&status));
    dpb->dispose();
  }

  // Each handle is let go even when the one before failed (a statement that
  // failed mid-fetch): the file must be free for whoever comes next.
  template <class Call>
  void quietly(Call&& call) {
    try {
      call();
    } catch (const FbException&) {
    }
  }

  // A cursor its transaction's end closed already is only let go.
  void closeCursor(Prepared& s) {
    if (!s.rs) return;
    IResultSet* rs = s.rs;
    s.rs = nullptr;
    try {
      rs->close(&status);
    } catch (const FbException&) {
      rs->release();
    }
  }

  // Up to wanted rows of the statement's cursor; it stays open while the
  // program may read on (all it asked for came), and is closed at its end.
  std::uint64_t fetch(Prepared& p, IResultSet* rs, std::uint64_t wanted) {
    std::uint64_t rows = 0;
    bool more = true;
    try {
      for (; rows < wanted; ++rows)
        if (rs->fetchNext(&status, p.outBuf.data()) != IStatus::RESULT_OK) {
          more = false;
          break;
        }
    } catch (const FbException&) {
      p.rs = nullptr;
      rs->release();
      throw;
    }
    if (more) {
      p.rs = rs;
    } else {
      p.rs = nullptr;
      rs->close(&status);
    }
    return rows;
  }

  void release(Prepared& s) {
    closeCursor(s);
    for (IReferenceCounted* r : {static_cast<IReferenceCounted*>(s.in), static_cast<IReferenceCounted*>(s.out),
                                 static_cast<IReferenceCounted*>(s.bound)})
      if (r) r->release();
    if (s.stmt) quietly([&] { s.stmt->free(&status); });
  }

  // What the program left open when it detached, its detach rolled back.
  void close() {
    for (auto& [id, s] : statements) release(s);
    statements.clear();
    for (auto& [id, t] : transactions) quietly([&] { t->rollback(&status); });
    transactions.clear();
    if (att) quietly([&] { att->detach(&status); });
    att = nullptr;
  }

  // The same parameters as the program's transactions.
  ITransaction* start() {
    IXpbBuilder* tpb = master->getUtilInterface()->getXpbBuilder(&status, IXpbBuilder::TPB, nullptr, 0);
    for (int tag : {isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_nowait})
      tpb->insertTag(&status, static_cast<unsigned char>(tag));
    ITransaction* t = att->startTransaction(&status, tpb->getBufferLength(&status), tpb->getBuffer(&status));
    tpb->dispose();
    return t;
  }

  ITransaction* transaction(std::uint64_t id) {
    ITransaction*& t = transactions[id];
    if (!t) t = start();
    return t;
  }

  void prepare(std::uint64_t id, const std::string& sql, std::uint64_t transactionId) {
    Prepared& p = statements[id];
    p.stmt = att->prepare(&status, transaction(transactionId), 0, sql.c_str(), 3, IStatement::PREPARE_PREFETCH_METADATA);
    p.in = p.stmt->getInputMetadata(&status);
    p.out = p.stmt->getOutputMetadata(&status);
    p.outBuf.assign(p.out->getMessageLength(&status), 0);
    p.cursor = p.out->getCount(&status) > 0 && (p.stmt->getFlags(&status) & IStatement::FLAG_HAS_CURSOR) != 0;
  }

  // The input format the program bound, built again from its description.
  IMessageMetadata* bind(Prepared& p, const db::LoggedStep& step) {
    const db::LoggedFormat& params = step.params();
    const std::string shape = shapeOf(params);
    if (!p.bound || p.boundShape != shape) {
      IMetadataBuilder* b = p.in->getBuilder(&status);
      for (unsigned i = 0; i < params.size(); ++i) {
        const db::LoggedParam& lp = params[i];
        b->setType(&status, i, lp.type | 1u);
        b->setLength(&status, i, lp.length);
        b->setScale(&status, i, lp.scale);
        if (lp.charSet) b->setCharSet(&status, i, lp.charSet);
      }
      if (p.bound) p.bound->release();
      p.bound = b->getMetadata(&status);
      b->release();
      p.boundShape = shape;
      if (p.bound->getMessageLength(&status) != step.message.size())
        throw std::runtime_error("the replayed input format differs from the program's");
    }
    message.assign(step.message.begin(), step.message.end());
    for (unsigned i = 0; i < params.size(); ++i) {
      const db::LoggedParam& lp = params[i];
      if (lp.offset != p.bound->getOffset(&status, i) || lp.nullOffset != p.bound->getNullOffset(&status, i))
        throw std::runtime_error("the replayed input format differs from the program's");
      std::int16_t null = 0;
      std::memcpy(&null, message.data() + lp.nullOffset, sizeof null);
      if (lp.type != SQL_BLOB || null) continue;
      ISC_QUAD blobId{};
      IBlob* blob = att->createBlob(&status, transaction(step.transaction), &blobId, 0, nullptr);
      const std::string& bytes = step.blob(i);
      for (std::size_t at = 0; at < bytes.size(); at += 32768) {
        const std::size_t n = std::min<std::size_t>(32768, bytes.size() - at);
        blob->putSegment(&status, static_cast<unsigned>(n), bytes.data() + at);
      }
      blob->close(&status);
      std::memcpy(message.data() + lp.offset, &blobId, sizeof blobId);
    }
    return p.bound;
  }

  std::uint64_t run(const db::LoggedStep& step) {
    switch (step.kind) {
      case Kind::Prepare: prepare(step.statement, step.sql, step.transaction); return 0;
      case Kind::StartTransaction: {
        // A handle the program started again had ended unseen: by a
        // rollback, as every end the log does not hold.
        ITransaction*& t = transactions[step.transaction];
        if (t) t->rollback(&status);
        t = start();
        return 0;
      }
      case Kind::Commit:
      case Kind::Rollback: {
        ITransaction* t = transaction(step.transaction);
        step.kind == Kind::Commit ? t->commit(&status) : t->rollback(&status);
        transactions.erase(step.transaction);
        return 0;
      }
      case Kind::CommitRetaining: transaction(step.transaction)->commitRetaining(&status); return 0;
      case Kind::RollbackRetaining: transaction(step.transaction)->rollbackRetaining(&status); return 0;
      case Kind::Free: {
        // A statement prepared before this reference began is not here.
        const auto it = statements.find(step.statement);
        if (it != statements.end()) {
          release(it->second);
          statements.erase(it);
        }
        return 0;
      }
      case Kind::Fetch: {
        // A cursor this reference never opened (its record was not
        // replayed here) has no rows to give.
        const auto it = statements.find(step.statement);
        if (it == statements.end() || !it->second.rs) return 0;
        return fetch(it->second, it->second.rs, step.fetches);
      }
      case Kind::Execute:
      case Kind::OpenCursor: break;
    }
    Prepared& p = statements.at(step.statement);
    ITransaction* t = transaction(step.transaction);
    IMessageMetadata* in = bind(p, step);
    if (step.kind == Kind::Execute) {
      const bool hasOut = p.out->getCount(&status) > 0;
      p.stmt->execute(&status, t, in, message.data(), hasOut ? p.out : nullptr, hasOut ? p.outBuf.data() : nullptr);
      return 0;
    }
    // The program closed its cursor before it opened the statement again.
    closeCursor(p);
    return fetch(p, p.stmt->openCursor(&status, t, in, message.data(), p.out, 0), step.fetches);
  }
};

ReplayClient::ReplayClient(std::string databasePath, std::optional<int> pageBuffers)
    : impl_(std::make_unique<Impl>()), path_(std::move(databasePath)), pageBuffers_(pageBuffers) {}

ReplayClient::~ReplayClient() = default;

void ReplayClient::detach() { impl_->close(); }

int ReplayClient::pageBuffers() {
  Impl& c = *impl_;
  if (!c.att) return 0;
  const unsigned char items[] = {isc_info_num_buffers, isc_info_end};
  unsigned char answer[32] = {};
  c.att->getInfo(&c.status, sizeof items, items, sizeof answer, answer);
  if (answer[0] != isc_info_num_buffers) return 0;
  const int length = static_cast<int>(isc_portable_integer(answer + 1, 2));
  return static_cast<int>(isc_portable_integer(answer + 3, static_cast<short>(length)));
}

Spent ReplayClient::replay(const db::StatementLog& log) {
  Impl& c = *impl_;
  const db::LoggedStep* current = nullptr;
  try {
    const bool fresh = !c.att && warmUp_;
    c.attach(path_, pageBuffers_);
    // What the program had prepared before the log began costs it nothing
    // now: the same holds for the reference. A fresh attachment also reads
    // the tables' metadata once, at its first statement on each: the
    // program's attachment had done that long before, so a warm-up prepares
    // every statement once outside the time.
    for (const db::LoggedStep& step : log.steps) {
      if (step.sql.empty() || c.statements.count(step.statement)) continue;
      current = &step;
      if (step.preparedBefore) {
        c.prepare(step.statement, step.sql, step.transaction);
      } else if (fresh) {
        IStatement* warm =
            c.att->prepare(&c.status, c.transaction(0), 0, step.sql.c_str(), 3, IStatement::PREPARE_PREFETCH_METADATA);
        warm->free(&c.status);
      }
    }
    // The clocks are read only where timed and untimed steps meet.
    Stopwatch watch(Stopwatch::Paused);
    for (const db::LoggedStep& step : log.steps) {
      current = &step;
      if (step.untimed)
        watch.pause();
      else
        watch.resume();
      rows_ += c.run(step);
    }
    return watch.stop();
  } catch (const FbException& e) {
    char text[1024];
    c.master->getUtilInterface()->formatStatus(text, sizeof text, e.getStatus());
    std::string sql;
    if (current)
      for (const db::LoggedStep& s : log.steps)
        if (s.statement == current->statement && !s.sql.empty()) sql = s.sql;
    throw std::runtime_error(std::string("the reference failed: ") + text + (sql.empty() ? "" : " [" + sql + "]"));
  }
}

}  // namespace lumenar::bench
