// The company window's layout: the list and its buttons at the left, the seven
// pages of fields at the right, each laid out as a grid of captioned fields.
#include "core/company/empresa.h"
#include "core/data/conexao.h"
#include "core/layout/field_grid.h"
#include "platform/forms/application.h"

namespace lumenar::core {
namespace {

constexpr int kPageColumns = 4;
constexpr int kCellWidth = 146;

}  // namespace

void TFormempresa::layout() {
  setCaption("Dados cadastrais da empresa");
  setBounds(18, 190, 800, 415);
  gridempresa.setBounds(4, 4, 180, 318);
  gridempresa.setRowSelect(true);
  gridempresa.setDataSource(&session.conexao.ds_empresa);
  gridempresa.addColumn("CODIGO", "Cod", 36);
  gridempresa.addColumn("NOME", "Empresa", 130);
  const std::pair<forms::Button*, const char*> buttons[] = {
      {&btnovo, "Novo"}, {&btexcluir, "Excluir"}, {&aplica, "Aplicar"}, {&btsair, "Sair"}};
  for (int i = 0; i < 4; ++i) {
    buttons[i].first->setCaption(buttons[i].second);
    buttons[i].first->setBounds(4 + (i % 2) * 92, 328 + (i / 2) * 30, 88, 26);
  }
  aplica.setHint("Define todos os itens para essa empresa");
  aplica.setEnabled(false);

  pgempresa.setBounds(190, 2, 606, 384);
  const std::pair<forms::TabSheet*, const char*> pages[] = {
      {&tsempresa, "Empresa"},   {&tsconfig1, "Config. 1"}, {&tsconfig2, "Config. 2"}, {&tsconfig3, "Config. 3"},
      {&tsconfig4, "Config. 4"}, {&tsconfig5, "Config. 5"}, {&tsconfig6, "Config. 6"}};
  for (const auto& [page, caption] : pages) page->setCaption(caption);
  designCompanyPages();
  designSettingsPages();
  designAccountPages();
}

void TFormempresa::designCompanyPages() {
  db::DataSource& s = session.conexao.ds_empresa;
  FieldGrid id(tsempresa, s, kPageColumns, kCellWidth);
  id.edit("Empresa", "CODIGO").setReadOnly(true);
  id.edit({}, "NOME", 3);
  id.edit("Slogan/Atividade", "SLOGAN", 4);
  id.edit("Lograd.", "LOGRA").setMaxLength(3);
  id.edit("Endereço", "ENDERECO", 2);
  id.edit("Número", "NUMERO");
  id.edit("Bairro", "BAIRRO", 2);
  id.lookup("Cidade", "CIDADE", dcidades, "NOME", "NOME", 2);
  lcidade = id.lastCaption();
  id.lookup("Estado", "ESTADO", ddUF, "NOME", "NOME");
  lestado = id.lastCaption();
  id.edit("CEP", "CEP");
  id.edit("Fone", "FONE", 2);
  id.edit("Cód. IBGE", "ORGAO");
  id.edit("Nome Fantasia", "EMPFANTASIA", 3);

  FieldGrid tax(tsconfig1, s, kPageColumns, kCellWidth);
  tax.edit("Início das atividades", "INICIO");
  tax.edit("CNAE fiscal", "REGISTRO");
  tax.edit("Diretor", "DIRETOR", 2);
  tax.edit("CNPJ", "CNPJ");
  tax.edit("Insc.Estadual", "IE");
  tax.edit("Insc.Municipal", "IM");
  tax.edit("I.E. Sub. Tributário", "IEST");
  tax.lookup("Regime Tributário", "REGIMETRIB", dconsultas, "NOME", "NOME", 2);
  lregime = tax.lastCaption();
  tax.lookup("Tipo de empresa", "TIPOEMPRESA", dconsulta2, "NOME", "NOME", 2);
  ltipoempresa = tax.lastCaption();

  FieldGrid texts(tsconfig2, s, kPageColumns, kCellWidth);
  const std::tuple<const char*, const char*, int, int> memos[] = {
      {"Observação Fixa 1 para Nota Fiscal", "OBSFIXA", 100, 36},
      {"Obs em caso de crédito de ICMS", "OBSFIXA1", 500, 62},
      {"Observação Fixa  para Pedido de Venda", "OBSFIXA2", 500, 62},
      {"Observação Fixa  para Pedido de  Compra", "OBSFIXA3", 600, 62}};
  for (const auto& [caption, column, length, height] : memos)
    texts.memo(caption, column, kPageColumns, height).setMaxLength(length);
}

void TFormempresa::designSettingsPages() {
  db::DataSource& s = session.conexao.ds_empresa;
  gbspc.setCaption("Configuração para consulta na Associação Comercial");
  gbspc.setBounds(4, 2, 590, 100);
  FieldGrid spc(gbspc, s, kPageColumns, 144, 6, 16);
  spc.edit("Servidor", "SPCSERVIDOR");
  spc.edit("Porta", "SPCPORTA");
  spc.edit("Código", "SPCCODIGO");
  spc.lookup("Tipo de consulta", "SPCCONSULTA", dconsultas, "CODIGO", "NOME");
  addSecret(spc, "Senha", "SPCSENHA", gbspc);

  FieldGrid nf(tsconfig3, s, kPageColumns, kCellWidth, 8, 106);
  nf.edit("Reg.contabilidade", "CODCONTABILIDADE");
  nf.edit("Versão do Arquivo", "VERSAO");
  nf.edit("V.Layout NFE", "VERSAOLNFE");
  nf.edit("V.Layout sist.", "VERSAOENFE");
  nf.edit("Versão SAT", "VERSAOLCAD");
  nf.edit("Itens da NotaFiscal", "NNF1");
  Tipoform.setDataSource(&s);
  Tipoform.setDataField("NNF2");
  nf.place("Tipo de formulário", Tipoform, 2);
  nf.edit("Suporte desenvolvedor", "FONESUPORTE", 2);
  nf.edit("% Juros aplicado", "JUROS");
  nf.edit("Margem mínima", "CANCELAPED");
  nf.edit("Tabela base", "CONCLUIENTRE");
  nf.edit("Série NF", "SERIE");

  FieldGrid sale(tsconfig5, s, 5, 117);
  sale.lookup("Condição de pagamento Venda Balcão", "INICIADO", dpagtos, "CODIGO", "NOME", 2);
  sale.lookup("Cliente para venda balcão", "CONCLUIDO", dcliente, "CODIGO", "NOME", 3);
  const std::pair<const char*, const char*> numbers[] = {{"Ptos Clientes inativos", "PTCI"},
                                                         {"Ptos Clientes Novos", "PTCN"},
                                                         {"Ptos Positivação", "PTCP"},
                                                         {"Dias p/ Último preço", "ENTREGA"},
                                                         {"Feriado 1", "FERIADO1"},
                                                         {"Feriado 2", "FERIADO2"},
                                                         {"Cod.Emp. padrão", "EMPRESAPADRAO"},
                                                         {"% Desconto máximo", "DESCMAXIMO"},
                                                         {"Espaço boleto", "ESPACOCUPOM"},
                                                         {"Taxa de serviços", "COMPLCONTADOR"},
                                                         {"%ICMS Fixo", "PERCENTICMS"},
                                                         {"% Créd.ICMS", "ICMSAPROVEITA"},
                                                         {"Define Cad. CFOP", "DEFINECFOP"},
                                                         {"Fuso horario", "FONECONTADOR"},
                                                         {"PIS", "PIS"},
                                                         {"Cofins", "COFINS"},
                                                         {"% Impostos", "VLAPIMPOSTO"}};
  for (const auto& [caption, column] : numbers) sale.edit(caption, column);
  sale.newRow();
  sale.check("Optante pelo simples paulista", "ICMSSIMPLES", 2);
  sale.check("Destaca ICMS", "DESTACAICMS");
  sale.check("IPI", "EMPIPI");
  sale.check("PIS/COFINS", "EMPPISCOF").setVisible(false);
  sale.newRow();
  // Kept for older rows; nothing shows them.
  for (const auto& [caption, column] : {std::pair{"Alterar PIS ", "STPIS"}, {"Alterar Cofins", "STCOFINS"}}) {
    sale.edit(caption, column).setVisible(false);
    sale.lastCaption()->setVisible(false);
  }
}

void TFormempresa::designAccountPages() {
  db::DataSource& s = session.conexao.ds_empresa;
  FieldGrid mail(tsconfig4, s, kPageColumns, kCellWidth);
  mail.edit("E-Mail", "EMAIL", 2);
  addSecret(mail, "Senha", "SENHAEMAIL", tsconfig4);
  mail.edit("SMTP", "SMTP", 2);
  mail.newRow();
  mail.edit("E-Mail", "EMAIL2", 2);
  addSecret(mail, "Senha", "SENHA2", tsconfig4);
  mail.edit("SMTP", "SMTP2", 2);
  mail.edit("Web-Site", "WEBSITE", 2);
  mail.edit("Local do Certificado", "CERCAMINHO", 3).setReadOnly(true);
  btcertificado.setCaption("...");
  mail.place({}, btcertificado).setWidth(32);
  mail.edit("N. de Série do Certificado", "CERSERIE", 2);
  btserie.setCaption("Alterar");
  mail.place({}, btserie).setWidth(70);
  mail.newRow();
  addSecret(mail, "Senha", "CERSENHA", tsconfig4);

  FieldGrid accountant(tsconfig6, s, kPageColumns, kCellWidth);
  accountant.edit("Nome Contador", "NOMECONTADOR", 2);
  accountant.edit("Email", "EMAILCONTADOR", 2);
  accountant.edit("CNPJ", "CNPJCONTADOR");
  accountant.edit("CRC", "CRCCONTADOR");
  pgsat.setBounds(4, accountant.bottom(), 590, 262);
  const std::tuple<forms::TabSheet*, forms::Button*, const char*, const char*, const char*, const char*> sat[] = {
      {&tssat1, &btsat1, "SAT1", "Cód SH 1", "CPFCONTADOR", "ASSINATURA"},
      {&tssat2, &btsat2, "SAT2", "Cód SH 2", "CNPJSH2", "ASSINATURA2"}};
  for (const auto& [page, button, caption, codeCaption, codeColumn, signature] : sat) {
    page->setCaption(caption);
    FieldGrid g(*page, s, kPageColumns, kCellWidth);
    g.edit(codeCaption, codeColumn);
    button->setCaption("Ler arquivo...");
    g.place({}, *button);
    g.memo(std::string("Assinatura ") + caption, signature, kPageColumns, 140).setReadOnly(true);
  }
  tsboleto.setCaption("Boleto");
  FieldGrid slip(tsboleto, s, kPageColumns, kCellWidth);
  addSecret(slip, "Token Boleto", "ENDECONTADOR", tsboleto);
  slip.edit("CNPJ SoftwareHouse", "FAXCONTADOR", 2);
}

void TFormempresa::addSecret(FieldGrid& grid, std::string_view caption, std::string_view column,
                             forms::Control& parent) {
  const forms::Bounds cell = grid.cell(caption, column, 2);
  secrets_.at(secretCount_++) =
      std::make_unique<SecretField>(parent, session.conexao.ds_empresa, std::string(column), cell,
                                    application().dialogs(), [this] { return userMay("O036"); });
}

}  // namespace lumenar::core
