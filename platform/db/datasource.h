#pragma once
// The link between a query and the controls, grids and detail queries that
// follow it. Relays the query's events to its own observers while enabled.
#include <string>
#include <vector>

#include "platform/base/watch.h"
#include "platform/db/query.h"

namespace lumenar::db {

class DataSource : public Watchable, public DataObserver {
 public:
  explicit DataSource(std::string name, Query* dataSet = nullptr);
  ~DataSource() override;
  DataSource(const DataSource&) = delete;
  DataSource& operator=(const DataSource&) = delete;

  const std::string& name() const { return name_; }
  Query* dataSet() const { return dataSet_.get(); }
  void setDataSet(Query* q);
  bool enabled() const { return enabled_; }
  void setEnabled(bool e);
  // Typing into a control bound to this source puts its dataset into edit mode.
  bool autoEdit() const { return autoEdit_; }
  void setAutoEdit(bool a) { autoEdit_ = a; }

  void addObserver(DataObserver* o);
  void removeObserver(DataObserver* o);
  // The field o follows changed its name.
  void refollow(DataObserver* o);
  void dataEvent(Query& q, DataEvent e, const Field* f) override;

 private:
  std::string name_;
  bool enabled_ = true;
  bool autoEdit_ = true;
  ObserverList<DataObserver> observers_;
  Subscription<Query, DataObserver> dataSet_{this};
};

}  // namespace lumenar::db
