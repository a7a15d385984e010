#include "platform/db/datasource.h"

#include <algorithm>

namespace lumenar::db {

DataSource::DataSource(std::string name, Query* dataSet) : name_(std::move(name)) { setDataSet(dataSet); }

DataSource::~DataSource() {
  if (dataSet_) dataSet_->removeObserver(this);
}

void DataSource::setDataSet(Query* q) {
  if (q == dataSet_) return;
  if (dataSet_) dataSet_->removeObserver(this);
  dataSet_ = q;
  if (dataSet_) dataSet_->addObserver(this);
  if (dataSet_) dataEvent(*dataSet_, dataSet_->active() ? DataEvent::Opened : DataEvent::Closed, nullptr);
}

void DataSource::setEnabled(bool e) {
  enabled_ = e;
  if (e && dataSet_) dataEvent(*dataSet_, DataEvent::Opened, nullptr);
}

void DataSource::addObserver(DataObserver* o) { observers_.push_back(o); }

void DataSource::removeObserver(DataObserver* o) {
  observers_.erase(std::remove(observers_.begin(), observers_.end(), o), observers_.end());
}

void DataSource::dataEvent(Query& q, DataEvent e, const Field* f) {
  if (!enabled_) return;
  for (DataObserver* o : std::vector<DataObserver*>(observers_)) o->dataEvent(q, e, f);
}

}  // namespace lumenar::db
