/*
 * Holds the declared database schema to a second, hand-written list and to rules that its parts
 * must keep among themselves. The first tests walk the tables, columns and generators and compare
 * names, keys and types. The later ones check the SQL statements produced from the same
 * declarations, both their order and the exact text of a few. A change to a table's columns, key
 * or generator therefore usually needs a matching change in the lists here.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <set>
#include <string>
#include <string_view>

#include "core/schema/schema.h"

namespace lumenar::core::schema {
namespace {

// One row for each table, in the order the schema declares them. An empty key or generator means
// that the table has none.
struct ExpectedTable {
  std::string_view name, key, generator;
  size_t columnCount;
};

// Keys and generators as the data module fills them; tables without a dataset have no generator.
constexpr ExpectedTable kExpected[] = {
    {"VENDEDOR", "COD", "GEN_VENDEDOR_ID", 134},
    {"EMPRESA", "CODIGO", "GEN_EMPRESA_ID", 103},
    {"CONFIGURA", "", "", 110},
    {"CANCELAMOTIVO", "CODIGO", "CANCELAMOTIVO", 12},
    {"CODIGOS", "CODIGOSEQ", "CODIGOS", 26},
    {"CONDPAGTO", "CODIGO", "GEN_CONDPAGTO_ID", 83},
    {"OCORRENCIAS", "CODIGO", "GEN_OCORRENCIA_ID", 11},
    {"ATUALIZACAO", "CODIGO", "", 1},
    {"CLIENTES", "CODIGO", "GEN_CLIENTES_ID", 124},
    {"FORNECEDOR", "CODIGO", "GEN_FORNECEDOR_ID", 29},
    {"PRODUTOS", "CODIGO", "GEN_PRODUTOS_ID", 166},
    {"GRUPOPRO", "CODIGO", "GEN_GRUPOPRO_ID", 3},
    {"GRUPOPROSUB", "CODIGO", "GEN_GRUPOPROSUB_ID", 2},
    {"MARCA", "CODIGO", "GEN_MARCA_ID", 2},
    {"CONTROLE", "CODIGO", "GEN_CONTROLE_ID", 2},
    {"VINCULO", "CODIGO", "GEN_VINCULO_ID", 4},
    {"TRANSPORTADORA", "CODIGO", "TRANSPORTADORA", 20},
    {"GRUPOCTA", "CODIGO", "GEN_GRUPOCTA_ID", 3},
    {"CONTAGPO", "CODIGO", "GEN_CTAGRUPO_ID", 4},
    {"CONTASUB", "CODIGO", "GEN_SUBCTAGPO_ID", 5},
    {"SERVICOS", "CODIGO", "SERVICOS", 12},
    {"ORCAMENTO", "CODIGO", "GEN_ORCAMENTO_ID", 103},
    {"ITENSORCA", "CODIGO", "GEN_ITENSORCA_ID", 32},
    {"ITENSPEDIDO", "CODIGO", "GEN_ITENSPEDIDO_ID", 85},
    {"SEQVENDA", "CODIGO", "SEQVENDA", 2},
    {"SEQCOMPRA", "CODIGO", "SEQCOMPRA", 2},
    {"ITENSCOMPRA", "CODIGO", "GEN_ITENSCOMPRA_ID", 32},
    {"NOTAS", "CODIGO", "GEN_NOTA_ID", 67},
    {"ENTREGAS", "CODIGO", "", 19},
    {"ENCOMENDAS", "CODIGO", "", 13},
    {"ASSISTENCIA", "CODIGO", "OS", 26},
    {"CANCELAOS", "CODIGO", "CANCELAOS", 11},
    {"PCP", "CODIGO", "", 19},
    {"GRAFICO", "CODIGO", "GRAFICO", 26},
    {"NFENUMEROS", "", "", 10},
    {"SATENVIOS", "", "", 7},
    {"VENDAEXTERNA", "", "", 5},
    {"CAIXA", "CODIGO", "CAIXA", 19},
    {"CONTAREC", "CODIGO", "GEN_CONTASREC_ID", 53},
    {"CONTAPAG", "CODIGO", "GEN_CONTAPAG_ID", 40},
    {"CHEQUEREC", "CODIGO", "GEN_CHEQUEREC_ID", 18},
    {"BANCARIO", "CODIGO", "CONT_BANCARIO", 17},
    {"BANCO", "CODIGO", "GEN_BANCO_ID", 4},
    {"CARTEIRA", "CODIGO", "GEN_CARTEIRA_ID", 33},
    {"DUPL", "CODIGO", "DUPL", 15},
    {"BOLETO", "CODIGO", "GEN_BOLETO_ID", 19},
    {"RETORNOBCO", "CODIGO", "RETORNOBANCO", 4},
    {"REMESSAARQ", "", "", 4},
    {"CAIXATITULO", "", "", 4},
    {"CHEQUETITULO", "", "", 2},
    {"DOCENTRADA", "", "", 5},
};

TEST(SchemaTables, NamesKeysAndGeneratorsInOrder) {
  auto all = tables();
  // Stops the test on a mismatch, because the loop below uses the same index for both lists and
  // would read past the end of the shorter one.
  ASSERT_EQ(all.size(), std::size(kExpected));
  for (size_t i = 0; i < all.size(); ++i) {
    SCOPED_TRACE(kExpected[i].name);
    EXPECT_EQ(all[i].name, kExpected[i].name);
    EXPECT_EQ(all[i].key, kExpected[i].key);
    EXPECT_EQ(all[i].generator, kExpected[i].generator);
    // Adding or removing a column fails here until the count in the list is changed as well.
    EXPECT_EQ(all[i].columns.size(), kExpected[i].columnCount);
  }
}

TEST(SchemaTables, ColumnsAreWellFormed) {
  for (const Table& table : tables()) {
    SCOPED_TRACE(table.name);
    std::set<std::string_view> names;
    for (const Column& column : table.columns) {
      SCOPED_TRACE(column.name);
      EXPECT_TRUE(names.insert(column.name).second) << "duplicate column";
      // Taking the character as unsigned matters: a negative value passed to isupper or isdigit is
      // undefined behaviour.
      EXPECT_TRUE(std::ranges::all_of(column.name, [](unsigned char ch) {
        return std::isupper(ch) || std::isdigit(ch) || ch == '_';
      }));
      bool text = column.type == ColType::Char || column.type == ColType::Varchar;
      // Works in both directions: a text column must have a length, and a column of another type
      // must not have one.
      EXPECT_EQ(text, column.length > 0);
      if (column.type == ColType::Numeric) {
        // Scale is part of precision, so NUMERIC(9,4) leaves five digits before the point. A scale
        // above the precision would leave a negative number of them.
        EXPECT_TRUE(column.precision >= column.scale && column.precision <= 18);
      }
    }
    if (!table.key.empty()) {
      const Column* key = findColumn(table, table.key);
      // Must stop the test here, since the next lines read through the pointer.
      ASSERT_NE(key, nullptr);
      EXPECT_TRUE(key->notNull);
      EXPECT_TRUE(key->type == ColType::Integer || key->type == ColType::Bigint);
    }
  }
}

TEST(SchemaTables, GeneratorsAreDeclaredOnceAndEachFillsOneTable) {
  // A multiset keeps repeats, so a generator named by two tables is counted twice.
  std::multiset<std::string_view> used;
  for (const Table& table : tables()) {
    if (!table.generator.empty()) used.insert(table.generator);
  }
  std::set<std::string_view> declared(generators().begin(), generators().end());
  // The set drops repeats, so a smaller size means that a generator was declared twice.
  EXPECT_EQ(declared.size(), generators().size());
  // Fails both for a table that names an undeclared generator and for a declared generator that no
  // table uses.
  EXPECT_EQ(std::set<std::string_view>(used.begin(), used.end()), declared);
  // The sets above hide repeats; equal counts on top of equal sets prove that no two tables share
  // a generator.
  EXPECT_EQ(used.size(), declared.size());
}

struct ColumnCase {
  std::string_view table, column, sqlType;  // empty type: the column does not exist
  // Rows that leave this out still check something: the column must then accept null.
  bool notNull = false;
};

constexpr ColumnCase kColumnCases[] = {
    {"VENDEDOR", "COD", "INTEGER", true},
    {"VENDEDOR", "SENHA", "VARCHAR(100)"},
    {"VENDEDOR", "OBS", "VARCHAR(900)"},
    {"VENDEDOR", "COM06", "NUMERIC(18,3)"},
    {"VENDEDOR", "O091", ""},
    {"EMPRESA", "PERCENTICMS", "NUMERIC(18,4)"},
    {"EMPRESA", "JUROS", "NUMERIC(9,2)"},
    {"EMPRESA", "ICMSAPROVEITA", "NUMERIC(9,4)"},
    {"EMPRESA", "INICIO", "DATE"},
    {"EMPRESA", "FINEXPEDIENTE", "TIME"},
    {"CONFIGURA", "O001", "CHAR(1)", true},
    {"CONFIGURA", "O071", "CHAR(2)"},
    {"CONFIGURA", "O076", "CHAR(2)"},
    {"CONFIGURA", "O085", ""},
    {"CONFIGURA", "O091", "CHAR(1)"},
    {"CONFIGURA", "O102", "DATE"},
    {"CONFIGURA", "POS15", "VARCHAR(7)"},
    {"CODIGOS", "CODIGOSEQ", "BIGINT", true},
    {"CONDPAGTO", "JUROS", "DOUBLE PRECISION"},
    {"CONDPAGTO", "PARCELAS", "SMALLINT"},
    {"CONDPAGTO", "VALORMAXIMO", "NUMERIC(10,2)"},
    {"PRODUTOS", "VALOR1", "NUMERIC(18,4)"},
    {"PRODUTOS", "DENOMINA20", "VARCHAR(50)"},
    {"PRODUTOS", "PROCESSO10", "VARCHAR(50)"},
    {"ORCAMENTO", "VC25", "DATE"},
    {"ORCAMENTO", "VL25", "NUMERIC(18,2)"},
    {"ORCAMENTO", "DESC6", "NUMERIC(9,2)"},
    {"ITENSPEDIDO", "COMISSAO", "NUMERIC(9,3)"},
    {"GRAFICO", "VALOR9", "NUMERIC(18,2)"},
    {"CONTAPAG", "CONDPAGTO", "INTEGER", true},
    {"CARTEIRA", "CONF04", "VARCHAR(50)"},
    {"CARTEIRA", "CVT", "VARCHAR(20)"},
};

TEST(SchemaTables, SpotChecksOfColumnTypes) {
  for (const ColumnCase& c : kColumnCases) {
    SCOPED_TRACE(std::string(c.table) + "." + std::string(c.column));
    const Table* table = findTable(c.table);
    ASSERT_NE(table, nullptr);
    const Column* column = findColumn(*table, c.column);
    // A row without a type passes only if the lookup finds nothing, and it must skip the checks
    // below, which read the column.
    if (c.sqlType.empty()) {
      EXPECT_EQ(column, nullptr);
      continue;
    }
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(sqlType(*column), c.sqlType);
    EXPECT_EQ(column->notNull, c.notNull);
  }
}

// Ninety flags of one character each, O001 to O090. The column cases above also require that O091
// does not exist in this table.
TEST(SchemaTables, StaffHasNinetyOneCharacterPermissionFlags) {
  const Table* staff = findTable("VENDEDOR");
  ASSERT_NE(staff, nullptr);
  for (int i = 1; i <= 90; ++i) {
    // Room for the letter, three digits and the closing null: 7 becomes "O007".
    char name[5];
    std::snprintf(name, sizeof name, "O%03d", i);
    const Column* flag = findColumn(*staff, name);
    ASSERT_NE(flag, nullptr) << name;
    EXPECT_EQ(sqlType(*flag), "CHAR(1)") << name;
  }
}

TEST(SchemaTables, LookupsIgnoreCase) {
  const Table* items = findTable("itensorca");
  ASSERT_NE(items, nullptr);
  // The lookup was made in lower case, yet the entry found keeps its declared spelling.
  EXPECT_EQ(items->name, "ITENSORCA");
  EXPECT_NE(findColumn(*items, "Unitario2"), nullptr);
  EXPECT_EQ(findTable("SOMAVDARES"), nullptr);
  EXPECT_EQ(findColumn(*items, "UNITARIO3"), nullptr);
}

TEST(SchemaDdl, GeneratorsThenTablesThenKeyTriggers) {
  auto statements = createStatements();
  const size_t gens = generators().size(), tabs = tables().size();
  size_t indexes = 0;
  for (const Table& table : tables()) indexes += table.indexes.size();
  // The generators are counted twice, once for their sequences and once for the triggers, as each
  // generator fills the key of one table.
  ASSERT_EQ(statements.size(), gens + tabs + gens + indexes);
  EXPECT_EQ(statements.front(), "CREATE SEQUENCE GEN_VENDEDOR_ID");
  // Positions follow from the group sizes: sequences end at gens - 1, tables start at gens, and
  // triggers start at gens + tabs.
  EXPECT_EQ(statements[gens - 1], "CREATE SEQUENCE RETORNOBANCO");
  // Searching backwards from position 0 can only match at the very start, so this is a prefix
  // test.
  EXPECT_EQ(statements[gens].rfind("CREATE TABLE VENDEDOR (", 0), 0u);
  EXPECT_EQ(statements[gens + tabs].rfind("CREATE TRIGGER VENDEDOR_BI ", 0), 0u);

  // Compared as a whole statement, so a change in spacing, line breaks or constraint naming fails
  // here too.
  const std::string seqVenda =
      "CREATE TABLE SEQVENDA (\n"
      "  CODIGO BIGINT NOT NULL,\n"
      "  VENDA BIGINT,\n"
      "  CONSTRAINT PK_SEQVENDA PRIMARY KEY (CODIGO)\n"
      ")";
  EXPECT_NE(std::ranges::find(statements, seqVenda), statements.end());
  // The trigger draws a number only when the key arrives as null, so a row inserted with its own
  // code keeps it.
  const std::string trigger =
      "CREATE TRIGGER SEQVENDA_BI FOR SEQVENDA\n"
      "ACTIVE BEFORE INSERT POSITION 0\n"
      "AS\n"
      "BEGIN\n"
      "  IF (NEW.CODIGO IS NULL) THEN NEW.CODIGO = GEN_ID(SEQVENDA, 1);\n"
      "END";
  EXPECT_NE(std::ranges::find(statements, trigger), statements.end());
}

// Names fit the server's 31 characters and are unique in the database; plain
// indexes name columns their table has.
TEST(SchemaIndexes, NamesAreUniqueAndColumnsExist) {
  // Declared outside the table loop so that a name reused by another table is caught as well.
  std::set<std::string_view> names;
  for (const Table& table : tables()) {
    for (const Index& index : table.indexes) {
      SCOPED_TRACE(index.name);
      EXPECT_TRUE(names.insert(index.name).second) << "duplicate index name";
      EXPECT_LE(index.name.size(), 31u);
      // A computed index holds an expression such as UPPER(NOME), which cannot be looked up as a
      // column.
      if (index.computed) continue;
      std::string_view rest = index.columns;
      // Takes one name per turn. In "PRODUTO, DATAVENDA" the comma is at 7, so PRODUTO is checked
      // and the rest starts at 9. For the last name no comma is found, the whole rest is checked
      // and the loop ends. Names must be parted by exactly a comma and one space; otherwise two of
      // them are looked up as one.
      while (!rest.empty()) {
        const size_t comma = rest.find(", ");
        EXPECT_NE(findColumn(table, rest.substr(0, comma)), nullptr) << rest.substr(0, comma);
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 2);
      }
    }
  }
  // Without a lower bound the loops above would pass even if the tables declared no indexes.
  EXPECT_GE(names.size(), 30u);
}

TEST(SchemaDdl, IndexesComeLastPlainOrComputed) {
  const auto statements = createStatements();
  // Matches a complete statement, not a part of one.
  const auto has = [&](std::string_view s) { return std::ranges::find(statements, s) != statements.end(); };
  EXPECT_TRUE(has("CREATE INDEX IX_ITENSPEDIDO_PRODUTO ON ITENSPEDIDO (PRODUTO, DATAVENDA)"));
  EXPECT_TRUE(has("CREATE INDEX IX_PRODUTOS_NOME_UPPER ON PRODUTOS COMPUTED BY (UPPER(NOME))"));
  // An index may be unique or not, and the two kinds start differently, so either prefix will do
  // for the last statement.
  EXPECT_TRUE(statements.back().starts_with("CREATE INDEX ") || statements.back().starts_with("CREATE UNIQUE INDEX "));
  EXPECT_TRUE(has("CREATE UNIQUE INDEX UX_DOCENTRADA_CHAVE ON DOCENTRADA (CHAVE)"));
}

TEST(SchemaDdl, TablesWithoutGeneratorGetNoTriggerAndConfiguraNoKey) {
  auto statements = createStatements();
  auto countStartingWith = [&](std::string_view prefix) {
    return std::ranges::count_if(statements,
                                 [&](const std::string& s) { return s.starts_with(prefix); });
  };
  // PCP has a key but no generator, so its codes must come with the inserted row. CONFIGURA has
  // neither.
  EXPECT_EQ(countStartingWith("CREATE TRIGGER PCP_BI"), 0);
  EXPECT_EQ(countStartingWith("CREATE TRIGGER CONFIGURA_BI"), 0);
  auto configura = std::ranges::find_if(
      statements, [](const std::string& s) { return s.starts_with("CREATE TABLE CONFIGURA ("); });
  // The iterator is read below, which would be undefined if the search had reached the end.
  ASSERT_NE(configura, statements.end());
  EXPECT_EQ(configura->find("PRIMARY KEY"), std::string::npos);
  EXPECT_NE(configura->find("O001 CHAR(1) NOT NULL,"), std::string::npos);
}

}  // namespace
}  // namespace lumenar::core::schema
