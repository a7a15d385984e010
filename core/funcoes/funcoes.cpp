/*
 * Loads a user's row together with that user's codigos row, reads single columns from it, and
 * offers a password prompt and the check digits of a CPF or CNPJ. The user statement is set once
 * in the constructor; the load methods close it, bind a code and reopen it. UserFlag reads
 * whichever user was loaded last, so a load has to come before it.
 */
#include "core/funcoes/funcoes.h"

#include <charconv>
#include <stdexcept>

#include "core/data/conexao.h"
#include "core/funcoes/password_box.h"
#include "core/state.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"

namespace lumenar::core {

namespace {

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// Accepts surrounding blanks and a leading plus, which from_chars itself refuses: " +12 " gives
// 12. Empty text, trailing characters as in "12a" and values beyond 64 bits throw.
std::int64_t toInteger(std::string_view text) {
  std::string_view t = trimmed(text);
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  std::int64_t v = 0;
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (t.empty() || ec != std::errc() || end != t.data() + t.size())
    throw std::invalid_argument("'" + std::string(trimmed(text)) + "' is not a valid integer value");
  return v;
}

}  // namespace

Tfrmfuncoes::Tfrmfuncoes(Session& s)
    : Form(s.app, "Tfrmfuncoes"),
      session(s),
      fusuario(s.conexao.IB_TVKTAB, "fusuario"),
      qsaldo(s.conexao.IB_TVKTAB, "qsaldo"),
      sele(s.conexao.IB_TVKTAB, "sele"),
      achapro(s.conexao.IB_TVKTAB, "achapro"),
      tcompra(s.conexao.IB_TVKTAB, "tcompra"),
      tvenda(s.conexao.IB_TVKTAB, "tvenda") {
  fusuario.setSql("select * from vendedor where cod=:vcod");
  achapro.setSql("select * from produtos where codigo=:vcod");
  // The sum is null, not zero, when no line matches. Lines with vd 'S' can enter this sum and
  // tvenda's alike; the order's vo, 'C' here and 'O' there, keeps the two apart.
  tcompra.setSql(
      "select sum(itensorca.qtde) quantidade from itensorca,orcamento where itensorca.produto=:vpro and "
      "itensorca.orcamento=orcamento.codigo and orcamento.rcp='R' and orcamento.vo='C' and "
      "(itensorca.vd='C' or  itensorca.vd='S')");
  tvenda.sql().add("select sum(itensorca.qtde) quantidade ");
  tvenda.sql().add("from itensorca,orcamento ");
  tvenda.sql().add(
      "where itensorca.produto=:vpro and itensorca.orcamento=orcamento.codigo and orcamento.rcp='R' and "
      "orcamento.vo='O' and itensorca.vd<>'C'");
}

void Tfrmfuncoes::LoadCurrentUser(std::string_view userBoxText) {
  fusuario.close();
  // Takes what stands before the first dash, so "12-Maria" gives 12; without a dash the whole text
  // is read. Text that is no number throws here and leaves fusuario closed.
  const std::int64_t code = toInteger(userBoxText.substr(0, userBoxText.find('-')));
  fusuario.paramByName("vcod").setAsInteger(code);
  fusuario.open();
}

std::string Tfrmfuncoes::LoadUserByCode(std::int64_t code) {
  Tconexao& dm = session.conexao;
  const int staffRow = dm.colabora.recNo();

  fusuario.close();
  fusuario.paramByName("vcod").setAsInteger(code);
  fusuario.open();

  // A missing user reads as code 0: user 0's row is opened (and made) instead.
  const std::int64_t user = fusuario.fieldByName("COD").asInt64();
  dm.codigos.close();
  dm.codigos.setSql("select * from codigos where usuario=:vusu");
  dm.codigos.paramByName("vusu").setAsInteger(user);
  dm.codigos.open();

  dm.colabora.setRecNo(staffRow);

  // A user without a codigos row gets one, so the edit below has a row to work on. The caller
  // receives codigos in edit state, even when the answer is "N".
  if (dm.codigos.isEmpty()) {
    dm.codigos.append();
    dm.codigos.fieldByName("USUARIO").setAsInteger(user);
    dm.codigos.post();
  }
  dm.codigos.edit();

  dm.empresa.setRecNo(session.state.vregempresa);
  return fusuario.isEmpty() ? "N" : "S";
}

std::string Tfrmfuncoes::UserFlag(std::string_view column) {
  // No user loaded, no row found and an unknown column all read as empty text, so a caller cannot
  // tell them from a blank flag.
  if (!fusuario.active() || fusuario.isEmpty()) return {};
  const db::Field* f = fusuario.findField(column);
  return f ? f->asString() : std::string();
}

void Tfrmfuncoes::ShowInternalMessages() {
  // This library stands below the session's helpers: the same words as openWindow.
  if (session.showInternalMessages)
    session.showInternalMessages();
  else
    session.app.dialogs().message(kWindowNotAvailable);
}

bool Tfrmfuncoes::PasswordInputBox(std::string_view caption, std::string_view prompt, std::string& value) {
  auto box = forms::newForm<PasswordBox>(session.app, caption, prompt, value);
  if (box->showModal() != forms::ModalResult::Ok) return false;
  value = box->entry.text();
  return true;
}

void Tfrmfuncoes::TrimWorkingSet() { session.app.processMessages(); }

std::string Tfrmfuncoes::CpfCnpjCheckDigits(std::string_view base) {
  // The core:: prefix is needed: the bare name would find this method, which takes no callback.
  // Messages from the calculation are shown as dialogs.
  return core::CpfCnpjCheckDigits(base, [this](const std::string& text) { session.app.dialogs().message(text); });
}

}  // namespace lumenar::core
