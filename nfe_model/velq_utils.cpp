#include "nfe_model/velq_utils.h"

#include "platform/fiscal/tqel_velq_utils.h"

namespace lumenar::nfe::utils {

// The model keeps one utility object per thread for its lifetime, as the rules
// and data sets do; the XPath queries keep their parsed text in it between calls.
static fiscal::TqelVelqUtils& velq() {
  thread_local fiscal::TqelVelqUtils utils;
  return utils;
}

void AppendToFile(std::string_view line, const std::filesystem::path& file) {
  velq().AppendToFile(line, file.string());
}

std::string PadLeftWithZeros(std::string_view digits, std::size_t width) {
  return velq().PadLeftWithZeros(digits, static_cast<int>(width));
}

bool XPathValue(std::string_view xml, std::string_view path, int index, std::string_view declarations,
                std::string& result) {
  return velq().XPathValue(xml, path, index, declarations, result);
}

std::vector<std::string> XPathList(std::string_view xml, std::string_view path, std::string_view declarations) {
  std::vector<std::string> nodes;
  velq().XPathList(xml, path, 0, declarations, nodes);
  return nodes;
}

bool IsValidXml(std::string_view text) { return velq().IsValidXml(text); }

std::string NormalizeXml(std::string_view text) { return velq().NormalizeXml(text); }

std::string ReadFile(std::string_view path) { return velq().ReadFile(path); }

void SaveFile(std::string_view text, std::string_view path) { velq().SaveFile(text, path); }

std::string LoadTextFile(std::string_view path) { return velq().LoadTextFile(path); }

std::string StripAccents(std::string_view text) { return velq().StripAccents(text); }

std::vector<std::string> SplitText(std::string_view text, std::string_view separator) {
  return velq().SplitText(text, separator);
}

}  // namespace lumenar::nfe::utils
