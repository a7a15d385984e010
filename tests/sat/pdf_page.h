#pragma once
// The first page of an extract printed to PDF, as an image for zbar.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/platform/report/zbar_reader.h"
#include "tests/support/read_file.h"

namespace lumenar::sat::test {

// The first page of a PDF drawn in grey at 300 dpi by pdftoppm, an
// independent renderer; empty when it cannot run.
inline report::test::GreyImage paginaPdf(const std::filesystem::path& pdf) {
  const std::filesystem::path base = pdf.parent_path() / (pdf.stem().string() + "-pagina");
  const std::string comando = "pdftoppm -r 300 -gray -singlefile '" + pdf.string() + "' '" + base.string() + "'";
  if (std::system(comando.c_str()) != 0) return {};
  const std::string pgm = lumenar::test::readFile(base.string() + ".pgm");
  report::test::GreyImage imagem;
  int maximo = 0, lidos = 0;
  if (std::sscanf(pgm.c_str(), "P5 %d %d %d%n", &imagem.width, &imagem.height, &maximo, &lidos) != 3) return {};
  const std::size_t inicio = static_cast<std::size_t>(lidos) + 1;
  const std::size_t tamanho = static_cast<std::size_t>(imagem.width) * static_cast<std::size_t>(imagem.height);
  if (pgm.size() < inicio + tamanho) return {};
  imagem.pixels.assign(pgm.begin() + static_cast<std::ptrdiff_t>(inicio),
                       pgm.begin() + static_cast<std::ptrdiff_t>(inicio + tamanho));
  return imagem;
}

}  // namespace lumenar::sat::test
