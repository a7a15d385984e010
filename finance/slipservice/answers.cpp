#include "finance/slipservice/answers.h"

namespace lumenar::finance::slipservice {
namespace {

// A label and the answer's field it shows; a section heading has no field.
struct Labelled {
  const char* label;
  const char* field;
};

constexpr Labelled kConsultation[] = {
    {"  IdIntegracao: ", "idIntegracao"},
    {"  Situacao: ", "situacao"},
    {"  Motivo: ", "motivo"},
    {"CEDENTE:", nullptr},
    {"  Agencia: ", "cedenteAgencia"},
    {"  AgenciaDV: ", "cedenteAgenciaDV"},
    {"  Código Banco: ", "cedenteCodigoBanco"},
    {"  Carteira: ", "cedenteCarteira"},
    {"  Conta: ", "cedenteConta"},
    {"  Numero Convênio: ", "cedenteNumeroConvenio"},
    {"SACADO:", nullptr},
    {"  CPFCNPJ: ", "sacadoCPFCNPJ"},
    {"  Nome: ", "sacadoNome"},
    {"  Telefone: ", "sacadoTelefone"},
    {"  Email: ", "sacadoEmail"},
    {"  Endereço Número: ", "sacadoEnderecoNumero"},
    {"  Endereço Bairro: ", "sacadoEnderecoBairro"},
    {"  Endereço CEP: ", "sacadoEnderecoCEP"},
    {"  Endereço Cidade: ", "sacadoEnderecoCidade"},
    {"  Endereço Complemento: ", "sacadoEnderecoComplemento"},
    {"  Endereço Logradouro: ", "sacadoEnderecoLogradouro"},
    {"  Endereço País: ", "sacadoEnderecoPais"},
    {"  Endereço UF: ", "sacadoEnderecoUF"},
    {"TÍTULO:", nullptr},
    {"  Número Documento: ", "tituloNumeroDocumento"},
    {"  Origem Documento: ", "tituloOrigemDocumento"},
    {"  Nosso Número: ", "tituloNossoNumero"},
    {"  Data Emissão: ", "tituloDataEmissao"},
    {"  Data Vencimento: ", "tituloDataVencimento"},
    {"  Data Desconto: ", "tituloDataDesconto"},
    {"  Valor Desconto: ", "tituloValorDesconto"},
    {"  Valor Juros: ", "tituloValorJuros"},
    {"  Prazo Protesto: ", "tituloPrazoProtesto"},
    {"  Mensagem 1: ", "tituloMensagem01"},
    {"  Mensagem 2: ", "tituloMensagem02"},
    {"  Mensagem 3: ", "tituloMensagem03"},
    {"  Valor: ", "tituloValor"},
    {"  Data Crédito: ", "pagamentoDataCredito"},
    {"  Título Pago: ", "pagamentoRealizado"},
    {"  Valor Crédito: ", "pagamentoValorCredito"},
    {"  Valor Outros Acréscimos: ", "pagamentoValorOutrosAcrescimos"},
    {"  Valor Pago: ", "pagamentoValorPago"},
    {"  Valor Taxa Cobrança: ", "pagamentoValorTaxaCobranca"},
    {"  Valor Abatimento: ", "tituloValorAbatimento"},
    {"  Valor Outras Despesas: ", "pagamentoValorOutrasDespesas"},
    {"  Valor IOF: ", "pagamentoValorIOF"},
    {"  Valor Multa: ", "tituloValorMulta"},
    {"  Valor Multa Taxa: ", "tituloValorMultaTaxa"},
    {"  Data Multa: ", "tituloDataMulta"},
    {"  Data Pagamento: ", "pagamentoData"},
    {"  Valor Outros Créditos: ", "pagamentoValorOutrosCreditos"},
    {"  Pagamento Valor Desconto: ", "pagamentoValorDesconto"},
    {"  Pagamento Valor Acréscimos: ", "pagamentoValorAcrescimos"},
    {"  Pagamento Valor Abatimento: ", "pagamentoValorAbatimento"},
    {"  Impressão Visualizada: ", "impressaoVisualizada"},
};

constexpr Labelled kMovement[] = {
    {"IdIntegracao: ", "idIntegracao"},
    {"", nullptr},
    {"CEDENTE:", nullptr},
    {"Agencia: ", "cedenteAgencia"},
    {"AgenciaDV: ", "cedenteAgenciaDV"},
    {"Código Banco: ", "cedenteCodigoBanco"},
    {"Carteira: ", "cedenteCarteira"},
    {"Conta: ", "cedenteConta"},
    {"Numero Convênio: ", "cedenteNumeroConvenio"},
    {"", nullptr},
    {"TÍTULO:", nullptr},
    {"Nosso Numero: ", "tituloNossoNumero"},
    {"NumeroDocumento: ", "tituloNumeroDocumento"},
    {"Valor Desconto: ", "tituloValorDesconto"},
    {"Valor Outros Acrescimos: ", "tituloValorOutrosAcrescimos"},
    {"Valor Abatimento: ", "tituloValorAbatimento"},
};

template <std::size_t N>
void labelled(Lines& out, const SlipItem& item, const Labelled (&table)[N]) {
  for (const Labelled& l : table) out.push_back(std::string(l.label) + (l.field ? item.field(l.field) : ""));
}

// The occurrences block; prefix indents its lines.
void occurrences(Lines& out, const SlipItem& item, const std::string& prefix) {
  if (item.ocorrencias.empty()) return;
  out.push_back("  OCORRÊNCIAS:");
  int n = 0;
  for (const Occurrence& o : item.ocorrencias) {
    ++n;
    out.push_back(prefix + "Código: " + std::to_string(n) + ": " + o.codigo);
    out.push_back(prefix + "Mensagem: " + std::to_string(n) + ": " + o.mensagem);
  }
  out.emplace_back();
}

void idLines(Lines& out, const SlipItem& item) {
  int n = 0;
  for (const std::string& id : item.idsIntegracao) out.push_back("  IdIntegracao " + std::to_string(++n) + ": " + id);
}

}  // namespace

Lines answerHead(const std::string& heading, const SlipResult& r, HeadLines with) {
  Lines out{heading, "Mensagem: " + r.mensagem, "Status: " + r.status};
  if (with.situacao) out.push_back("Situação: " + r.situacao);
  if (with.protocolo) out.push_back("Protocolo: " + r.protocolo);
  if (with.erroClasse && r.situacaoErro()) out.push_back("ErroClasse: " + ConverteErroClasse(r.erroClasse));
  out.emplace_back();
  return out;
}

Lines inclusionAnswer(const SlipResult& r) {
  Lines out{".:: Incluir Boleto ::.", "Mensgem: " + r.mensagem, "Status: " + r.status, ""};
  int n = 0;
  for (const SlipItem& i : r.items) {
    out.push_back("Item: " + std::to_string(++n));
    out.push_back("  NumeroDocumento: " + i.numeroDocumento);
    out.push_back("  IdIntegracao: " + i.idIntegracao);
    out.push_back("  Situacao: " + i.situacao);
    out.push_back("  NossoNumero: " + i.nossoNumero);
    out.push_back("  Banco: " + i.banco);
    out.push_back("  Conta: " + i.conta);
    out.push_back("  Convenio: " + i.convenio);
    out.push_back("  Erro: " + i.erro);
    out.push_back("  ErroClasse: " + ConverteErroClasse(i.erroClasse));
    out.emplace_back();
  }
  return out;
}

Lines consultationAnswer(const SlipResult& r) {
  Lines out{".:: Consultar Título ::.", "Mensagem: " + r.mensagem, "Status: " + r.status};
  int n = 0;
  for (const SlipItem& i : r.items) {
    out.push_back("ITEM: " + std::to_string(++n));
    labelled(out, i, kConsultation);
    out.emplace_back();
    occurrences(out, i, "    ");
  }
  return out;
}

Lines emailAnswer(const SlipResult& r) {
  Lines out{"### E-MAIL BOLETO ###", "", "Mensagem: " + r.mensagem, "Status: " + r.status};
  if (r.situacaoErro()) out.push_back("Erro! Confira os dados do email");
  return out;
}

Lines remittanceItems(const SlipResult& r, bool alterationOrLow) {
  Lines out;
  int n = 0;
  for (const SlipItem& i : r.items) {
    out.push_back("ITEM: " + std::to_string(++n));
    out.push_back("  Remessa: " + i.remessa);
    out.push_back("  Banco: " + i.banco);
    out.push_back("  Conta: " + i.conta);
    if (alterationOrLow) out.push_back("  Convenio: " + i.convenio);
    out.push_back("  Erro: " + i.erro);
    if (alterationOrLow) out.push_back("  ErroClasse: " + ConverteErroClasse(i.erroClasse));
    idLines(out, i);
    out.emplace_back();
  }
  return out;
}

Lines returnProcessingItems(const SlipResult& r) {
  Lines out;
  int n = 0;
  for (const SlipItem& i : r.items) {
    out.push_back("TITULO: " + std::to_string(++n));
    out.push_back("  idIntegracao: " + i.idIntegracao);
  }
  return out;
}

Lines movementItems(const SlipResult& r) {
  Lines out;
  int n = 0;
  for (const SlipItem& i : r.items) {
    out.push_back("ITEM: " + std::to_string(++n));
    labelled(out, i, kMovement);
    out.emplace_back();
    occurrences(out, i, "");
    out.push_back("ERRO:");
    out.push_back("Mensagem: " + i.erro);
    out.emplace_back();
  }
  return out;
}

std::string inclusionIds(const SlipResult& r) {
  std::string ids;
  for (auto it = r.items.rbegin(); it != r.items.rend(); ++it) ids += (ids.empty() ? "" : ",") + it->idIntegracao;
  return ids;
}

}  // namespace lumenar::finance::slipservice
