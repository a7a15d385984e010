#include "sat/model/dataset_cfe.h"

#include "nfe_model/velq_utils.h"
#include "nfe_model/xml_utils.h"
#include "platform/base/ascii.h"
#include "platform/base/codepage.h"
#include "platform/xml/xml_error.h"
#include "sat/model/cfe_utils.h"
#include "sat/model/exceptions.h"

namespace lumenar::sat {

void TCampoXmlCFeSat::ValidarConteudo() const {
  const std::string& texto = AsString();
  if (Enum().empty() || texto.empty()) return;
  const std::string procurado = utf8ToUpper(texto);
  for (const std::string& valor : Enum()) {
    if (utf8ToUpper(valor) == procurado) return;
  }
  throw EqelCFeSatConteudoInvalidoException::CreateFmt("Conteúdo %s é inválido para o campo %s [%s].\r\nDica: %s",
                                                       {texto, FieldName(), DisplayLabel(), Dica()});
}

TqelDataSetCFeSat::TqelDataSetCFeSat() = default;

TqelDataSetCFeSat::~TqelDataSetCFeSat() = default;

xml::XmlDocument TqelDataSetCFeSat::CarregarDicionario() {
  std::string texto;
  try {
    texto = nfe::utils::LoadTextFile(ExpandirCaminhoCFe(ArquivoConversorXml()));
  } catch (const std::exception&) {
    throw EqelCFeSatDataSetConversorXmlNaoEncontradoException::CreateFmt("Arquivo:  %s não encontrado.",
                                                                         {ArquivoConversorXml()});
  }
  try {
    return xml::XmlDocument::parse(texto);
  } catch (const xml::XmlError&) {
    throw EqelCFeSatDataSetErroConversorXmlInvalidoException::CreateFmt("Erro no arquivo %s .",
                                                                        {ArquivoConversorXml()});
  }
}

void TqelDataSetCFeSat::CriarListaDataSets() {
  if (ArquivoConversorXml().empty()) return;
  TqelXMLDataSetNFe::CriarListaDataSets();
}

std::unique_ptr<nfe::TXmlFieldNFe> TqelDataSetCFeSat::CriarCampo(nfe::TXmlDataSetNFe&) {
  return std::make_unique<TCampoXmlCFeSat>();
}

void TqelDataSetCFeSat::ValidarCamposRequeridos(nfe::TXmlDataSetNFe& parte) {
  for (std::size_t i = 0; i < parte.FieldCount(); ++i) {
    const nfe::TXmlFieldNFe& campo = parte.Campo(i);
    if (!AparadoCFe(campo.AsString()).empty()) {
      campo.ValidarConteudo();
    } else if (campo.Required()) {
      throw EqelCFeSatDataSetCampoNaoPreenchidoException::CreateFmt(
          "O Campo [%s] referente a [%s] deve ser preenchido.\r\nDica: %s",
          {campo.FieldName(), campo.DisplayLabel(), campo.Dica()});
    }
  }
}

std::string TqelDataSetCFeSat::ConverterCampo(nfe::TXmlFieldNFe& campo) { return CampoXml(campo, campo.AsString()); }

std::string TqelDataSetCFeSat::ConverterCampoPorNome(nfe::TXmlDataSetNFe& parte, std::string_view nome) {
  return CampoParaXml(parte.FindCampo(nome));
}

std::exception_ptr TqelDataSetCFeSat::ErroDicionario() const {
  return std::make_exception_ptr(EqelCFeSatDataSetException::CreateFmt("Erro no arquivo %s .", {ArquivoConversorXml()}));
}

std::exception_ptr TqelDataSetCFeSat::ErroParteNaoEncontrada(const std::string& nome) const {
  return std::make_exception_ptr(
      EqelCFeSatDataSetParteNaoEncontradaException::CreateFmt("Parte %s não encontrada.", {nome}));
}

std::exception_ptr TqelDataSetCFeSat::ErroCampoNaoEncontrado(std::string_view nome) const {
  return std::make_exception_ptr(
      EqelCFeSatDataSetCampoNaoEncontradoException::CreateFmt("Campo %s não encontrado", {nome}));
}

std::exception_ptr TqelDataSetCFeSat::ErroLiberarMemoria(const std::string& parte) const {
  return std::make_exception_ptr(
      EqelCFeSatDataSetException::CreateFmt("Erro ao Liberar memória para próxima CFe em (%s) ", {parte}));
}

}  // namespace lumenar::sat
