// Writes that never leave half a file: a new file or a whole replacement, the
// old content kept when the disk fills up, failures named in the user's words,
// and new files that never take a name somebody holds.
#include "platform/base/file_write.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>

#include "platform/base/paths.h"
#include "platform/base/staged_file.h"
#include "tests/support/bounded_call.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/no_space.h"
#include "tests/support/own_device.h"
#include "tests/support/scratch_root.h"
#include "tests/support/unreadable_files.h"

namespace lumenar {
namespace {
namespace fs = std::filesystem;

std::string read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

mode_t modeOf(const fs::path& p) {
  struct stat st {};
  ::stat(p.c_str(), &st);
  return st.st_mode & 07777;
}

class FileWriteTest : public ::testing::Test {
 protected:
  fs::path dir;
  void SetUp() override {
    dir = lumenar::test::scratchRoot() / ("file-write-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::size_t entries() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
  }
};

// A file written piece by piece, larger than the writer's buffer: the old
// content stands until the commit, and a writer dropped before it (the content
// could not be made) leaves the old file and no temporary.
TEST_F(FileWriteTest, AFileWrittenPieceByPieceAppearsWholeAtTheCommitOrNotAtAll) {
  const fs::path file = dir / "grande.txt";
  writeFileAtomically(file, "antigo");
  std::string expected;
  {
    AtomicFileWriter writer(file);
    for (int i = 0; i < 20000; ++i) {
      const std::string line = "|C170|" + std::to_string(i) + "|\r\n";
      writer.append(line);
      expected += line;
    }
    writer.append(std::string(70 * 1024, 'x'));  // a piece larger than the buffer
    expected += std::string(70 * 1024, 'x');
    EXPECT_EQ(read(file), "antigo");
    writer.commit();
  }
  EXPECT_EQ(read(file), expected);
  {
    AtomicFileWriter dropped(file);
    dropped.append(std::string(200 * 1024, 'y'));
  }
  EXPECT_EQ(read(file), expected);
  EXPECT_EQ(entries(), 1u);
}

// A file made piece by piece by a maker (a report's pages): published when
// the maker returns; when the maker fails halfway, after pieces went to the
// disk, its exception comes out and nothing of the new file is left.
TEST_F(FileWriteTest, AFileMadeByAMakerAppearsWhenItEndsAndNotWhenItFails) {
  const fs::path file = dir / "paginas.txt";
  writeFileAtomically(file, "antigo");
  const std::string page(30 * 1024, 'p');
  writeFileAtomically(file, [&](const ByteSink& out) {
    for (int i = 0; i < 10; ++i) out(page);
  });
  EXPECT_EQ(read(file).size(), 10 * page.size());
  EXPECT_THROW(writeFileAtomically(file,
                                   [&](const ByteSink& out) {
                                     for (int i = 0; i < 10; ++i) out(page);
                                     throw std::runtime_error("página ilegível");
                                   }),
               std::runtime_error);
  EXPECT_EQ(read(file).size(), 10 * page.size());
  EXPECT_EQ(entries(), 1u) << "no temporary left";
  // The same checks as a whole write: a folder where the file goes is refused
  // before the maker starts.
  fs::create_directory(dir / "pasta.txt");
  bool made = false;
  EXPECT_THROW(writeFileAtomically(dir / "pasta.txt", [&](const ByteSink&) { made = true; }), FileWriteError);
  EXPECT_FALSE(made);
}

TEST_F(FileWriteTest, ReplacesWholeKeepingPermissionsOrSettingTheOnesAsked) {
  const fs::path file = dir / "relatório.txt";
  writeFileAtomically(file, "primeira");
  EXPECT_EQ(read(file), "primeira");
  fs::permissions(file, fs::perms(0640), fs::perm_options::replace);
  writeFileAtomically(file, "segunda versão");
  EXPECT_EQ(read(file), "segunda versão");
  EXPECT_EQ(modeOf(file), 0640u) << "a replaced file keeps its permissions";

  const mode_t saved = ::umask(0);
  writeFileAtomically(dir / "segredo.conf", "senha = x\n", 0600);
  ::umask(saved);
  EXPECT_EQ(modeOf(dir / "segredo.conf"), 0600u);
  EXPECT_EQ(entries(), 2u) << "no temporary file is left behind";

  fs::create_symlink(file, dir / "atalho.txt");
  writeFileAtomically(dir / "atalho.txt", "pelo atalho");
  EXPECT_TRUE(fs::is_symlink(dir / "atalho.txt")) << "the link stays a link";
  EXPECT_EQ(read(file), "pelo atalho");
}

TEST_F(FileWriteTest, AFullDiskKeepsTheOldFileAndSaysSo) {
  const fs::path file = dir / "precos.csv";
  writeFileAtomically(file, "conteúdo anterior");
  try {
    test::FileSizeLimit full(1000);
    writeFileAtomically(file, std::string(50'000, 'x'));
    FAIL() << "the write must fail";
  } catch (const FileWriteError& e) {
    EXPECT_EQ(std::string(e.what()), "Não foi possível gravar " + file.string() + ": arquivo maior que o permitido");
  }
  EXPECT_EQ(read(file), "conteúdo anterior");
  EXPECT_EQ(entries(), 1u);
  EXPECT_THROW(writeFileAtomically(dir / "falta" / "x.txt", "x"), FileWriteError);
}

// An append the disk cuts short (room for none of the record, for part of
// it, for all but its last byte): refused, and the file ends where the
// record began, not one byte of it kept, so the next record starts a line
// of its own.
TEST_F(FileWriteTest, AnAppendTheDiskCutsShortLeavesNoByteOfItsRecord) {
  const fs::path file = dir / "log.txt";
  const std::string before = "primeira linha\n";
  const std::string record = "|C170|1|registro cortado|\n";
  for (const std::size_t room : {std::size_t{0}, std::size_t{5}, record.size() - 1}) {
    SCOPED_TRACE(room);
    writeFileAtomically(file, before);
    {
      test::FileSizeLimit full(before.size() + room);
      EXPECT_THROW(appendToFile(file, record), FileWriteError);
    }
    EXPECT_EQ(read(file), before);
    appendToFile(file, "seguinte\n");
    EXPECT_EQ(read(file), before + "seguinte\n");
  }
}

// The disk as the kernel reports it full (ENOSPC on every write into a
// file, in a child of the test): each writer refuses in the user's words and
// the old file stays whole, with nothing beside it.
TEST_F(FileWriteTest, ADiskTheSystemSaysIsFullKeepsTheOldFileAndSaysSo) {
  const fs::path file = dir / "precos.csv";
  const std::string full = "Não foi possível gravar " + file.string() + ": disco cheio";
  const std::pair<const char*, std::function<void()>> writers[] = {
      {"whole", [&] { writeFileAtomically(file, std::string(50'000, 'x')); }},
      {"piece by piece", [&] { writeFileAtomically(file, [](const ByteSink& out) { out(std::string(200'000, 'y')); }); }},
      {"append", [&] { appendToFile(file, "mais uma linha"); }},
  };
  for (const auto& [name, write] : writers) {
    SCOPED_TRACE(name);
    writeFileAtomically(file, "conteúdo anterior");
    const test::BoundedCall call = test::callInChild([&]() -> std::string {
      if (!test::diskFullFromNowOn()) return "sem filtro";
      try {
        write();
        return "gravou";
      } catch (const FileWriteError& e) {
        return e.what();
      }
    });
    ASSERT_TRUE(call.ended);
    EXPECT_EQ(call.said, full);
    EXPECT_EQ(read(file), "conteúdo anterior");
    EXPECT_EQ(entries(), 1u);
  }
}

// A save killed halfway (SIGKILL: no code of ours runs) leaves the old file
// and nothing beside it: the new content had no name yet.
TEST_F(FileWriteTest, ASaveKilledHalfwayLeavesNothingBesideTheFile) {
  const fs::path file = dir / "relatorio.txt";
  writeFileAtomically(file, "conteúdo anterior");
  const test::BoundedCall call = test::callInChild([&]() -> std::string {
    writeFileAtomically(file, [](const ByteSink& out) {
      out(std::string(300'000, 'z'));
      ::kill(::getpid(), SIGKILL);
    });
    return "não morreu";
  });
  ASSERT_TRUE(call.ended);
  EXPECT_EQ(call.said, "");
  EXPECT_EQ(read(file), "conteúdo anterior");
  EXPECT_EQ(entries(), 1u);
}

// A pipe nobody reads, a device or a folder where a file goes: refused at
// once, naming it, by every writer (each call in a child of its own, so a
// writer that blocked could not hang the test). The pipe and the device are
// the test's own (own_device.h): a writer that wrongly replaced one would
// replace it alone, never a device of the computer.
TEST_F(FileWriteTest, ATargetThatIsNoRegularFileIsRefusedAtOnceNamingIt) {
  ASSERT_EQ(::mkfifo((dir / "fila.txt").c_str(), 0600), 0);
  fs::create_symlink(dir / "fila.txt", dir / "atalho-fila.txt");
  const test::OwnDevice device(dir / "dispositivo.txt");
  fs::create_directory(dir / "pasta.txt");
  const std::pair<const char*, std::function<void(const fs::path&)>> writers[] = {
      {"writeFileAtomically", [](const fs::path& p) { writeFileAtomically(p, "erros da remessa"); }},
      {"AtomicFileWriter",
       [](const fs::path& p) {
         AtomicFileWriter writer(p);
         writer.append("|C170|");
         writer.commit();
       }},
      {"appendToFile", [](const fs::path& p) { appendToFile(p, "linha\n"); }},
      {"writeListFile",
       [](const fs::path& p) {
         if (const std::string failure = writeListFile(p, "erro"); !failure.empty()) throw std::runtime_error(failure);
       }},
  };
  // The undefined-behaviour sanitizer checks an object's type by writing its
  // address into a pipe of its own, the first time it meets that type: each
  // writer refused once here, on a folder (which never blocks), keeps those
  // checks out of the children's counts.
  const auto answer = [](const std::function<void(const fs::path&)>& write, const fs::path& target) {
    try {
      write(target);
      return std::string("gravado");
    } catch (const std::exception& e) {
      return std::string(e.what());
    }
  };
  fs::create_directory(dir / "aquecimento");
  for (const auto& [writer, write] : writers) EXPECT_NE(answer(write, dir / "aquecimento"), "gravado") << writer;
  fs::remove(dir / "aquecimento");
  for (const char* name : {"fila.txt", "atalho-fila.txt", "dispositivo.txt", "pasta.txt"}) {
    const fs::path target = dir / name;
    for (const auto& [writer, write] : writers) {
      SCOPED_TRACE(std::string(writer) + " " + name);
      const test::BoundedCall call = test::callInChild([&] { return answer(write, target); });
      ASSERT_TRUE(call.ended) << "the writer blocked";
      EXPECT_EQ(call.wroteBytes, 0u) << "refused before a byte was written";
      EXPECT_EQ(call.said, "Não foi possível gravar " + target.string() +
                               ": não é um arquivo comum (é uma pasta, um dispositivo ou uma fila)");
    }
  }
  EXPECT_EQ(entries(), 4u) << "no temporary file left";
}

// A log the program appends to that is also a name of a file elsewhere (a
// hard link made to it) would take the lines there: refused, the other file
// untouched; a file of one name takes them.
TEST_F(FileWriteTest, AnAppendedFileWithAnotherNameElsewhereIsRefused) {
  const fs::path root = dir / "root";
  fs::create_directories(root / "program");
  fs::create_directories(dir / "fora");
  std::ofstream(dir / "fora" / "alheio.log") << "de outro\n";
  ASSERT_EQ(::link((dir / "fora" / "alheio.log").c_str(), (root / "program" / "nfe_exception.log").c_str()), 0);
  setDataRoot(root);
  try {
    appendToFile(root / "program" / "nfe_exception.log", "linha\n");
    FAIL() << "the append must be refused";
  } catch (const FileWriteError& e) {
    EXPECT_EQ(std::string(e.what()), "Não foi possível gravar " + (root / "program" / "nfe_exception.log").string() +
                                         ": o arquivo tem mais de um nome (ligação física)");
  }
  EXPECT_EQ(read(dir / "fora" / "alheio.log"), "de outro\n");
  fs::remove(dir / "fora" / "alheio.log");
  appendToFile(root / "program" / "nfe_exception.log", "linha\n");
  EXPECT_EQ(read(root / "program" / "nfe_exception.log"), "de outro\nlinha\n");
}

TEST_F(FileWriteTest, ALinkUnderTheDataRootLeadingOutIsNeverWrittenThrough) {
  const fs::path root = dir / "root";
  fs::create_directories(root / "c");
  fs::create_directories(dir / "fora");
  std::ofstream(dir / "fora" / "alheio.txt") << "de outro";
  fs::create_symlink(dir / "fora" / "alheio.txt", root / "c" / "erros1.txt");
  fs::create_symlink(dir / "fora", root / "c" / "boleto");
  setDataRoot(root);
  try {
    writeFileAtomically(mapPath("c:\\erros1.txt"), "erros da remessa");
    FAIL() << "the write must be refused";
  } catch (const FileWriteError& e) {
    EXPECT_EQ(std::string(e.what()), "Não foi possível gravar " + mapPath("c:\\erros1.txt").string() +
                                         ": o caminho leva para fora da pasta de dados do sistema");
  }
  auto name = [](int i) { return "R1-0101-0" + std::to_string(i + 1) + ".REM"; };
  EXPECT_THROW(publishNewFile(mapPath("c:\\boleto"), "remessa", name, 3), FileWriteError);
  EXPECT_THROW(StagedFile::stage(mapPath("c:\\boleto"), "remessa", name, 3), FileWriteError);
  EXPECT_THROW(appendToFile(mapPath("c:\\erros1.txt"), "mais uma linha"), FileWriteError);
  fs::create_symlink(dir / "fora" / "novo.log", root / "c" / "novo.log");  // a file not there yet
  EXPECT_THROW(appendToFile(mapPath("c:\\novo.log"), "linha"), FileWriteError);
  EXPECT_THROW(writeFileAtomically(mapPath("c:\\novo.log"), "linha"), FileWriteError);
  EXPECT_EQ(read(dir / "fora" / "alheio.txt"), "de outro");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "fora"), fs::directory_iterator()), 1);
  appendToFile(mapPath("c:\\dentro.log"), "um\n");
  appendToFile(mapPath("c:\\dentro.log"), "dois\n");
  EXPECT_EQ(read(root / "c" / "dentro.log"), "um\ndois\n");
  writeFileAtomically(mapPath("c:\\dentro.txt"), "ok");
  EXPECT_EQ(read(root / "c" / "dentro.txt"), "ok");
}

TEST_F(FileWriteTest, NewFilesTakeTheFirstFreeNameAndNeverReplaceOne) {
  auto name = [](int i) { return "etiq" + std::to_string(i + 1) + ".dat"; };
  std::ofstream(dir / "etiq1.dat") << "de outro";
  EXPECT_EQ(publishNewFile(dir, "um", name, 3), dir / "etiq2.dat");
  EXPECT_EQ(publishNewFile(dir, "dois", name, 3), dir / "etiq3.dat");
  EXPECT_EQ(publishNewFile(dir, "tres", name, 3), std::nullopt);
  EXPECT_EQ(read(dir / "etiq1.dat"), "de outro");
  EXPECT_EQ(read(dir / "etiq2.dat"), "um");
  EXPECT_EQ(read(dir / "etiq3.dat"), "dois");
  EXPECT_EQ(entries(), 3u) << "nothing is left when every name is held";
}

// A copy made new in a folder of the process's own: the bytes of a file of
// more than a megabyte exactly, with the permissions asked whatever the
// umask; a name already there is never written through, and a source that
// is no regular file, or too large, is refused naming it, leaving nothing.
TEST_F(FileWriteTest, ANewCopyHoldsTheSourcesBytesAndNeverTakesANameSomebodyHolds) {
  setDataRoot(dir);
  std::string bytes;
  for (int i = 0; bytes.size() < (1u << 20) + 777; ++i) bytes += std::to_string(i * 7919) + '\0';
  const fs::path source = dir / "modulo.so";
  writeFileAtomically(source, bytes);
  const mode_t old = ::umask(077);
  copyIntoNewFile(source, dir / "copia.so", 64u << 20, 0644);
  ::umask(old);
  EXPECT_EQ(read(dir / "copia.so"), bytes);
  EXPECT_EQ(modeOf(dir / "copia.so"), 0644u);

  writeFileAtomically(dir / "ocupado.so", "de outro");
  EXPECT_THROW(copyIntoNewFile(source, dir / "ocupado.so", 64u << 20, 0644), FileWriteError);
  EXPECT_EQ(read(dir / "ocupado.so"), "de outro");
  fs::create_symlink(dir / "alvo.so", dir / "link.so");
  EXPECT_THROW(copyIntoNewFile(source, dir / "link.so", 64u << 20, 0644), FileWriteError);
  EXPECT_FALSE(fs::exists(dir / "alvo.so")) << "never written through a link";

  try {
    copyIntoNewFile(source, dir / "pequeno.so", 1000, 0644);
    ADD_FAILURE() << "a source larger than its cap was copied";
  } catch (const FileReadError& e) {
    EXPECT_NE(std::string(e.what()).find(source.string()), std::string::npos) << e.what();
  }
  for (const test::Unreadable kind : {test::Unreadable::Pipe, test::Unreadable::Device}) {
    const fs::path odd = dir / (std::string("origem-") + test::nameOf(kind));
    test::plantUnreadable(kind, odd);
    EXPECT_THROW(copyIntoNewFile(odd, dir / "nada.so", 64u << 20, 0644), FileReadError) << test::nameOf(kind);
  }
  EXPECT_FALSE(fs::exists(dir / "pequeno.so"));
  EXPECT_FALSE(fs::exists(dir / "nada.so"));

  // A folder under the data root whose real location leaves it.
  fs::create_directories(dir / "raiz");
  fs::create_directories(dir / "fora");
  fs::create_directory_symlink(dir / "fora", dir / "raiz" / "saida");
  setDataRoot(dir / "raiz");
  EXPECT_THROW(copyIntoNewFile(source, dir / "raiz" / "saida" / "copia.so", 64u << 20, 0644), FileWriteError);
  EXPECT_TRUE(fs::is_empty(dir / "fora"));
  setDataRoot({});
}

}  // namespace
}  // namespace lumenar
