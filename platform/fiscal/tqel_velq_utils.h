#pragma once
// TqelVelqUtils: the utilities of the fiscal communication layer that the NF-e
// and CF-e subsystems call: XPath queries, schemas, message logs, files, text
// and XML cleaning, encodings. Texts in and out are UTF-8; failures throw (see
// fiscal_error.h).
//
// XPath rule (XPathValue, XPathList): the index argument chooses what a matched
// element gives: 0 (kNodeXml) its XML, -1 (kNodeText) its text; an attribute
// always gives its value. XPathList always gives node XML. The declarations
// argument holds one or more 'xmlns:prefix="uri"' binding the prefixes the path
// uses (NF-e: xmlns:zdq="http://www.portalfiscal.inf.br/nfe"); a default
// declaration (xmlns="uri") is accepted and binds nothing. A node's XML carries
// only the namespace declarations its subtree uses.
//
// Paths: a Windows drive path ("C:\Nfe\x.xml") maps to its folder under the
// data root; backslashes are folder separators; folder results end in "/".
#include <cstddef>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/datetime.h"

namespace lumenar::xml {
class XmlDocument;
}

namespace lumenar::fiscal {

inline constexpr int kNodeXml = 0;
inline constexpr int kNodeText = -1;

class TqelVelqUtils {
 public:
  TqelVelqUtils();
  ~TqelVelqUtils();
  TqelVelqUtils(const TqelVelqUtils&) = delete;
  TqelVelqUtils& operator=(const TqelVelqUtils&) = delete;

  // --- XML queries ---
  // True when a node matched; result is the first match (see the rule above).
  bool XPathValue(std::string_view xml, std::string_view path, int index, std::string_view declarations,
                  std::string& result);
  // True when nodes matched; result holds each node's XML in document order.
  bool XPathList(std::string_view xml, std::string_view path, int index, std::string_view declarations,
                 std::vector<std::string>& result);
  // Text of the index-th (0-based) element named tag (local name) inside the
  // first element named enclosing (empty: the whole document); empty when absent.
  std::string TagValue(std::string_view tag, std::string_view xml, std::string_view enclosing = {}, int index = 0);
  std::string RootNamespace(std::string_view xml);
  // Namespace of the SOAP Envelope element of a reply; empty when there is none.
  std::string EnvelopeNamespace(std::string_view xml);
  bool IsValidXml(std::string_view text);
  // The item number (nItem) of a det element.
  std::string DetItemNumber(std::string_view detXml);
  // Parses xml once for the queries that follow on the same text, until
  // CloseXmlText of it.
  void OpenXmlText(std::string_view xml);
  void CloseXmlText(std::string_view xml);

  // --- Schemas ---
  // Throw FiscalError when the document is invalid; ValidationErrors then holds
  // one message per line. namespaceUri, when given, must be the root's namespace.
  void ValidateSchemaFile(std::string_view xml, std::string_view namespaceUri, std::string_view xsdFile);
  // The schema is the file that xsi:schemaLocation names, taken only by its file
  // name from schemasFolder.
  void ValidateSchema(std::string_view xml, std::string_view schemasFolder);
  const std::string& ValidationErrors() const { return validationErrors_; }

  // --- Message logs ---
  // A fresh file name for a log of suffix and id: the id's letters, digits, "-"
  // and "_" only, then the suffix, a time stamp, the process id and a counter,
  // so names never repeat nor leave the log folder.
  std::string LogId(std::string_view suffix, std::string_view id);
  // Writes content to folder + logName (LogId when empty) when SaveLogsToDisk is
  // on, then fires OnLog(suffix, id, file); OnLogContent fires always. Returns the
  // log name.
  std::string WriteLog(std::string_view content, std::string_view suffix, std::string_view id, std::string_view logName,
                       std::string_view folder);
  bool SaveLogsToDisk = true;
  std::function<void(const std::string& suffix, const std::string& id, const std::string& file)> OnLog;
  std::function<void(const std::string& suffix, const std::string& id, const std::string& content,
                     const std::string& logName)>
      OnLogContent;

  // --- Files (bytes kept as they are, except LoadTextFile) ---
  std::string ReadFile(std::string_view path);
  // Replaces the file whole (a new file appears complete or not at all).
  void SaveFile(std::string_view text, std::string_view path);
  // Adds line and a line end at the end of the file in one write.
  void AppendToFile(std::string_view line, std::string_view path);
  // The text of a file in UTF-8: a BOM is dropped and Windows-1252 text is
  // re-encoded (its XML encoding declaration rewritten).
  std::string LoadTextFile(std::string_view path);
  void SaveTextFile(std::string_view text, std::string_view path);
  // A folder comes back ending in "/"; a path that names an existing file comes
  // back naming the same file.
  std::string IncludePathDelimiter(std::string_view path);
  // The program's private temporary folder, <program folder>/Temp/ (created,
  // owner-only): never one in the computer's shared temporary folder.
  std::string TempFolder(int kind = 1);
  // The folder made absolute (a relative one is taken from the data root),
  // created when missing, ending in "/".
  std::string ResolveFolder(std::string_view folder);

  // --- Text ---
  // Every accented letter (and º ª) replaced by its plain letter.
  std::string StripAccents(std::string_view text);
  // Only the characters listed in chars replaced by their plain letters.
  std::string ReplaceAccentChars(std::string_view text, std::string_view chars);
  // Removes line breaks and tabs, and blanks between tags; nothing else.
  std::string CleanText(std::string_view xml);
  // Drops a BOM and what precedes the first "<"; text that is not valid UTF-8 is
  // read as Windows-1252 and re-encoded (its encoding declaration rewritten).
  std::string NormalizeXml(std::string_view text);
  std::string DecodeXmlEntities(std::string_view text);
  std::string PadLeftWithZeros(std::string_view digits, int width);
  std::vector<std::string> SplitText(std::string_view text, std::string_view separator);
  // Value of the line "key=value" of params whose key matches without regard to case.
  std::string ParamValue(std::string_view params, std::string_view key);
  bool IsUtf8(std::string_view text);
  // "2024-03-05T14:30:00-03:00" -> 05/03/2024 14:30:00: the wall time, the offset
  // dropped. Throws FiscalError for text that is no such date.
  Timestamp XmlToDateTime(std::string_view text);
  bool IsValidCpf(std::string_view number);
  bool IsValidCnpj(std::string_view number);

  // --- Encodings ---
  std::string EncodeBase64(std::string_view text);
  std::string EncodeBase64Data(std::string_view data);
  // Throws FiscalError for text that is not Base64 (line breaks are ignored).
  std::string DecodeBase64(std::string_view text);
  // Also takes the URL-safe alphabet and missing padding, as the SEFAZ emulator writes.
  std::string DecodeBase64ForEmulator(std::string_view text);
  // GZip of the text, binary.
  std::string CompressText(std::string_view text);
  // Base64 of the SHA-1 digest of text (hashCSRT of CSRT + access key).
  std::string CsrtHash(std::string_view text);

  // --- The PIN and other secrets kept in settings files ---
  // Sealed with AES-256-GCM under this workstation's key (see sealed_secret.h).
  std::string EncodePinCode(std::string_view pin);
  // Throws FiscalError when the text was altered or sealed on another
  // workstation; an unsealed PIN (stored by an older version) reads as it is.
  std::string DecodePinCode(std::string_view sealed);

 private:
  const xml::XmlDocument& document(std::string_view xml);

  struct OpenText;
  std::list<OpenText> open_;
  std::unique_ptr<xml::XmlDocument> scratch_;
  std::string validationErrors_;
};

}  // namespace lumenar::fiscal
