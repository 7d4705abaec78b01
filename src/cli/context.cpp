/*
 * Implements Context's error line and JSON output, plus a hex formatter. PrintJson writes
 * two-space-indented UTF-8 JSON to out with a trailing newline. HexString writes two lowercase
 * digits per byte, high nibble first, so 0x3C becomes "3c".
 */
#include "cli/context.h"

#include <json/writer.h>

#include <memory>
#include <ostream>

namespace tr40::cli {

int Context::Fail(int status, std::string_view message) const {
  err << "tr40ctl: " << message << '\n';
  return status;
}

void Context::PrintJson(const Json::Value& value) const {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "  ";
  builder["emitUTF8"] = true;
  std::unique_ptr<Json::StreamWriter> writer(builder.newStreamWriter());
  writer->write(value, &out);
  out << '\n';
}

std::string HexString(const uint8_t* data, size_t size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(size * 2);
  for (size_t i = 0; i < size; ++i) {
    text.push_back(kDigits[data[i] >> 4]);
    text.push_back(kDigits[data[i] & 0x0F]);
  }
  return text;
}

}  // namespace tr40::cli
