#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "core/app/language.h"

namespace tr40::cli {

// The window's message boxes, for a tool: messages go to standard error in
// English, and every confirmation is taken as OK (the command is the user's
// decision). The texts shown are kept so a command can fail with the last one.
class CliMessages final : public MessageSink {
 public:
  explicit CliMessages(std::ostream& err) : err_(err) {}
  void Show(std::string_view key) override;
  void ShowText(std::string_view text) override;
  bool Confirm(std::string_view key) override;
  const std::vector<std::string>& Shown() const { return shown_; }

 private:
  std::ostream& err_;
  std::vector<std::string> shown_;
};

}  // namespace tr40::cli
