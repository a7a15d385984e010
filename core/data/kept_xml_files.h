#pragma once
// The files this workstation keeps of its NF-e and events, one folder per
// company (storedXmlFolder), listed once: the start's steps look up each key
// of thousands of invoices and held numbers under several names, and most
// have no file at all. A look-up asks the listing, not the system, and a
// folder that is not there is never made by looking.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <unordered_set>

namespace lumenar::core {

class KeptXmlFiles {
 public:
  // The text of the file of that name in the company's folder; empty when
  // the folder held none at its listing, or when it cannot be read or is
  // larger than any kept NF-e or event (such a file tells nothing).
  std::string text(std::int64_t company, const std::string& name);
  // Whether any name in the company's folder begins with the key: an NF-e,
  // a denial or an event of it may be kept.
  bool keepsAnyOf(std::int64_t company, const std::string& key);

 private:
  struct Folder {
    std::filesystem::path path;
    std::unordered_set<std::string> names;
    std::unordered_set<std::string> keys;  // the first 44 characters of each name
  };
  const Folder& folder(std::int64_t company);
  std::map<std::int64_t, Folder> listed_;
};

}  // namespace lumenar::core
