// The page "Obs": the product's picture shown from its path, the picture and
// certificate paths chosen with the file box, and both files opened with the
// desktop's program, only when they are a picture or a PDF that exists.
#include <algorithm>
#include <filesystem>

#include "core/data/conexao.h"
#include "platform/base/paths.h"
#include "platform/db/dataset.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "registrations/products/formproduto.h"

namespace lumenar::registrations {
namespace {

constexpr const char* kPictures = "Imagens|*.jpg;*.jpeg;*.png;*.bmp;*.gif|Todos os arquivos|*.*";
constexpr const char* kDocuments = "Documentos|*.pdf;*.jpg;*.jpeg;*.png;*.bmp;*.gif|Todos os arquivos|*.*";

// Opening hands the file to another program: only documents a viewer shows.
bool viewable(const std::filesystem::path& file) {
  std::string ext = file.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  static constexpr std::string_view kAllowed[] = {".jpg", ".jpeg", ".png", ".bmp", ".gif", ".pdf"};
  std::error_code ec;
  return std::find(std::begin(kAllowed), std::end(kAllowed), ext) != std::end(kAllowed) &&
         std::filesystem::is_regular_file(file, ec);
}

}  // namespace

// The picture shows on "Obs" when its file loads; otherwise the box is empty and hidden.
void TFormproduto::showPicture() {
  figuraprod.clear();
  figuraprod.setVisible(false);
  db::DataSet& p = product();
  if (frameproduto.activePageIndex() != kObs || !p.active() || p.isEmpty()) return;
  const std::string path = p.fieldByName("PASTAIMAGEM").asString();
  if (path.empty()) return;
  try {
    figuraprod.loadFromFile(mapPath(path).string());
    figuraprod.setVisible(true);
  } catch (const std::exception&) {
    figuraprod.clear();
  }
}

void TFormproduto::choosePath(const char* column, const char* filter) {
  db::DataSet& p = product();
  if (!p.active() || p.isEmpty()) return;
  if (p.state() == db::DataSetState::Browse) p.edit();
  const std::string path = session.app.dialogs().openFile(filter);
  if (path.empty()) return;
  p.fieldByName(column).setAsString(path);
}

void TFormproduto::openFile(const char* column) {
  db::DataSet& p = product();
  const std::string path = p.active() && !p.isEmpty() ? p.fieldByName(column).asString() : std::string();
  std::filesystem::path file;
  try {
    file = mapPath(path);
  } catch (const std::invalid_argument&) {
  }
  if (path.empty() || !viewable(file)) {
    session.app.dialogs().message(
        "Arquivo não encontrado ou de tipo não permitido: somente imagens (jpg, jpeg, png, bmp, gif) ou PDF.");
    return;
  }
  session.app.dialogs().openDocument(file.string());
}

void TFormproduto::btpastaimagemClick() {
  choosePath("PASTAIMAGEM", kPictures);
  showPicture();
}

void TFormproduto::btpastacertClick() { choosePath("PASTACERTIFICADOITEM", kDocuments); }
void TFormproduto::btabreimagemClick() { openFile("PASTAIMAGEM"); }
void TFormproduto::btabrecertClick() { openFile("PASTACERTIFICADOITEM"); }

}  // namespace lumenar::registrations
