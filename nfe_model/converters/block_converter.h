#pragma once
// The block layout: a text of C| (header), D| (one per item) and R| (footer)
// blocks whose data lines are mapped onto NF-e 1.10 tags by three dictionaries,
// "dicCabecalho.txt", "dicDetalhe.txt" and "dicRodape.txt" (in "Conversor\"
// below the templates folder). Each dictionary's first line stands for the
// block line; from its second line on, line k maps the k-th data line of the
// block: one entry per value, each followed by "|".
//
// Entries: a tag (the value as that element; nothing when empty; a value equal
// to the tag or starting with "/" is itself a group's opening or closing);
// "name attr*" (a start tag with the value as that attribute; "infNFe Id*"
// carries the access key and the version instead); "cDV" (the key's check
// digit, the value ignored); "??" or "/??" (the value is a group's opening or
// closing). Values "%CNPJ", "%UF" and "%nNF" are the issuer's CNPJ, the UF code
// and the number captured earlier; the issuer's CNPJ and cUF are captured until
// the "dest" tag. The detail dictionary holds nine ICMS lines in a row (ICMS00,
// 10, 20, 30, 40, 51, 60, 70, 90): an item line starting with one of these codes
// is read with its line, and the next data line with the first line that starts
// with "PIS".
//
// Block order: the text starts with C|; C| is followed by D|; D| by D| or R|;
// after R| any block (a new C| starts the next NF-e; an empty line after R| ends
// the NF-e). Each NF-e gets the key built from its own captured values. Every
// refusal is EqelNFeCheckTXT and ends with " (linha <n>)"; the result must be
// well-formed XML, else nothing is returned.
#include <string>
#include <string_view>
#include <vector>

namespace lumenar::nfe {

class TqelNFeConvDic {
 public:
  // The templates folder (a final "\" added) where "Conversor\" holds the block
  // dictionaries; a relative one finds the dictionaries the program ships.
  void SetDiretorioTemplates(std::string_view pasta);
  // The block text, or the file it names inside the data root (see source_text.h).
  void SetArquivo(std::string_view textoOuArquivo) { arquivo_ = textoOuArquivo; }

  // The infNFe elements of the text, in file order, with the key and the
  // version text in each start tag.
  std::string ConverterArquivo(std::string_view versao);

 private:
  std::string diretorioTemplates_;
  std::string arquivo_;
};

}  // namespace lumenar::nfe
