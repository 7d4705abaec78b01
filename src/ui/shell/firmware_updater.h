#pragma once

#include <QString>
#include <filesystem>

class QWidget;

namespace tr40::ui {

// The vendor's firmware updater: an outside program in the data folder's
// "Update" folder, started with the text "On the upgrade" in that folder.
// It is not part of this program and is normally not installed on Linux;
// then the user is told where firmware updates come from instead.
class FirmwareUpdater {
 public:
  static constexpr const char* kProgramName = "UFX7RQ-V0105-20260207";
  static constexpr const char* kArgument = "On the upgrade";

  // `folder`: where the updater lives; by default "<program data>/Update".
  explicit FirmwareUpdater(std::filesystem::path folder = DefaultFolder());
  static std::filesystem::path DefaultFolder();

  const std::filesystem::path& Folder() const { return folder_; }
  std::filesystem::path Program() const { return folder_ / kProgramName; }

  enum class Outcome { Started, Missing, NotStarted };
  // Starts the updater on its own (the program goes on running; its result
  // is not waited for).
  Outcome Start() const;

  // Asks the user (title "UpdateTiShi", text "UpdateTiShiText", OK and
  // Cancel) and, on OK, starts the updater, or says that it is missing.
  // False when the user declined.
  bool Offer(QWidget* owner) const;

 private:
  std::filesystem::path folder_;
};

}  // namespace tr40::ui
