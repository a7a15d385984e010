#pragma once
// Plain routines the CF-e SAT engine shares: XML text escaping, reading keys
// and tag values out of CF-e documents, the state codes, the layout versions,
// the fields of the SAT device's pipe-separated answers, program-relative
// folders and exchange-log names.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lumenar::fiscal {
class TqelVelqUtils;
}

namespace lumenar::sat {

// The text without blanks and control characters at either end.
std::string_view AparadoCFe(std::string_view texto);

// --- XML text ---
// The five special characters as entities, each escaped once: a text that
// already holds one of the five entities keeps it ("&amp;" stays "&amp;"); any
// other entity gets its ampersand escaped.
std::string EscaparXmlCFe(std::string_view texto);
// EscaparXmlCFe, and control characters other than tab, LF and CR dropped: the
// form every value takes in the CF-e XML.
std::string TextoXmlCFe(std::string_view texto);

// The text between the first "<tag>" and the first "</tag>" (case-sensitive; an
// opening tag with attributes is not found); empty when either is missing.
std::string GetValorTagCFe(std::string_view tag, std::string_view texto);
// GetValorTagCFe of inner inside the value of outer.
std::string GetValorTagFilhaCFe(std::string_view externa, std::string_view interna, std::string_view texto);
// The second form when enclosing is not empty, else the first.
std::string LerTagCFe(std::string_view tag, std::string_view texto, std::string_view envolvente);

// The Id of infCFe: whole, "CFe" + the 44-digit key; otherwise the key alone.
// Empty when there is none (or the text is no XML).
std::string GetIdCFe(std::string_view xml, bool inteiro);
// The same with the chCanc attribute of a cancellation.
std::string GetChCancCFe(std::string_view xml, bool inteiro);
// The infCFe elements of a text; 0 when it is no XML.
int ContarInfCFe(std::string_view xml);
// The XML of the index-th (from 0) element named nome; empty when there is none.
std::string GetNoXPathPorIndice(int indice, std::string_view xml, std::string_view nome);
// Occurrences of "<CFe" ("<CFeCanc" counts too).
int ContarCFe(std::string_view texto);
// The index-th (from 0) CF-e of a text, from its "<CFe" to the end of the first
// "</CFe>" after it; empty when there is none.
std::string GetXmlCFePorIndice(int indice, std::string_view texto);

// --- Codes and versions ---
// The 27 state abbreviations in the order of the code table.
const std::vector<std::string>& CarregarSiglasUF();
// The IBGE code of a state abbreviation, any case ("sp" gives 35). Unknown:
// EqelCFeSatGetCodigoUFException.
std::uint8_t GetCodigoUFCFe(std::string_view sigla);

enum class TVersaoEsquema { ve0006, ve0007, ve0008 };
std::string VersaoEsquemaCFeToStr(TVersaoEsquema versao);
// Exactly "ve0006", "ve0007" or "ve0008"; anything else:
// EqelCFeSatStrToVersaoEsquemaException.
TVersaoEsquema StrToVersaoEsquemaCFe(std::string_view texto);

// Field n (from 1) of a "|"-separated answer of the SAT device; empty past the
// last field.
std::string GetCampoRespostaSAT(std::string_view resposta, int campo);
// The text up to its terminating zero; null gives empty text.
std::string PCharToStr(const char* texto, bool = false);

// Splits a text at a separator ("field1|field2|").
class TqelStringParse {
 public:
  TqelStringParse() = default;
  virtual ~TqelStringParse() = default;

  virtual std::string GetSeparador() const { return separador_; }
  virtual void SetSeparador(std::string_view separador) { separador_ = separador; }
  virtual std::string GetTexto() const { return texto_; }
  // Stores the text, with the separator appended when its last character
  // differs from the separator.
  virtual void SetTexto(std::string_view texto);
  // Positions at which the text continues with the separator.
  virtual int ContarSeparadores() const;
  // Field n (from 1) of texto split at separador; empty for n below 1 or past the end.
  virtual std::string GetCampoTexto(std::string_view separador, std::string_view texto, int n) const;
  virtual std::string GetCampo(int n) const { return GetCampoTexto(separador_, texto_, n); }

 private:
  std::string separador_ = ";";
  std::string texto_;
};

// --- Files and folders ---
// True when the path (a Windows drive path maps under the data root) is an
// existing folder.
bool DiretorioExiste(std::string_view caminho);
// The path with a final separator.
void IncluirBarraFinalCFe(std::string& caminho);
// The program folder with a final "/"; EqelCFeSatDirNotFoundException
// "Não foi possível encontrar o Diretório Atual: " + folder when it is missing.
std::string GetDiretorioAtualCFe();
// A setting's path made usable: empty gives the program folder; a Windows drive
// path maps under the data root; a relative one is taken from the program
// folder; existing folders end in "/".
std::string ExpandirCaminhoCFe(std::string_view caminho);
// The path as the program's one lookup finds it (programFile: the program
// folder's copy, else the installed one) when it exists, else the path; a
// final "/" when the result is an existing folder.
std::string ResolverCaminhoCFe(std::string_view caminho);

// An exchange-log file name: "YYYY-MM-DD-HH-NN-SS-Z" (milliseconds without
// leading zeros), "-" + call number when there is one, "-" + suffix, "." +
// extension. Waits one millisecond first, so two names in a row differ.
std::string GerarNomeArquivoLog(std::string_view sufixo, std::string_view numeroChamada, std::string_view extensao);

// The utilities object the whole engine shares, made on first use.
fiscal::TqelVelqUtils& GetVelqUtils();

}  // namespace lumenar::sat
