#pragma once
// What every maintenance utility of the tables hub shares: the hub's progress
// bar, and the unit its writes run in. A utility is one unit on a savepoint of
// the shared transaction: it commits at its end when it succeeds, and when any
// statement fails everything it wrote is undone and the error is shown, so a
// half-run correction never becomes durable when the hub closes.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/session.h"
#include "platform/base/datetime.h"
#include "platform/db/statement.h"
#include "platform/forms/label.h"

namespace lumenar::forms {
class Dialogs;
}

namespace lumenar::core::maintenance {

inline constexpr const char* kProgressCaption = "Progresso dos processos";

// The hub's bar pro1 and its label lpro1 ("Progresso dos processos"), hidden
// while no utility runs.
class Progress {
 public:
  Progress(forms::ProgressBar& bar, forms::Label& label) : bar_(bar), label_(label) {}
  void start(int max);
  // Kept at the maximum once the row number passes it.
  void at(int row);
  // What the label says while a step runs; finish() puts its usual text back.
  void caption(std::string_view text);
  void finish();

 private:
  forms::ProgressBar& bar_;
  forms::Label& label_;
};

// Runs body as one unit and commits it; on failure undoes it, shows the error
// and returns false. Body returns false when the user cancelled: the unit is
// undone quietly.
bool runUtility(Session& session, const std::function<bool(db::Transaction&)>& body);
// As runUtility, hiding the bar at the end whatever happened.
bool runUtility(Session& session, Progress& progress, const std::function<bool(db::Transaction&)>& body);

forms::Dialogs& dialogs(Session& session);

// A date typed in an input box (today offered unless typed says otherwise);
// nothing when cancelled or not a date (then the user was told).
std::optional<Date> askDate(Session& session, std::string_view caption, std::string_view prompt,
                            std::string typed = {});

// A utility of statements run in order as one unit, then its message (none
// when done is empty); false when it failed.
struct Step {
  std::string sql;
  db::NamedValues params{};
};
bool runStatements(Session& session, const std::vector<Step>& steps, std::string_view done);

}  // namespace lumenar::core::maintenance
