/*
 * Masks secrets in text, writes exchange logs and coupon copies to disk, and turns the device's
 * Base64 answer into a coupon with a checked key. DecodificarCupomCFe accepts a coupon only if
 * ChaveCFeValida approves its key, and GravarCopiaCFe then builds the file name from that key.
 * GravarLogTroca writes its text as given, so secrets must go through MascararSegredos beforehand.
 * No function here keeps state between calls.
 */
#include "sat/device/arquivos_troca.h"

#include <system_error>

#include "platform/base/file_write.h"
#include "platform/base/modulo11.h"
#include "platform/fiscal/tqel_velq_utils.h"
#include "sat/model/cfe_utils.h"
#include "sat/model/exceptions.h"

namespace lumenar::sat {

namespace fs = std::filesystem;

std::string MascararSegredos(std::string texto, const std::vector<std::string>& segredos) {
  for (const std::string& segredo : segredos) {
    // An empty secret would match at every position, and each replacement would lengthen the text,
    // so the inner loop would not end.
    if (segredo.empty()) continue;
    // The search resumes after the mask just written. Otherwise a secret such as "*" would be
    // found inside its own mask again and again.
    for (std::size_t em = texto.find(segredo); em != std::string::npos;
         em = texto.find(segredo, em + kMascaraSegredo.size())) {
      texto.replace(em, segredo.size(), kMascaraSegredo);
    }
  }
  return texto;
}

std::string GravarLogTroca(const fs::path& pasta, std::string_view conteudo, std::string_view sufixo,
                           std::string_view extensao, std::string_view sessao) {
  try {
    const std::string nome = GerarNomeArquivoLog(sufixo, sessao, extensao);
    std::error_code ec;
    createFolders(pasta, ec);
    // The error code of createFolders is not looked at; what counts is whether the folder exists
    // now.
    if (pasta.empty() || !fs::is_directory(pasta, ec)) {
      throw EqelException("Diretório de log não pode ser criado ou está vazio: " + pasta.string());
    }
    writeFileAtomically(pasta / nome, conteudo);
    return nome;
  } catch (const std::exception& e) {
    throw EqelCFeSatLogException("Problema ao gerar o arquivo de log com o sufixo " + std::string(sufixo) +
                                 ". Erro: " + e.what());
  }
}

bool ChaveCFeValida(std::string_view chave) {
  if (chave.size() != 44) return false;
  for (const char c : chave) {
    if (c < '0' || c > '9') return false;
  }
  // The length and digit checks above make index 43 valid and the subtraction a number from 0 to
  // 9.
  return modulo11Digit(chave.substr(0, 43), 9) == chave[43] - '0';
}

std::optional<CupomCFe> DecodificarCupomCFe(std::string_view base64, bool emuladorSefaz) {
  // An object of its own: this may run on the worker thread beside the caller's.
  fiscal::TqelVelqUtils utils;
  try {
    CupomCFe cupom;
    cupom.xml = emuladorSefaz ? utils.DecodeBase64ForEmulator(base64) : utils.DecodeBase64(base64);
    std::string id;
    // local-name() matches the elements whatever XML namespace they are in. The "CFe" prefix is
    // then cut off: an Id of 47 characters leaves the 44 of the key.
    if (!utils.XPathValue(cupom.xml, "/*[local-name()='CFe']/*[local-name()='infCFe']/@Id", fiscal::kNodeText, {},
                          id) ||
        !id.starts_with("CFe")) {
      return std::nullopt;
    }
    cupom.chave = id.substr(3);
    if (!ChaveCFeValida(cupom.chave)) return std::nullopt;
    return cupom;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

fs::path GravarCopiaCFe(const fs::path& pasta, std::string_view tipo, const CupomCFe& cupom) {
  const fs::path arquivo = pasta / (std::string(tipo) + cupom.chave + ".xml");
  // The error code is ignored on purpose: if the folder could not be made, the write below fails
  // and reports it.
  std::error_code ec;
  createFolders(pasta, ec);
  writeFileAtomically(arquivo, cupom.xml);
  return arquivo;
}

}  // namespace lumenar::sat
