#pragma once
// The eight small registrations (cost centres, natures, applications,
// carriers, brands, product groups, sub-groups and controls) are one window
// driven by one row of this table each: what the rows have in common is the
// window's code, what sets them apart is data here.
#include <span>
#include <string_view>

namespace lumenar::db {
class DataSet;
class DataSource;
}  // namespace lumenar::db

namespace lumenar::core {

class Tconexao;

enum class RegisterKind { Gpocta, Ctagpo, Gposub, Transportadora, Marca, Grupo, Subgrupo, Controle };

// How the "Tipo" radio (Despesas, Receitas, Geral) filters DR: a LIKE of the
// letter, whose "Geral" still leaves out rows without a type, or an equality
// that "Geral" drops.
enum class TypeFilter { None, Like, Equal };
// What "Excluir" does besides deleting: nothing, or moving the brand's products.
enum class Deletion { Refuse, Replace };
// "Aplicar": the listed products' group or sub-group, or every product's control.
enum class Apply { None, Group, Subgroup, Control };
// How a field of the record page is edited.
// AccountingCode shows the row's code once more, read-only, as the
// accountant's books know it.
enum class FieldKind { Edit, ReadOnly, AccountingCode, Type, Grupocta, Ctagpo, City, State };

struct RegisterField {
  const char* caption;
  const char* column;
  FieldKind kind = FieldKind::Edit;
  int span = 1;
};

// A column of another table that holds this table's code.
struct Reference {
  const char* table;
  const char* column;
};

struct OrderChoice {
  const char* caption;
  const char* columns;
};

struct RegisterTraits {
  RegisterKind kind;
  const char* formName;  // the class name the window is known by
  const char* caption;
  const char* listPage;
  const char* recordPage;
  const char* table;
  db::DataSet Tconexao::*dataset;
  db::DataSource Tconexao::*source;
  // Compared with upper(nome) in upper case, or with nome as typed.
  bool upperCase;
  // Carriers are searched by trade name too.
  bool searchTradeName;
  TypeFilter typeFilter;
  // "Novo" sets DR to "D".
  bool newExpense;
  Deletion deletion;
  Apply apply;
  std::span<const OrderChoice> orders;
  std::span<const RegisterField> fields;
  std::span<const Reference> references;
  // Extra list columns besides code and name (carriers: phone and e-mail).
  bool contactColumns;
};

std::span<const RegisterTraits> allRegisterTraits();
const RegisterTraits& registerTraits(RegisterKind kind);

}  // namespace lumenar::core
