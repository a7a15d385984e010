#pragma once
// Record sets handed to the report server as one JSON text: an array of
// {"Name", "Items"} objects, each row an array of field objects {"Name",
// "Value", "Size", "Type": "string"} followed by its detail sets, nested as
// {"Name", "Items", "Type": "dataset", "IndexFieldNames", "MasterFields"}
// (the detail linked last first) holding only the rows of that master row.
// A set without rows still gives one row of empty values. Standard JSON:
// control characters are escaped and the text stays UTF-8.
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace lumenar::nfe {

class RecordSet;

std::string DataSetListToJson(const std::vector<RecordSet*>& lista);
nlohmann::json DataSetToJson(RecordSet& ds);
bool IsDetailDataSet(const std::vector<RecordSet*>& lista, const RecordSet& ds);

}  // namespace lumenar::nfe
