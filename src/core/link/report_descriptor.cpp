#include "core/link/report_descriptor.h"

namespace tr40 {

// Placeholder until the parser lands.
bool ParseReportDescriptor(std::span<const uint8_t>, ReportDescriptor& out, std::string& error) {
  out = ReportDescriptor{};
  error = "report descriptor parser not built yet";
  return false;
}

}  // namespace tr40
