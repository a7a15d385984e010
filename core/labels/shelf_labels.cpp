#include "core/labels/shelf_labels.h"

#include <string>

#include "core/labels/label_jobs.h"
#include "platform/base/codepage.h"
#include "platform/base/file_write.h"
#include "platform/base/paths.h"
#include "platform/db/query.h"

namespace lumenar::core {
namespace fs = std::filesystem;
namespace {

constexpr int kMaxLabelFiles = 999;
// Above this ETIQUETA holds the "waiting for a count" mark, not a number of labels.
constexpr int kMaxCopies = 9998;

std::string labelFileName(int number) { return "etipdv" + PadLeftZeros(2, std::to_string(number)) + ".dat"; }

// Hands out one product per label: each wanted row ETIQUETA times, in list
// order. Rows that want no label are passed over even in the middle of a job;
// once the list is used up, the last product fills the rest of the job.
class LabelFeed {
 public:
  explicit LabelFeed(db::Query& rows) : rows_(rows) {
    rows_.first();
    seekWantedRow();
  }

  bool pending() const { return copiesLeft_ > 0; }

  LabelProduct take() {
    LabelProduct taken = product_;
    if (copiesLeft_ > 0 && --copiesLeft_ == 0) {
      rows_.next();
      seekWantedRow();
    }
    return taken;
  }

 private:
  void seekWantedRow() {
    for (; !rows_.eof(); rows_.next()) {
      const int copies = rows_.fieldByName("ETIQUETA").asInteger();
      if (copies < 1 || copies > kMaxCopies) continue;
      copiesLeft_ = copies;
      product_.name = rows_.fieldByName("NOME").asString();
      product_.code = rows_.fieldByName("CODIGO").asInt64();
      for (std::size_t i = 0; i < product_.prices.size(); ++i)
        product_.prices[i] = rows_.fieldByName("VALOR" + std::to_string(i + 1)).asDecimal();
      return;
    }
  }

  db::Query& rows_;
  LabelProduct product_;
  int copiesLeft_ = 0;
};

std::string labelJobs(int layout, int priceLevel, db::Query& products, std::string_view tradeName, Date today) {
  std::string out;
  for (LabelFeed feed(products); feed.pending();) {
    out += jobHeader();
    if (layout == kPriceLabelLayout) {
      out += priceLabel(feed.take(), priceLevel, tradeName, today);
    } else {
      for (int position = 0; position < kSmallLabelsPerJob; ++position) out += smallLabel(position, feed.take());
    }
    out += jobTrailer();
  }
  return out;
}

}  // namespace

std::optional<fs::path> writeLabelFile(std::string_view jobs, const UserMessage& message) {
  const fs::path folder = mapPath(R"(c:\etq)");
  createFolders(folder);
  // Several workstations may print into one folder at the same moment: each
  // file claims its number only when whole, never over another's.
  std::optional<fs::path> file =
      publishNewFile(folder, utf8ToWin1252(jobs), [](int i) { return labelFileName(i + 1); }, kMaxLabelFiles);
  if (!file && message) message("Existem mais que 1000 arquivos de etiqueta");
  return file;
}

std::optional<fs::path> PrintShelfLabels(int layout, int priceLevel, db::Query& products, std::string_view tradeName,
                                         Date today, const UserMessage& message) {
  return writeLabelFile(labelJobs(layout, priceLevel, products, tradeName, today), message);
}

}  // namespace lumenar::core
