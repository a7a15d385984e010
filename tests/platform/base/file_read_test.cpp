// Files read from a person's choice: only a regular file within its cap is
// read, and what is refused is refused before its first byte, naming the file.
#include "platform/base/file_read.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include "tests/support/scratch_root.h"

namespace lumenar {
namespace {
namespace fs = std::filesystem;

class FileReadTest : public ::testing::Test {
 protected:
  fs::path dir;
  void SetUp() override {
    dir = lumenar::test::scratchRoot() / ("file-read-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string refusal(const fs::path& file, std::uintmax_t cap) {
    try {
      return "lido: " + readBoundedFile(file, cap);
    } catch (const FileReadError& e) {
      EXPECT_EQ(e.file(), file);
      return e.what();
    }
  }
};

TEST_F(FileReadTest, OnlyARegularFileWithinItsCapIsRead) {
  std::ofstream(dir / "precos.txt") << "0001 10,00\r\n";
  fs::create_symlink("/dev/zero", dir / "zero.txt");
  ASSERT_EQ(::mkfifo((dir / "fila.txt").c_str(), 0600), 0);
  std::ofstream(dir / "grande.txt").close();
  fs::resize_file(dir / "grande.txt", 300u << 20);  // sparse: no disk taken
  std::ofstream(dir / "fechado.txt") << "x";
  fs::permissions(dir / "fechado.txt", fs::perms::none);
  const std::string notRegular = " não é um arquivo comum (é uma pasta, um dispositivo ou uma fila) e não foi lido.";
  const struct {
    const char* name;
    std::uintmax_t cap;
    std::string said;
  } cases[] = {
      {"precos.txt", 1024, "lido: 0001 10,00\r\n"},
      {"precos.txt", 12, "lido: 0001 10,00\r\n"},
      {"precos.txt", 11, "O arquivo " + (dir / "precos.txt").string() +
                             " tem 12 bytes, mais que os 11 bytes que esse arquivo pode ter, e não foi lido."},
      {"grande.txt", 8u << 20, "O arquivo " + (dir / "grande.txt").string() +
                                   " tem 300 MB, mais que os 8 MB que esse arquivo pode ter, e não foi lido."},
      {"zero.txt", 8u << 20, "O arquivo " + (dir / "zero.txt").string() + notRegular},
      {"fila.txt", 8u << 20, "O arquivo " + (dir / "fila.txt").string() + notRegular},
      {"", 8u << 20, "O arquivo " + dir.string() + "/" + notRegular},
      {"falta.txt", 8u << 20, "O arquivo " + (dir / "falta.txt").string() + " não foi encontrado."},
      {"fechado.txt", 8u << 20,
       ::geteuid() == 0 ? "lido: x" : "Não foi possível ler o arquivo " + (dir / "fechado.txt").string() + ": sem permissão."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(refusal(dir / c.name, c.cap), c.said);
  }
}

}  // namespace
}  // namespace lumenar
