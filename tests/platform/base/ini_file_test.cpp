/*
 * Checks how an ini text is looked up, edited and saved. The first two tests work in memory,
 * through SetText and Text, so the exact bytes can be compared; the last goes through a real file,
 * loading it, changing a key, calling UpdateFile and loading it again.
 */
#include "platform/base/ini_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "platform/base/file_write.h"
#include "tests/support/scratch_root.h"

namespace lumenar {
namespace {

namespace fs = std::filesystem;

// The process id in the folder name keeps test processes running at once apart; the folder stays
// after the tests.
fs::path scratch(const std::string& name) {
  const fs::path folder = lumenar::test::scratchRoot() / ("lumenar-ini-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  return folder / name;
}

TEST(IniFile, ReadsTheWindowsWay) {
  IniFile ini;
  ini.SetText("; comment\r\n[NFE]\r\n  UF = sp \r\nAmbiente=2\r\nLigado=1\r\nDesligado=0\r\nTexto=abc\r\n\r\n[mail]\nPorta=587\n");
  EXPECT_EQ(ini.ReadString("nfe", "uf"), "sp");
  EXPECT_EQ(ini.ReadString("NFE", "Falta", "padrão"), "padrão");
  EXPECT_EQ(ini.ReadInteger("NFE", "Ambiente", 9), 2);
  EXPECT_EQ(ini.ReadInteger("NFE", "Texto", 9), 9);
  EXPECT_TRUE(ini.ReadBool("NFE", "Ligado", false));
  EXPECT_FALSE(ini.ReadBool("NFE", "Desligado", true));
  EXPECT_TRUE(ini.ReadBool("NFE", "Texto", true));  // no integer: the fallback
  EXPECT_EQ(ini.ReadInteger("MAIL", "Porta", 0), 587);
  EXPECT_TRUE(ini.SectionExists("Mail"));
  EXPECT_FALSE(ini.ValueExists("MAIL", "Senha"));
  // Keys come in file order, spelled as in the text but without the spaces around them.
  EXPECT_EQ(ini.Keys("nfe"), (std::vector<std::string>{"UF", "Ambiente", "Ligado", "Desligado", "Texto"}));
}

TEST(IniFile, WritingKeepsWhatItDoesNotKnowInPlace) {
  IniFile ini;
  ini.SetText("; loja\r\n[NFE]\r\nUF=SP\r\nOutra=1\r\n\r\n[EXTRA]\r\nchave=valor\r\n");
  ini.WriteString("nfe", "uf", "MG");
  ini.WriteString("NFE", "CNPJ", "12345678000195");
  ini.WriteBool("DANFE", "ImprimirVolume", true);
  // A line break inside a value would split the entry, so CR and LF each become a space: "a\r\nb"
  // is kept as "a  b".
  ini.WriteString("NFE", "Linhas", "a\r\nb");
  // UF keeps its spelling though written as "uf"; new keys go before the blank line that ends
  // their section, and a new section goes last.
  EXPECT_EQ(ini.Text(),
            "; loja\r\n[NFE]\r\nUF=MG\r\nOutra=1\r\nCNPJ=12345678000195\r\nLinhas=a  b\r\n\r\n[EXTRA]\r\nchave=valor\r\n"
            "[DANFE]\r\nImprimirVolume=1\r\n");
  ini.DeleteKey("NFE", "outra");
  ini.EraseSection("extra");
  EXPECT_FALSE(ini.ValueExists("NFE", "Outra"));
  EXPECT_FALSE(ini.SectionExists("EXTRA"));
}

TEST(IniFile, ReadsWindows1252AndWritesUtf8OwnerOnly) {
  const fs::path file = scratch("config.ini");
  // The c is written \x63 because a hex escape takes every hex digit after it: \xE9c would be one
  // escape.
  std::ofstream(file, std::ios::binary) << "[NFE]\r\nFrase=Conting\xEAncia t\xE9\x63nica\r\n";
  IniFile ini(file);
  EXPECT_EQ(ini.ReadString("NFE", "Frase"), "Contingência técnica");
  ini.WriteString("NFE", "UF", "SP");
  ::chmod(file.c_str(), 0644);
  ini.UpdateFile();
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  // The file was 0644 just before the save, so 0600 can only come from UpdateFile.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(IniFile(file).ReadString("NFE", "Frase"), "Contingência técnica");
  IniFile memoria;
  memoria.WriteString("A", "b", "c");
  memoria.UpdateFile();  // nothing behind it: nothing written
  EXPECT_EQ(memoria.Text(), "[A]\r\nb=c\r\n");
}

}  // namespace
}  // namespace lumenar
