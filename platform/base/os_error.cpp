#include "platform/base/os_error.h"

#include <cerrno>

namespace lumenar {

std::string osErrorText(int error) {
  switch (error) {
    case ENOSPC: return "disco cheio";
    case EDQUOT: return "cota de disco esgotada";
    case EFBIG: return "arquivo maior que o permitido";
    case EACCES:
    case EPERM: return "sem permissão";
    case EROFS: return "disco somente para leitura";
    case ENOENT: return "arquivo ou pasta não encontrado";
    case ENOTDIR: return "parte do caminho não é uma pasta";
    case EISDIR: return "o nome é de uma pasta";
    case EEXIST: return "já existe um arquivo com esse nome";
    case ENOTEMPTY: return "a pasta não está vazia";
    case EIO: return "erro de leitura ou gravação no disco";
    case EOPNOTSUPP: return "operação não suportada por este disco ou sistema de arquivos";
    case EXDEV: return "os caminhos estão em discos diferentes";
    case ELOOP: return "atalhos demais no caminho";
    case ENAMETOOLONG: return "nome longo demais";
    case EBUSY: return "arquivo em uso";
    case ETXTBSY: return "arquivo em uso por um programa";
    case EMFILE:
    case ENFILE: return "arquivos abertos demais";
    case ENOMEM: return "memória insuficiente";
    case EINVAL: return "operação inválida para este arquivo";
    case ENXIO:
    case ENODEV: return "dispositivo não disponível";
    case EAGAIN: return "recurso ocupado, tente de novo";
    case EINTR: return "operação interrompida";
    case ESTALE: return "arquivo de rede não está mais disponível";
    case ETIMEDOUT: return "tempo esgotado";
    default: return "erro " + std::to_string(error) + " do sistema";
  }
}

}  // namespace lumenar
