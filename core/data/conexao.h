#pragma once
// The data module: the one connection to the shared database (TVKTAB), its
// transaction (IB_TVKTAB), the backup connection (bkdb), the shared statement
// sele, one editable dataset per main table and the shared read queries, each
// with its data source. Every window works through these objects; their
// design-time SQL is only a starting point that the windows replace.
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace lumenar::forms {
class Dialogs;
}

namespace lumenar::core {

struct CoreState;

class Tconexao {
 public:
  explicit Tconexao(CoreState& state);
  Tconexao(const Tconexao&) = delete;
  Tconexao& operator=(const Tconexao&) = delete;

  // Reads terminal.txt, reconnects TVKTAB to the database it names and brings
  // an older database up to date (migrations.h). A connection or migration
  // failure goes to showError and start-up goes on. A local database file
  // that does not exist is never created silently: offerNewDatabase (the
  // start sequence asks the user) may create it; when nothing created it the
  // connection fails as for any path that cannot be opened. The steps that
  // bring an older database up to date run through longWork when given (the
  // start shows the step under way when they last).
  void DataModuleCreate(const std::function<void(const std::exception&)>& showError,
                        const std::function<void(const std::string& databasePath)>& offerNewDatabase = {},
                        forms::Dialogs* longWork = nullptr);

  // Objects by their names, as other windows and report layouts refer to them.
  db::Query* findDataSet(std::string_view name);
  db::DataSource* findDataSource(std::string_view name);
  // A field named by dataset and column, "colaboraO041"; null when the dataset
  // is closed or has no such column.
  db::Field* findField(std::string_view datasetAndColumn);
  const std::vector<db::Query*>& allDataSets() const { return all_; }
  // The select text a dataset of the data module was made with, for windows
  // that give it back after their searches replaced it; empty for others.
  std::string designSql(const db::Query& dataset) const;

  static constexpr const char* kDesignDatabaseName = R"(C:\Talvik\dados\TVKTAB.GDB)";
  static constexpr const char* kDesignBackupName = R"(C:\bk\TVKTAB.GDB)";

  CoreState& state;
  db::Database TVKTAB;
  db::Transaction& IB_TVKTAB;
  db::Database bkdb;
  db::Transaction& bktr;
  db::Statement sele;

  // Editable datasets, one per main table.
  db::DataSet colabora;
  db::DataSet cliente;
  db::DataSet produtos;
  db::DataSet chequerec;
  db::DataSet Condpagto;
  db::DataSet contarec;
  db::DataSet empresa;
  db::DataSet configura;
  db::DataSet marca;
  db::DataSet grupoprosub;
  db::DataSet controle;
  db::DataSet banco;
  db::DataSet carteira;
  db::DataSet contapag;
  db::DataSet grupocta;
  db::DataSet ctagrupo;
  db::DataSet subctagrupo;
  db::DataSet vinculo;
  db::DataSet itenspedido;
  db::DataSet itenscompra;
  db::DataSet bancario;
  db::DataSet ocorrencia;
  db::DataSet nota;
  db::DataSet boleto;
  db::DataSet codigos;
  db::DataSet transportadora;
  db::DataSet caixa;
  db::DataSet seqvenda;
  db::DataSet cancelamotivo;
  db::DataSet orcamento;
  db::DataSet seqcompra;
  db::DataSet servicos;
  db::DataSet grafico;
  db::DataSet retornobco;
  db::DataSet dupl;
  db::DataSet itensorcamento;
  db::DataSet cancelaos;
  db::DataSet grupopro;
  db::DataSet fornecedor;
  db::DataSet assistenciatec;
  // Read-only queries.
  db::Query motivo2;
  db::Query motivo1;
  db::Query locorre;
  db::Query vdacliente;
  db::Query qnotas;
  db::Query transp;
  db::Query qgrafico;
  db::Query vendedor;
  db::Query qvinculo;
  db::Query principal;
  db::Query qsecundario;
  db::Query somavda;
  db::Query somadev;
  db::Query somacpa;
  db::Query QEmpresa;
  db::Query qorcabk;
  db::Query qitensorcabk;
  // Data sources.
  db::DataSource ds_colabora;
  db::DataSource ds_cliente;
  db::DataSource ds_produto;
  db::DataSource ds_chequerec;
  db::DataSource ds_condpagto;
  db::DataSource ds_contarec;
  db::DataSource ds_empresa;
  db::DataSource ds_configura;
  db::DataSource ds_marca;
  db::DataSource ds_grupoprosub;
  db::DataSource ds_controle;
  db::DataSource ds_banco;
  db::DataSource ds_carteira;
  db::DataSource ds_contapag;
  db::DataSource ds_grupocta;
  db::DataSource ds_ctagrupo;
  db::DataSource ds_subctagrupo;
  db::DataSource ds_vinculo;
  db::DataSource ds_itenspedido;
  db::DataSource ds_itenscompra;
  db::DataSource ds_bancario;
  db::DataSource ds_ocorrencia;
  db::DataSource ds_nota;
  db::DataSource ds_boleto;
  db::DataSource ds_codigos;
  db::DataSource ds_transportadora;
  db::DataSource ds_caixa;
  db::DataSource ds_seqvenda;
  db::DataSource ds_cancelamotivo;
  db::DataSource ds_orcamento;
  db::DataSource dsseqcompra;
  db::DataSource dservicos;
  db::DataSource dgrafico;
  db::DataSource dretornobco;
  db::DataSource qdupl;
  db::DataSource ds_itensorcamento;
  db::DataSource ds_cancelaos;
  db::DataSource ds_grupopro;
  db::DataSource ds_fornecedor;
  db::DataSource ds_assitenciatec;
  db::DataSource qmotivo2;
  db::DataSource qmotivo1;
  db::DataSource qlocorre;
  db::DataSource qvdacliente;
  db::DataSource dqnotas;
  db::DataSource qtransp;
  db::DataSource dqgrafico;
  db::DataSource qvendedor;
  db::DataSource dqvinculo;
  db::DataSource qprincipal;
  db::DataSource dqsecundario;
  db::DataSource qsomavda;
  db::DataSource qsomadev;
  db::DataSource dsomacpa;
  db::DataSource DQEmpresa;
  db::DataSource orcabk;
  db::DataSource itensorcabk;

 private:
  std::vector<db::Query*> all_;
  std::vector<std::string> designSql_;  // by the index in all_
  std::vector<db::DataSource*> sources_;
};

}  // namespace lumenar::core
