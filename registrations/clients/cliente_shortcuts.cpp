// The underlined captions of the registration pages: each opens the editor of
// its code list or registration modally and reloads the window's list after,
// and the captions and buttons whose windows come later.
#include "core/motivo/motivo.h"
#include "core/staff/colabora.h"
#include "core/state.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "registrations/clients/formcliente.h"

namespace lumenar::registrations {
namespace {

void reopen(db::Query& q) {
  q.close();
  q.open();
}

}  // namespace

void TFormcliente::openCodeList(const char* tipo, const char* caption, int nameLength, db::Query* list,
                                const char* listText) {
  core::TFormmotivo* codes = session.Formmotivo;
  if (!codes) return;
  codes->setCaption(caption);
  session.state.vtipomotivo = tipo;
  // The client's column is shorter than the code list's names.
  const int designed = codes->dbmotivo.maxLength();
  if (nameLength > 0) codes->dbmotivo.setMaxLength(nameLength);
  if (std::string_view(tipo) == "Tcl") codes->aplica.setEnabled(true);
  try {
    codes->showModal();
  } catch (...) {
    codes->dbmotivo.setMaxLength(designed);
    throw;
  }
  codes->dbmotivo.setMaxLength(designed);
  if (!list) return;
  list->close();
  if (listText) list->setSql(listText);
  list->open();
}

void TFormcliente::captionShortcuts() {
  const auto cities = [this] {
    openCodeList("Cid", "Cadastros de Cidades", 30, &cidades,
                 "select * from cancelamotivo where tipo='Cid' order by nome");
  };
  const auto states = [this] { openCodeList("Est", "Cadastros de Estados", 0, &dUF, nullptr); };
  for (forms::Label* l : {&lcidade, &lcidadecob, &lcidadeent}) l->OnClick = cities;
  for (forms::Label* l : {&lestado, &lestadocob, &lestadoent}) l->OnClick = states;
  lpais.OnClick = [this] {
    openCodeList("Pai", "Cadastros de Países", 30, &paises,
                 "select * from cancelamotivo where tipo='Pai' order by nome");
  };
  lsetor.OnClick = [this] { openCodeList("Set", "Cadastros de Setores", 0, &qsetor, nullptr); };
  lrota.OnClick = [this] { openCodeList("Rot", "Classificação de Rotas", 0, &qrota, nullptr); };
  ltipo.OnClick = [this] { openCodeList("Tcl", "Classificação de clientes", 0, &qtipo, nullptr); };
  lvendedor.OnClick = [this] {
    auto staff = forms::newForm<core::TFormcolabora>(session);
    staff->showModal();
  };
  ltransp.OnClick = [this] {
    if (core::openWindow(session, session.windows.transportadora)) reopen(qtransp);
  };
  lcondpagto.OnClick = [this] {
    if (core::openWindow(session, session.windows.condpag)) reopen(qcondpg);
  };

  // Pages and buttons of parts still to come say so until their hook is set.
  const auto later = [this](auto& hook, auto... args) {
    if (hook)
      hook(args...);
    else
      session.app.dialogs().message(core::kWindowNotAvailable);
  };
  lcep.OnClick = [this, later] { later(this->later.cep, std::string()); };
  lcepcob.OnClick = [this, later] { later(this->later.cep, std::string("COB")); };
  lcepent.OnClick = [this, later] { later(this->later.cep, std::string("ENT")); };
  libgeend.OnClick = [this, later] { later(this->later.ibge, std::string()); };
  libgecob.OnClick = [this, later] { later(this->later.ibge, std::string("COB")); };
  libgeent.OnClick = [this, later] { later(this->later.ibge, std::string("ENT")); };
  btmaps.OnClick = [this, later] { later(this->later.googleMaps); };
  lcsosn.OnClick = [this, later] { later(this->later.csosn); };
  btnhist.OnClick = [this, later] { later(this->later.historico); };
  btnpend.OnClick = [this, later] { later(this->later.pendencia); };
  for (int i = 1; i <= 5; ++i)
    if (auto* todos = findControl("btodos" + std::to_string(i)))
      todos->OnClick = [this, later, i] { later(this->later.todos, i); };
}

}  // namespace lumenar::registrations
