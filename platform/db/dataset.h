#pragma once
// An editable dataset over one table: insert / edit / post / cancel / delete on
// the current record. The insert, modify, delete and refresh statements are built
// from the fields that come from the table and its key column; modify writes only
// the columns that changed, so a post never undoes another workstation's
// committed change to a column this one did not touch.
//
// A generated key is taken when the record is inserted. Should the post be
// refused on that key (a program killed while holding inserts leaves the
// generator behind values it handed out), the post takes the generator's
// next value and tries again, as long as the key still holds the generated
// value and nobody read it through its field since (code that read it may
// have copied it elsewhere). A key set by the user or by code is never
// changed. Controls bound to the key show the number the record got.
#include <functional>
#include <string>
#include <unordered_set>

#include "platform/db/query.h"

namespace lumenar::db {

class DataSet : public Query {
 public:
  // generator empty: the key is not generated (the single row of CONFIGURA).
  DataSet(Transaction& tr, std::string name, std::string table, std::string keyColumn,
          std::string generator = {});

  const std::string& tableName() const { return table_; }
  const std::string& keyColumn() const { return key_; }
  const std::string& generatorName() const { return generator_; }

  void insert();  // a new record at the current position
  void append();  // a new record at the end
  void edit();
  void post();
  void cancel();
  void remove();  // delete the current record
  // Reopens and returns to the record with the same key.
  void refresh() override;
  bool modified() const { return modified_; }

  std::function<void(DataSet&)> onNewRecord;
  std::function<void(DataSet&)> beforePost;
  std::function<void(DataSet&)> afterPost;
  std::function<void(DataSet&)> beforeDelete;
  std::function<void(DataSet&)> afterDelete;
  std::function<void(DataSet&)> beforeEdit;
  std::function<void(DataSet&)> afterInsert;

  // Next value of a generator (gen_id(name, 1)).
  static std::int64_t nextGeneratorValue(Transaction& tr, std::string_view generator);

 protected:
  void setFieldValue(Field& f, Value v) override;
  void closeCursorOnly() override;
  void checkBrowseMode() override;
  bool skipFetched(const unsigned char* row) override;

 private:
  void beginInsert(bool atEnd);
  void postInsert(std::vector<Value>& row);
  void postEdit(const std::vector<Value>& row);
  bool writable(const Field& f) const;
  Field* keyField();
  void watchGeneratedKey(const Field& key);
  void forgetGeneratedKey();

  std::string table_;
  std::string key_;
  std::string generator_;
  std::vector<bool> changed_;
  // Keys of rows this dataset inserted while rows were still to come: the
  // open cursor may meet them again, and they are in the list already.
  std::unordered_set<std::string> ownKeys_;
  bool modified_ = false;
  int insertedAt_ = -1;
  // The key still holds the generator's value (watched for reads).
  bool keyGenerated_ = false;
};

}  // namespace lumenar::db
