/*
 * Builds the shared datasets and their data sources over two connections, then connects the main
 * one at start-up. The constructor gives the connections their names and credentials, gives the
 * datasets their first select texts, and registers both kinds of object in lists. DataModuleCreate
 * must run after that: it takes the database path from the terminal file, opens TVKTAB and
 * migrates it, handing the failures it catches to a callback. The name lookups and designSql walk
 * the same lists, so an object left out of them cannot be found by name or have its text given
 * back.
 */
#include "core/data/conexao.h"

#include <algorithm>
#include <cctype>

#include "core/data/database_setup.h"
#include "core/data/migrations.h"
#include "core/data/terminal_file.h"
#include "core/state.h"
#include "platform/forms/dialogs.h"
#include "platform/base/ascii.h"

namespace lumenar::core {

// Members are built in the order the header declares them, whatever the order here. Both databases
// must stay ahead of the transaction references taken from them, and the datasets ahead of the
// data sources that receive their addresses. The last text of a dataset follows no single pattern
// (GEN_CONTASREC_ID for CONTAREC, OS for ASSISTENCIA), so it cannot be worked out from the table
// name.
Tconexao::Tconexao(CoreState& s)
    : state(s),
      TVKTAB("TVKTAB"),
      IB_TVKTAB(TVKTAB.defaultTransaction()),
      bkdb("bkdb"),
      bktr(bkdb.defaultTransaction()),
      sele(IB_TVKTAB, "sele"),
      colabora(IB_TVKTAB, "colabora", "VENDEDOR", "COD", "GEN_VENDEDOR_ID"),
      cliente(IB_TVKTAB, "cliente", "CLIENTES", "CODIGO", "GEN_CLIENTES_ID"),
      produtos(IB_TVKTAB, "produtos", "PRODUTOS", "CODIGO", "GEN_PRODUTOS_ID"),
      chequerec(IB_TVKTAB, "chequerec", "CHEQUEREC", "CODIGO", "GEN_CHEQUEREC_ID"),
      Condpagto(IB_TVKTAB, "Condpagto", "CONDPAGTO", "CODIGO", "GEN_CONDPAGTO_ID"),
      contarec(IB_TVKTAB, "contarec", "CONTAREC", "CODIGO", "GEN_CONTASREC_ID"),
      empresa(IB_TVKTAB, "empresa", "EMPRESA", "CODIGO", "GEN_EMPRESA_ID"),
      configura(IB_TVKTAB, "configura", "CONFIGURA", "O001", ""),
      marca(IB_TVKTAB, "marca", "MARCA", "CODIGO", "GEN_MARCA_ID"),
      grupoprosub(IB_TVKTAB, "grupoprosub", "GRUPOPROSUB", "CODIGO", "GEN_GRUPOPROSUB_ID"),
      controle(IB_TVKTAB, "controle", "CONTROLE", "CODIGO", "GEN_CONTROLE_ID"),
      banco(IB_TVKTAB, "banco", "BANCO", "CODIGO", "GEN_BANCO_ID"),
      carteira(IB_TVKTAB, "carteira", "CARTEIRA", "CODIGO", "GEN_CARTEIRA_ID"),
      contapag(IB_TVKTAB, "contapag", "CONTAPAG", "CODIGO", "GEN_CONTAPAG_ID"),
      grupocta(IB_TVKTAB, "grupocta", "GRUPOCTA", "CODIGO", "GEN_GRUPOCTA_ID"),
      ctagrupo(IB_TVKTAB, "ctagrupo", "CONTAGPO", "CODIGO", "GEN_CTAGRUPO_ID"),
      subctagrupo(IB_TVKTAB, "subctagrupo", "CONTASUB", "CODIGO", "GEN_SUBCTAGPO_ID"),
      vinculo(IB_TVKTAB, "vinculo", "VINCULO", "CODIGO", "GEN_VINCULO_ID"),
      itenspedido(IB_TVKTAB, "itenspedido", "ITENSPEDIDO", "CODIGO", "GEN_ITENSPEDIDO_ID"),
      itenscompra(IB_TVKTAB, "itenscompra", "ITENSCOMPRA", "CODIGO", "GEN_ITENSCOMPRA_ID"),
      bancario(IB_TVKTAB, "bancario", "BANCARIO", "CODIGO", "CONT_BANCARIO"),
      ocorrencia(IB_TVKTAB, "ocorrencia", "OCORRENCIAS", "CODIGO", "GEN_OCORRENCIA_ID"),
      nota(IB_TVKTAB, "nota", "NOTAS", "CODIGO", "GEN_NOTA_ID"),
      boleto(IB_TVKTAB, "boleto", "BOLETO", "CODIGO", "GEN_BOLETO_ID"),
      codigos(IB_TVKTAB, "codigos", "CODIGOS", "CODIGOSEQ", "CODIGOS"),
      transportadora(IB_TVKTAB, "transportadora", "TRANSPORTADORA", "CODIGO", "TRANSPORTADORA"),
      caixa(IB_TVKTAB, "caixa", "CAIXA", "CODIGO", "CAIXA"),
      seqvenda(IB_TVKTAB, "seqvenda", "SEQVENDA", "CODIGO", "SEQVENDA"),
      cancelamotivo(IB_TVKTAB, "cancelamotivo", "CANCELAMOTIVO", "CODIGO", "CANCELAMOTIVO"),
      orcamento(IB_TVKTAB, "orcamento", "ORCAMENTO", "CODIGO", "GEN_ORCAMENTO_ID"),
      seqcompra(IB_TVKTAB, "seqcompra", "SEQCOMPRA", "CODIGO", "SEQCOMPRA"),
      servicos(IB_TVKTAB, "servicos", "SERVICOS", "CODIGO", "SERVICOS"),
      grafico(IB_TVKTAB, "grafico", "GRAFICO", "CODIGO", "GRAFICO"),
      retornobco(IB_TVKTAB, "retornobco", "RETORNOBCO", "CODIGO", "RETORNOBANCO"),
      dupl(IB_TVKTAB, "dupl", "DUPL", "CODIGO", "DUPL"),
      itensorcamento(IB_TVKTAB, "itensorcamento", "ITENSORCA", "CODIGO", "GEN_ITENSORCA_ID"),
      cancelaos(IB_TVKTAB, "cancelaos", "CANCELAOS", "CODIGO", "CANCELAOS"),
      grupopro(IB_TVKTAB, "grupopro", "GRUPOPRO", "CODIGO", "GEN_GRUPOPRO_ID"),
      fornecedor(IB_TVKTAB, "fornecedor", "FORNECEDOR", "CODIGO", "GEN_FORNECEDOR_ID"),
      assistenciatec(IB_TVKTAB, "assistenciatec", "ASSISTENCIA", "CODIGO", "OS"),
      motivo2(IB_TVKTAB, "motivo2"),
      motivo1(IB_TVKTAB, "motivo1"),
      locorre(IB_TVKTAB, "locorre"),
      vdacliente(IB_TVKTAB, "vdacliente"),
      qnotas(IB_TVKTAB, "qnotas"),
      transp(IB_TVKTAB, "transp"),
      qgrafico(IB_TVKTAB, "qgrafico"),
      vendedor(IB_TVKTAB, "vendedor"),
      qvinculo(IB_TVKTAB, "qvinculo"),
      principal(IB_TVKTAB, "principal"),
      qsecundario(IB_TVKTAB, "qsecundario"),
      somavda(IB_TVKTAB, "somavda"),
      somadev(IB_TVKTAB, "somadev"),
      somacpa(IB_TVKTAB, "somacpa"),
      QEmpresa(IB_TVKTAB, "QEmpresa"),
      qorcabk(bktr, "qorcabk"),
      qitensorcabk(bktr, "qitensorcabk"),
      ds_colabora("ds_colabora", &colabora),
      ds_cliente("ds_cliente", &cliente),
      ds_produto("ds_produto", &produtos),
      ds_chequerec("ds_chequerec", &chequerec),
      ds_condpagto("ds_condpagto", &Condpagto),
      ds_contarec("ds_contarec", &contarec),
      ds_empresa("ds_empresa", &empresa),
      ds_configura("ds_configura", &configura),
      ds_marca("ds_marca", &marca),
      ds_grupoprosub("ds_grupoprosub", &grupoprosub),
      ds_controle("ds_controle", &controle),
      ds_banco("ds_banco", &banco),
      ds_carteira("ds_carteira", &carteira),
      ds_contapag("ds_contapag", &contapag),
      ds_grupocta("ds_grupocta", &grupocta),
      ds_ctagrupo("ds_ctagrupo", &ctagrupo),
      ds_subctagrupo("ds_subctagrupo", &subctagrupo),
      ds_vinculo("ds_vinculo", &vinculo),
      ds_itenspedido("ds_itenspedido", &itenspedido),
      ds_itenscompra("ds_itenscompra", &itenscompra),
      ds_bancario("ds_bancario", &bancario),
      ds_ocorrencia("ds_ocorrencia", &ocorrencia),
      ds_nota("ds_nota", &nota),
      ds_boleto("ds_boleto", &boleto),
      ds_codigos("ds_codigos", &codigos),
      ds_transportadora("ds_transportadora", &transportadora),
      ds_caixa("ds_caixa", &caixa),
      ds_seqvenda("ds_seqvenda", &seqvenda),
      ds_cancelamotivo("ds_cancelamotivo", &cancelamotivo),
      ds_orcamento("ds_orcamento", &orcamento),
      dsseqcompra("dsseqcompra", &seqcompra),
      dservicos("dservicos", &servicos),
      dgrafico("dgrafico", &grafico),
      dretornobco("dretornobco", &retornobco),
      qdupl("qdupl", &dupl),
      ds_itensorcamento("ds_itensorcamento", &itensorcamento),
      ds_cancelaos("ds_cancelaos", &cancelaos),
      ds_grupopro("ds_grupopro", &grupopro),
      ds_fornecedor("ds_fornecedor", &fornecedor),
      ds_assitenciatec("ds_assitenciatec", &assistenciatec),
      qmotivo2("qmotivo2", &motivo2),
      qmotivo1("qmotivo1", &motivo1),
      qlocorre("qlocorre", &locorre),
      qvdacliente("qvdacliente", &vdacliente),
      dqnotas("dqnotas", &qnotas),
      qtransp("qtransp", &transp),
      dqgrafico("dqgrafico", &qgrafico),
      qvendedor("qvendedor", &vendedor),
      dqvinculo("dqvinculo", &qvinculo),
      qprincipal("qprincipal", &principal),
      dqsecundario("dqsecundario", &qsecundario),
      qsomavda("qsomavda", &somavda),
      qsomadev("qsomadev", &somadev),
      dsomacpa("dsomacpa", &somacpa),
      DQEmpresa("DQEmpresa", &QEmpresa),
      orcabk("orcabk", &qorcabk),
      itensorcabk("itensorcabk", &qitensorcabk) {

  // A starting name; DataModuleCreate replaces it with the path from the terminal file before it
  // opens the connection.
  TVKTAB.setDatabaseName(kDesignDatabaseName);
  TVKTAB.setCredentials(configuredCredentials());
  // DataModuleCreate leaves this connection alone. openBackupDatabase is what replaces the name
  // and opens it, with the credentials set here.
  bkdb.setDatabaseName(kDesignBackupName);
  bkdb.setCredentials(configuredCredentials());
  colabora.setSql("select *  from VENDEDOR order by nome");
  // The parameter narrows the read to one codigo, so :vcod needs a value before the dataset is
  // opened with this text.
  cliente.setSql("select * from CLIENTES where codigo=:vcod order by nome");
  produtos.setSql("select * from PRODUTOS where codigo=:vcod order by nome");
  chequerec.setSql("select * from CHEQUEREC");
  Condpagto.setSql("select * from CONDPAGTO order by nome");
  contarec.setSql("select * from CONTAREC where codigo=:vcod");
  empresa.setSql("select * from empresa order by codigo");
  configura.setSql("select *  from CONFIGURA ");
  marca.setSql("select * from MARCA order by nome");
  grupoprosub.setSql("select * from GRUPOPROSUB order by nome");
  controle.setSql("select * from CONTROLE");
  banco.setSql("select * from BANCO order by nome");
  carteira.setSql("select * from CARTEIRA order by nome");
  // The fixed codigo keeps the design text from loading the whole table if the dataset is opened
  // before a window puts its own select in place. The same goes for the other selects below that
  // compare with 1.
  contapag.setSql("select * from CONTAPAG where codigo=1");
  grupocta.setSql("select * from GRUPOCTA order by nome");
  ctagrupo.setSql("select * from CONTAGPO order by nome");
  subctagrupo.setSql("select * from CONTASUB order by nome");
  vinculo.setSql("select * from VINCULO");
  itenspedido.setSql("select * from itenspedido  where codigo=1 order by datavenda,codcli");
  itenscompra.setSql("select * from ITENSCOMPRA");
  bancario.setSql("select * from BANCARIO order by cadastro");
  ocorrencia.setSql("select * from OCORRENCIAS");
  nota.setSql("select * from NOTAS");
  boleto.setSql("select * from BOLETO");
  codigos.setSql("select  * from CODIGOS");
  transportadora.setSql("select * from TRANSPORTADORA");
  caixa.setSql("select * from CAIXA where codigo=1 order by descricao");
  // Descending codigo puts the highest number on the first row, so it can be read without walking
  // the table.
  seqvenda.setSql("select * from SEQVENDA order by codigo desc");
  cancelamotivo.setSql("select * from CANCELAMOTIVO");
  orcamento.setSql("select * from ORCAMENTO where orcamento.codigo=1");
  seqcompra.setSql("select * from SEQCOMPRA order by codigo desc");
  servicos.setSql("select * from SERVICOS where codproduto=1");
  grafico.setSql("select * from GRAFICO");
  retornobco.setSql("select * from RETORNOBCO where retornobco.carteira=:vcar");
  dupl.setSql("select * from DUPL order by emissao");
  itensorcamento.setSql("select * from ITENSORCA where itensorca.orcamento=1;");
  cancelaos.setSql("select * from CANCELAOS order by datacancela");
  grupopro.setSql("select * from GRUPOPRO");
  fornecedor.setSql("select * from FORNECEDOR order by codigo");
  assistenciatec.setSql("select * from ASSISTENCIA");
  // motivo2 and motivo1 split one table by tipo, so a reason with any other tipo appears in
  // neither of them.
  motivo2.setSql("select * from cancelamotivo where cancelamotivo.tipo='Tct'");
  motivo1.setSql("select * from cancelamotivo where cancelamotivo.tipo='Nct'");
  // Both date limits are inclusive: with :vini and :vfim on the same day, rows of that day are
  // still found when data holds a plain date. The join drops an occurrence whose colaborador has
  // no row in vendedor.
  locorre.setSql("select ocorrencias.*,vendedor.nome nvend from ocorrencias,vendedor where ocorrencias.colaborador=vendedor.cod and ocorrencias.colaborador=:vvend and ocorrencias.data>=:vini and ocorrencias.data<=:vfim order by ocorrencias.data,ocorrencias.obs");
  vdacliente.setSql("select * from clientes where codigo=:vcod");
  // The payment terms come along with the note, and a note whose condpagto matches no row in that
  // table is not returned at all.
  qnotas.setSql("select notas.*,condpagto.receita,condpagto.parcelas,condpagto.dias1pagto  from notas,condpagto where notas.condpagto=condpagto.codigo and notas.nota=:vnota");
  transp.setSql("select * from transportadora order by nome");
  qgrafico.setSql("select * from grafico where usuario=:vtermi order by codigo");
  vendedor.setSql("select * from vendedor order by nome");
  // produtos is joined twice, as p1 for the main product and p2 for the linked one, because each
  // link row holds two product codes. The aliases nprincipal and nsecundario keep the two nome
  // columns apart; a link missing either product is left out.
  qvinculo.setSql("select vinculo.*,p1.nome nprincipal,p1.codbarra2,p2.nome nsecundario from vinculo,produtos p1,produtos p2 where vinculo.principal=p1.codigo and vinculo.secundario=p2.codigo order by p1.nome");
  principal.setSql("select produtos.*,marca.nome nmarca from produtos,marca where produtos.marca=marca.codigo order by produtos.nome");
  // The same double join held to one main product through :vpri, without the codbarra2 column that
  // qvinculo carries.
  qsecundario.setSql("select vinculo.*,p1.nome nprincipal,p2.nome nsecundario from vinculo,produtos p1,produtos p2 where vinculo.principal=p1.codigo and vinculo.secundario=p2.codigo and vinculo.principal=:vpri order by p1.nome");
  // custo is a unit value and is multiplied by qtde, while total is summed as it stands. Two lines
  // with custo 10, qtde 2, total 30 and custo 5, qtde 1, total 8 give custo 25 and venda 38. An
  // order with no matching line still yields one row, with both sums null rather than zero.
  somavda.setSql("select sum(itenspedido.custo*itenspedido.qtde) custo,sum(itenspedido.total)  venda from itenspedido where itenspedido.pedido=:vped and itenspedido.vd='V'");
  // Returns the same column names as somavda, so the amount for the 'D' lines is also called venda
  // here.
  somadev.setSql("select sum(itenspedido.custo*itenspedido.qtde) custo,sum(itenspedido.total) venda from itenspedido where itenspedido.pedido=:vped and itenspedido.vd='D'");
  // Uses the purchase price now stored in the product, not the custo kept on the order line:
  // vlcompra 4 with qtde 3 plus vlcompra 2.5 with qtde 2 gives 17. A line whose product no longer
  // exists adds nothing.
  somacpa.setSql("select sum(produtos.vlcompra*itenspedido.qtde) compra from produtos inner join itenspedido on produtos.codigo = itenspedido.produto where itenspedido.pedido =:vped");
  QEmpresa.setSql("select * from empresa order by nome");
  // These two belong to bktr, so they read the backup database and need bkdb open, not TVKTAB.
  qorcabk.setSql("select * from orcamento");
  qitensorcabk.setSql("select * from ITENSORCA");
  // The computed columns of joins and sums are read-only; the sums are
  // double-precision values as the report layouts expect.
  all_ = {&colabora, &cliente, &produtos, &chequerec, &Condpagto, &contarec, &empresa, &configura, &marca, &grupoprosub, &controle, &banco, &carteira, &contapag, &grupocta, &ctagrupo, &subctagrupo, &vinculo, &itenspedido, &itenscompra, &bancario, &ocorrencia, &nota, &boleto, &codigos, &transportadora, &caixa, &seqvenda, &cancelamotivo, &orcamento, &seqcompra, &servicos, &grafico, &retornobco, &dupl, &itensorcamento, &cancelaos, &grupopro, &fornecedor, &assistenciatec, &motivo2, &motivo1, &locorre, &vdacliente, &qnotas, &transp, &qgrafico, &vendedor, &qvinculo, &principal, &qsecundario, &somavda, &somadev, &somacpa, &QEmpresa, &qorcabk, &qitensorcabk};
  // findDataSource searches this list alone, so a new data source must be added here as well as
  // declared.
  sources_ = {&ds_colabora, &ds_cliente, &ds_produto, &ds_chequerec, &ds_condpagto, &ds_contarec, &ds_empresa, &ds_configura, &ds_marca, &ds_grupoprosub, &ds_controle, &ds_banco, &ds_carteira, &ds_contapag, &ds_grupocta, &ds_ctagrupo, &ds_subctagrupo, &ds_vinculo, &ds_itenspedido, &ds_itenscompra, &ds_bancario, &ds_ocorrencia, &ds_nota, &ds_boleto, &ds_codigos, &ds_transportadora, &ds_caixa, &ds_seqvenda, &ds_cancelamotivo, &ds_orcamento, &dsseqcompra, &dservicos, &dgrafico, &dretornobco, &qdupl, &ds_itensorcamento, &ds_cancelaos, &ds_grupopro, &ds_fornecedor, &ds_assitenciatec, &qmotivo2, &qmotivo1, &qlocorre, &qvdacliente, &dqnotas, &qtransp, &dqgrafico, &qvendedor, &dqvinculo, &qprincipal, &dqsecundario, &qsomavda, &qsomadev, &dsomacpa, &DQEmpresa, &orcabk, &itensorcabk};
  // Must come after the last setSql and after all_ is filled: entry i is the text of all_[i] at
  // this moment, and later changes by windows do not reach the copy.
  for (db::Query* q : all_) designSql_.push_back(q->sql().text());
}

// Matches by address, not by name, so a window's own query gets an empty text even if it is named
// like one of these. For marca, the ninth entry of all_, the result is designSql_[8], the select
// on MARCA.
std::string Tconexao::designSql(const db::Query& dataset) const {
  for (std::size_t i = 0; i < all_.size(); ++i)
    if (all_[i] == &dataset) return designSql_[i];
  return {};
}

// showError is called without a test, so it must hold a function; offerNewDatabase and longWork
// may be left out.
void Tconexao::DataModuleCreate(const std::function<void(const std::exception&)>& showError,
                                const std::function<void(const std::string&)>& offerNewDatabase,
                                forms::Dialogs* longWork) {
  std::optional<TerminalFile> file;
  try {
    file = readTerminalFile(startupTerminalPaths());
  } catch (const TerminalFileError& e) {
    showError(e);  // as a database that cannot be opened: the program goes on unconnected
    // Leaving here keeps the state fields and the TVKTAB connection as they were.
    return;
  }
  if (!file) return;  // the login window reports the missing file
  state.vterminal.clear();
  // Path and terminal name are stored before the connection is tried, so they stay set even when
  // opening or migrating fails.
  state.vcaminhobd = file->databasePath;
  state.vterminal = file->terminalName;
  try {
    // The old connection is closed before the name changes, so the open below goes to the new
    // path.
    TVKTAB.close();
    TVKTAB.setDatabaseName(state.vcaminhobd);
    // The offer has to come before open, since it may create the file. Its outcome is not checked
    // here: if the file is still missing, open fails and the catch below reports it. An exception
    // thrown by the offer ends up there too.
    if (offerNewDatabase && isMissingLocalDatabase(state.vcaminhobd)) offerNewDatabase(state.vcaminhobd);
    TVKTAB.open();
    // Without longWork the runner stays empty and is passed to migrateDatabase that way.
    MigrationRunner runner;
    if (longWork)
      runner = [longWork](const std::function<void(const MigrationNote&)>& steps) {
        // The inner lambda adapts the dialog's stage callback to the note callback the steps
        // expect. It holds steps by reference, so the work has to finish before runLongWork
        // returns.
        longWork->runLongWork("Atualizando o banco de dados", [&](const forms::Dialogs::Stage& stage) { steps(stage); });
      };
    // Runs only on an opened connection, as a failed open has already jumped to the catch.
    migrateDatabase(TVKTAB, security::kDefaultIterations, runner);
  } catch (const std::exception& e) {
    // Covers closing, the offer, opening and migrating alike. Nothing is thrown on to the caller,
    // who learns of the failure only through this call.
    showError(e);
  }
}

// Case is ignored, so "CONDPAGTO" finds Condpagto. The shared statement sele is not in all_ and
// gives null, as an unknown name does.
db::Query* Tconexao::findDataSet(std::string_view name) {
  for (db::Query* q : all_)
    if (equalsNoCase(q->name(), name)) return q;
  return nullptr;
}

// Takes the source's own name, which cannot be derived from the dataset's: produtos has
// ds_produto, while dupl has qdupl.
db::DataSource* Tconexao::findDataSource(std::string_view name) {
  for (db::DataSource* s : sources_)
    if (equalsNoCase(s->name(), name)) return s;
  return nullptr;
}

// Splits the text without a separator by trying the known dataset names as prefixes, ignoring
// case.
db::Field* Tconexao::findField(std::string_view datasetAndColumn) {
  // The longest dataset name that prefixes the text wins ("qgrafico" over "grafico").
  db::Query* best = nullptr;
  // For "grupoprosubNOME" both grupopro (8 letters) and grupoprosub (11) fit; the longer one
  // leaves NOME as the column, where the shorter would leave subNOME. A new dataset whose name
  // extends another's can therefore change how existing texts are split.
  for (db::Query* q : all_)
    if (startsWithNoCase(datasetAndColumn, q->name()) && (!best || q->name().size() > best->name().size())) best = q;
  // No dataset name fits, so there is nothing to ask for a column.
  if (!best) return nullptr;
  // Once the longest name is chosen there is no second try with a shorter one if the column is not
  // found.
  return best->findField(datasetAndColumn.substr(best->name().size()));
}

}  // namespace lumenar::core
