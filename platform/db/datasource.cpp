#include "platform/db/datasource.h"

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

void DataSource::addObserver(DataObserver* o) { observers_.add(o); }

void DataSource::removeObserver(DataObserver* o) { observers_.remove(o); }

void DataSource::dataEvent(Query& q, DataEvent e, const Field* f) {
  if (!enabled_) return;
  if (e == DataEvent::FieldChanged && f) {
    observers_.tell([&](DataObserver& o) {
      if (o.followsField(*f)) o.dataEvent(q, e, f);
    });
    return;
  }
  observers_.tell([&](DataObserver& o) { o.dataEvent(q, e, f); });
}

}  // namespace lumenar::db
