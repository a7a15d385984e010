#include "core/data/delivery_marks.h"

#include <string>

#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace lumenar::core {
namespace {

// A quote's release that is a delivery mark, over the quote aliased o.
constexpr const char* kMarkedQuote =
    "(o.liberado starting with 'C-' or o.liberado starting with 'P-') and char_length(o.liberado) > 2 and "
    "coalesce(o.seleciona, '') = ''";

}  // namespace

void moveOldDeliveryMarks(db::Transaction& tr) {
  // The lines first, while their quote still shows the mark they share.
  db::execute(tr, std::string("update itensorca i set seleciona=obs, obs=null where coalesce(i.seleciona, '')='' and "
                              "exists (select 1 from orcamento o where o.codigo=i.orcamento and o.liberado=i.obs and ") +
                      kMarkedQuote + ")");
  db::execute(tr, std::string("update orcamento o set seleciona=liberado, liberado=null where ") + kMarkedQuote);
  tr.commit();
}

}  // namespace lumenar::core
