#pragma once
// Saving what a record window edits: pending edits are posted, and closing
// makes them durable with commit-retaining on the shared transaction. A post
// the database refuses on closing goes to the error box and the edits are
// dropped, so the window can still close and nothing stays locked.
#include "platform/base/decimal.h"

namespace lumenar::db {
class DataSet;
}
namespace lumenar::forms {
class Application;
}

namespace lumenar::core {

// Posts the current record when it is being edited or inserted.
void postPending(db::DataSet& record);
// Posts a pending edit as leaving a window does: one the database refuses
// (a text its field cannot take, a lock) goes to the error box and is
// dropped, so the controls show the stored record again and no typed text
// outlives the showing. False when it was dropped.
bool postOrDrop(forms::Application& app, db::DataSet& record);
void saveOnClose(forms::Application& app, db::DataSet& record);

// Every line of every document sells, buys or moves a positive quantity; a
// return goes through its own road and right, never through a negative line.
inline constexpr const char* kQuantityNotPositive = "A quantidade deve ser maior que zero";
// A line whose QTDE was just typed as zero or less: the typing is undone (the
// line keeps the quantity it had), the user is told, and true is returned.
bool quantityRefused(forms::Application& app, db::DataSet& line);
// A line keeps three places: a quantity typed with more is refused, not
// rounded away unseen.
inline constexpr const char* kQuantityTooManyPlaces = "Quantidade inválida: digite no máximo 3 casas decimais.";
inline bool moreThanThreePlaces(const Decimal& quantity) {
  return quantity.scale() > 3 && quantity.rescaled(3) != quantity;
}

}  // namespace lumenar::core
