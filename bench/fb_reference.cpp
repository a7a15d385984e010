#include "bench/fb_reference.h"

#include <firebird/Interface.h>

#include <cstring>
#include <stdexcept>
#include <vector>

namespace lumenar::bench {

using namespace Firebird;

struct BareClient::Impl {
  IMaster* master = fb_get_master_interface();
  ThrowStatusWrapper status{master->getStatus()};
  IAttachment* att = nullptr;
  ITransaction* tra = nullptr;

  ~Impl() {
    if (tra) tra->commit(&status);
    if (att) att->detach(&status);
    status.dispose();
  }
};

BareClient::BareClient(const std::string& databasePath) : impl_(std::make_unique<Impl>()) {
  Impl& c = *impl_;
  IUtil* util = c.master->getUtilInterface();
  IXpbBuilder* dpb = util->getXpbBuilder(&c.status, IXpbBuilder::DPB, nullptr, 0);
  dpb->insertString(&c.status, isc_dpb_user_name, "SYSDBA");
  dpb->insertString(&c.status, isc_dpb_lc_ctype, "UTF8");
  c.att = c.master->getDispatcher()->attachDatabase(&c.status, databasePath.c_str(), dpb->getBufferLength(&c.status),
                                                    dpb->getBuffer(&c.status));
  dpb->dispose();
  IXpbBuilder* tpb = util->getXpbBuilder(&c.status, IXpbBuilder::TPB, nullptr, 0);
  for (int tag : {isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_nowait})
    tpb->insertTag(&c.status, static_cast<unsigned char>(tag));
  c.tra = c.att->startTransaction(&c.status, tpb->getBufferLength(&c.status), tpb->getBuffer(&c.status));
  tpb->dispose();
}

BareClient::~BareClient() = default;

struct BareClient::Select::Impl {
  BareClient::Impl& client;
  IStatement* stmt = nullptr;
  IMessageMetadata* in = nullptr;
  IMessageMetadata* out = nullptr;
  IResultSet* rs = nullptr;
  std::vector<unsigned char> inBuf;
  std::vector<unsigned char> outBuf;
  std::vector<std::string> names;
  std::vector<unsigned> offsets, nullOffsets;
  unsigned parameterOffset = 0, parameterNullOffset = 0;
};

BareClient::Select::Select(BareClient& client, const std::string& sql)
    : impl_(std::make_unique<Impl>(Impl{*client.impl_})) {
  Impl& s = *impl_;
  ThrowStatusWrapper& st = s.client.status;
  s.stmt = s.client.att->prepare(&st, s.client.tra, 0, sql.c_str(), 3, IStatement::PREPARE_PREFETCH_METADATA);
  s.in = s.stmt->getInputMetadata(&st);
  s.out = s.stmt->getOutputMetadata(&st);
  s.inBuf.assign(s.in->getMessageLength(&st), 0);
  if (s.in->getCount(&st) > 0) {
    s.parameterOffset = s.in->getOffset(&st, 0);
    s.parameterNullOffset = s.in->getNullOffset(&st, 0);
  }
  s.outBuf.assign(s.out->getMessageLength(&st), 0);
  for (unsigned i = 0, n = s.out->getCount(&st); i < n; ++i) {
    s.names.emplace_back(s.out->getAlias(&st, i));
    s.offsets.push_back(s.out->getOffset(&st, i));
    s.nullOffsets.push_back(s.out->getNullOffset(&st, i));
  }
}

BareClient::Select::~Select() {
  Impl& s = *impl_;
  ThrowStatusWrapper& st = s.client.status;
  close();
  s.in->release();
  s.out->release();
  s.stmt->free(&st);
}

void BareClient::Select::open(std::optional<std::int64_t> parameter) {
  Impl& s = *impl_;
  ThrowStatusWrapper& st = s.client.status;
  if (parameter) {
    std::int64_t v = *parameter;
    std::memcpy(s.inBuf.data() + s.parameterOffset, &v, sizeof v);
    std::memset(s.inBuf.data() + s.parameterNullOffset, 0, 2);
  }
  s.rs = s.stmt->openCursor(&st, s.client.tra, s.in, s.inBuf.data(), s.out, 0);
}

bool BareClient::Select::fetch() {
  Impl& s = *impl_;
  return s.rs->fetchNext(&s.client.status, s.outBuf.data()) == IStatus::RESULT_OK;
}

void BareClient::Select::close() {
  Impl& s = *impl_;
  if (s.rs) s.rs->close(&s.client.status);
  s.rs = nullptr;
}

int BareClient::Select::column(const std::string& name) const {
  for (std::size_t i = 0; i < impl_->names.size(); ++i)
    if (impl_->names[i] == name) return static_cast<int>(i);
  throw std::runtime_error("no column " + name);
}

std::string BareClient::Select::text(int column) const {
  Impl& s = *impl_;
  auto i = static_cast<std::size_t>(column);
  std::int16_t null;
  std::memcpy(&null, s.outBuf.data() + s.nullOffsets[i], 2);
  if (null) return {};
  const unsigned char* p = s.outBuf.data() + s.offsets[i];
  std::uint16_t length;
  std::memcpy(&length, p, 2);
  return std::string(reinterpret_cast<const char*>(p + 2), length);
}

unsigned BareClient::Select::messageLength() const { return static_cast<unsigned>(impl_->outBuf.size()); }

}  // namespace lumenar::bench
