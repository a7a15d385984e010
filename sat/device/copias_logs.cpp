// The component's side of the exchange logs and the coupon copies: the files
// themselves are written by arquivos_troca.cpp; here come the progress texts
// and the events.
#include <filesystem>

#include "nfe_model/format.h"
#include "sat/device/arquivos_troca.h"
#include "sat/device/pastas.h"
#include "sat/device/tqel_cfe_sat.h"
#include "sat/model/exceptions.h"

namespace lumenar::sat {

// Masks the secrets first, so the file and the DoLog event get the same masked text. Failures of
// the folder mapping and of DoLog become EqelCFeSatLogException; those of GravarLogTroca pass
// through as they are. When DoLog throws, GravarLogTroca has already returned, yet the caller gets
// no file name.
std::string TqelCFeSat::GerarArquivoLog(std::string_view conteudo, std::string_view sufixo, const std::string& pasta,
                                        std::string_view extensao, std::string_view sessao) {
  const std::string seguro = MascararSegredos(std::string(conteudo), segredos());
  std::filesystem::path local;
  try {
    local = MapearPastaCFe("DiretorioLog", pasta);
  } catch (const std::exception& e) {
    throw EqelCFeSatLogException("Problema ao gerar o arquivo de log com o sufixo " + std::string(sufixo) +
                                 ". Erro: " + e.what());
  }
  const std::string nome = GravarLogTroca(local, seguro, sufixo, extensao, sessao);
  progresso(nfe::FormatFmt("Salvando arquivo de log %s da DLL %s com número da sessão %s e nome arquivo %s",
                           {sufixo, nomeDllSat_, sessao, nome}));
  try {
    DoLog(std::string(sufixo), std::string(sessao), nome, seguro);
  } catch (const std::exception& e) {
    throw EqelCFeSatLogException("Problema ao gerar o arquivo de log com o sufixo " + std::string(sufixo) +
                                 ". Erro: " + e.what());
  }
  return nome;
}

// Returns the copy's path, or an empty string when the answer holds no usable coupon, which is
// reported as progress and not as an error.
std::string TqelCFeSat::SalvarXMLCopiaSeguranca(std::string_view base64, std::string_view tipo) {
  std::string arquivo;
  try {
    const std::optional<CupomCFe> cupom = DecodificarCupomCFe(base64, UtilizarEmuladorSefaz);
    if (!cupom) {
      progresso("Cópia de segurança não gravada: a resposta do SAT não traz um CF-e com chave de acesso válida.");
      return {};
    }
    const std::filesystem::path pasta = MapearPastaCFe("DiretorioCopiaSeguranca", DiretorioCopiaSeguranca());
    // Joins folder, tipo, key and extension: tipo "X" and key "123" give "X123.xml". The variable
    // lives outside the try so that the handler can name the file; it is still empty there if
    // decoding or the folder mapping failed.
    arquivo = (pasta / (std::string(tipo) + cupom->chave + ".xml")).string();
    progresso("Salvando Cópia de segurança no arquivo: " + arquivo);
    GravarCopiaCFe(pasta, tipo, *cupom);
    DoXmlCopiaSeguranca(arquivo);
  } catch (const std::exception&) {
    throw EqelCFeSatSalvarXMLCopiaSegurancaException("Erro ao Salvar o arquivo XML de segurança. Arquivo: " + arquivo);
  }
  return arquivo;
}

}  // namespace lumenar::sat
