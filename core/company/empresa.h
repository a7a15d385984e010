#pragma once
// The company window: the companies of the database (EMPRESA rows) with their
// identity, tax registrations, invoice texts and numbering, credit-bureau and
// e-mail accounts, certificate, counter-sale defaults, tax rates, accountant,
// SAT signatures and bank-slip token. Created at start-up and shown modally
// from the tables hub and from the products window, which enables "Aplicar"
// first (it is disabled again when the window closes).
//
// It edits the data module's `empresa`, the list every subsystem reads,
// positioned on the login company. Browsing moves it; closing posts pending
// edits, commits them with commit-retaining and puts the list back on the
// login company (found by its code: rows shift as companies come and go).
// The login company cannot be deleted here.
//
// Secrets (SPCSENHA, SENHAEMAIL, SENHA2, CERSENHA, ENDECONTADOR) are never
// shown: see secret_field.h. They and the guarded fields ("Tabela base",
// "Margem mínima", "Dias p/ Último preço") need the user's O036 = "S";
// "Excluir" needs O002 = "S". "Aplicar" asks no right: only the products
// window enables it, for the showing it opens.
#include <array>
#include <memory>
#include <string_view>

#include "core/company/form_type.h"
#include "core/company/secret_field.h"
#include "core/session.h"
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/forms/button.h"
#include "platform/forms/db_grid.h"
#include "platform/forms/form.h"
#include "platform/forms/label.h"
#include "platform/forms/page_control.h"

namespace lumenar::core {

class FieldGrid;

class TFormempresa : public forms::Form {
 public:
  explicit TFormempresa(Session& session);
  ~TFormempresa() override;

  Session& session;

  // The window's own lookup lists.
  db::Query cliente;
  db::Query pagtos;
  db::Query consultas;  // code-table rows of type Cst or Spc, by the page shown
  db::Query consulta2;  // code-table rows of type Tem
  db::DataSource dcliente{"dcliente", &cliente};
  db::DataSource dpagtos{"dpagtos", &pagtos};
  db::DataSource dconsultas{"dconsultas", &consultas};
  db::DataSource dconsulta2{"dconsulta2", &consulta2};
  // The city and state lists of the address, as the clients window lists them
  // (see codeLists()).
  db::Query cidades;
  db::Query dUF;
  db::DataSource dcidades{"dcidades", &cidades};
  db::DataSource ddUF{"ddUF", &dUF};

  forms::DBGrid gridempresa{*this, "gridempresa"};
  forms::Button btnovo{*this, "btnovo"};
  forms::Button btexcluir{*this, "btexcluir"};
  forms::Button aplica{*this, "aplica"};
  forms::Button btsair{*this, "btsair"};

  forms::PageControl pgempresa{*this, "pgempresa"};
  forms::TabSheet tsempresa{pgempresa, "tsempresa"};
  forms::TabSheet tsconfig1{pgempresa, "tsconfig1"};
  forms::TabSheet tsconfig2{pgempresa, "tsconfig2"};
  forms::TabSheet tsconfig3{pgempresa, "tsconfig3"};
  forms::TabSheet tsconfig4{pgempresa, "tsconfig4"};
  forms::TabSheet tsconfig5{pgempresa, "tsconfig5"};
  forms::TabSheet tsconfig6{pgempresa, "tsconfig6"};
  forms::GroupBox gbspc{tsconfig3, "gbspc"};
  FormTypeCombo Tipoform;
  forms::Button btcertificado{tsconfig4, "btcertificado"};
  forms::Button btserie{tsconfig4, "btserie"};
  forms::PageControl pgsat{tsconfig6, "pgsat"};
  forms::TabSheet tssat1{pgsat, "tssat1"};
  forms::TabSheet tssat2{pgsat, "tssat2"};
  forms::TabSheet tsboleto{pgsat, "tsboleto"};
  forms::Button btsat1{tssat1, "btsat1"};
  forms::Button btsat2{tssat2, "btsat2"};

  // The captions that open the code tables, set by the layout.
  forms::Label* lcidade = nullptr;
  forms::Label* lestado = nullptr;
  forms::Label* lregime = nullptr;
  forms::Label* ltipoempresa = nullptr;

  // The control of a column ("NOME" -> dbNOME); null for the secrets and NNF2.
  forms::Control* fieldControl(std::string_view column) const;
  SecretField* secret(std::string_view column) const;

  void FormShow();
  void FormActivate();
  void FormClose(forms::CloseAction& action);
  void pgempresaChange();
  void btnovoClick();
  void btexcluirClick();
  void aplicaClick();
  void btsairClick();
  void btcertificadoClick();
  void btserieClick();
  void btsat1Click();
  void btsat2Click();
  void lcidadeClick();
  void lestadoClick();
  void lregimeClick();
  void ltipoempresaClick();

 private:
  void layout();
  void designCompanyPages();
  void designSettingsPages();
  void designAccountPages();
  void addSecret(FieldGrid& grid, std::string_view caption, std::string_view column, forms::Control& parent);
  // The lists the city and state picks use and their reopening.
  struct CodeLists {
    db::DataSource& cities;
    db::DataSource& states;
  };
  CodeLists codeLists();
  void reopenCities();
  void reopenStates();
  void reopenConsultas(std::string_view tipo);
  void ensureCompanyTypes();
  // A flag of the current user is "S".
  bool userMay(std::string_view flag) const;
  void loadSignature(std::string_view column);

  std::array<std::unique_ptr<SecretField>, 5> secrets_;
  std::size_t secretCount_ = 0;
  bool prepared_ = false;
};

}  // namespace lumenar::core
