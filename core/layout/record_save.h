#pragma once
// Saving what a record window edits: pending edits are posted, and closing
// makes them durable with commit-retaining on the shared transaction. A post
// the database refuses on closing goes to the error box and the edits are
// dropped, so the window can still close and nothing stays locked.
namespace lumenar::db {
class DataSet;
}
namespace lumenar::forms {
class Application;
}

namespace lumenar::core {

// Posts the current record when it is being edited or inserted.
void postPending(db::DataSet& record);
void saveOnClose(forms::Application& app, db::DataSet& record);

}  // namespace lumenar::core
