#pragma once
// Settings objects whose published properties the NF-e component stores in its
// settings file, one key per property name, and reads back by name: each class
// lists its properties in their published order and reads and writes each one
// as text (integers in decimal, Booleans "True"/"False").
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lumenar::nfe {

template <typename T>
struct PropriedadePublicada {
  std::string_view nome;
  std::function<std::string(const T&)> ler;
  // Throws EqelNFeConfigException "Valor inválido para <nome>: <texto>" for a
  // text that is no value of the property's type.
  std::function<void(T&, std::string_view)> gravar;
};

namespace propriedades {
std::string DeInteiro(int valor);
int ParaInteiro(std::string_view nome, std::string_view texto);
std::string DeLogico(bool valor);
// "True"/"False", "1"/"0", "S"/"N", any case.
bool ParaLogico(std::string_view nome, std::string_view texto);
}  // namespace propriedades

// Names, reading and writing by name for a class that lists its properties.
template <typename T>
class PropriedadesPublicadas {
 public:
  static std::vector<std::string> NomesPublicados() {
    std::vector<std::string> nomes;
    for (const auto& p : T::Propriedades()) nomes.emplace_back(p.nome);
    return nomes;
  }
  // Empty for a name the class does not publish.
  std::string LerPropriedade(std::string_view nome) const {
    for (const auto& p : T::Propriedades()) {
      if (p.nome == nome) return p.ler(static_cast<const T&>(*this));
    }
    return {};
  }
  // False, and nothing changed, for a name the class does not publish.
  bool GravarPropriedade(std::string_view nome, std::string_view texto) {
    for (const auto& p : T::Propriedades()) {
      if (p.nome == nome) {
        p.gravar(static_cast<T&>(*this), texto);
        return true;
      }
    }
    return false;
  }
};

}  // namespace lumenar::nfe
