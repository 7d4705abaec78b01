/*
 * Sends message-box texts to standard error with the tool's prefix, records each one, and approves
 * every confirmation.
 */
#include "cli/cli_messages.h"

#include <ostream>

namespace tr40::cli {

void CliMessages::Show(std::string_view key) { ShowText(LanguageTable::English().Text(key)); }

void CliMessages::ShowText(std::string_view text) {
  shown_.emplace_back(text);
  err_ << "tr40ctl: " << text << '\n';
}

bool CliMessages::Confirm(std::string_view) { return true; }

}  // namespace tr40::cli
