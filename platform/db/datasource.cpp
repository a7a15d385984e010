#include "platform/db/datasource.h"

#include "platform/base/ascii.h"

namespace lumenar::db {

DataSource::DataSource(std::string name, Query* dataSet) : name_(std::move(name)) { setDataSet(dataSet); }

DataSource::~DataSource() = default;

void DataSource::setDataSet(Query* q) {
  if (q == dataSet_.get()) return;
  dataSet_.set(q);
  if (q) dataEvent(*q, q->active() ? DataEvent::Opened : DataEvent::Closed, nullptr);
}

void DataSource::setEnabled(bool e) {
  enabled_ = e;
  if (Query* q = dataSet_.get(); e && q) dataEvent(*q, DataEvent::Opened, nullptr);
}

namespace {

// A field's name as the key its followers are kept under: equal names but
// for case share one, and no name has 0, the key of those that follow every
// field. Two names sharing a key only cost a call the observer turns down.
std::uint32_t nameKey(std::string_view name) {
  std::uint32_t h = 2166136261u;
  for (char c : name) h = (h ^ static_cast<unsigned char>(upperAscii(c))) * 16777619u;
  return h | 1u;
}

std::uint32_t followKey(const DataObserver& o) {
  const std::string* name = o.followedField();
  return name ? nameKey(*name) : 0;
}

}  // namespace

void DataSource::addObserver(DataObserver* o) { observers_.add(o, followKey(*o)); }

void DataSource::refollow(DataObserver* o) { observers_.rekey(o, followKey(*o)); }

void DataSource::removeObserver(DataObserver* o) { observers_.remove(o); }

void DataSource::dataEvent(Query& q, DataEvent e, const Field* f) {
  if (!enabled_) return;
  if (e == DataEvent::FieldChanged && f) {
    observers_.tellKeyed(nameKey(f->fieldName()), [&](DataObserver& o) {
      if (o.followsField(*f)) o.dataEvent(q, e, f);
    });
    return;
  }
  observers_.tell([&](DataObserver& o) { o.dataEvent(q, e, f); });
}

}  // namespace lumenar::db
