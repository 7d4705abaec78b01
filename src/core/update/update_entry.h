#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "core/app/software_identity.h"

namespace tr40 {

// Row states of the update list. Rows are made in kRowCurrent; nothing in
// this program downloads or installs, so the other states come only from the
// updater's reports (and the choice of rows to update).
inline constexpr int kRowChecking = 0;
inline constexpr int kRowNeedsUpdate = 1;
inline constexpr int kRowNeedsUpdateToo = 2;
inline constexpr int kRowDownloadWaiting = 3;
inline constexpr int kRowDownloading = 4;
inline constexpr int kRowDownloaded = 5;
inline constexpr int kRowUpdating = 6;
inline constexpr int kRowCurrent = 7;
inline constexpr int kRowFailed = 8;

// What a row shows in one state. Colours are ARGB.
struct UpdateRowLook {
  const char* statusKey;  // language key of the status text
  bool busy;              // the busy indicator and the progress
  bool done;              // the done mark
  bool checkEnabled;      // the check box can be used
  uint32_t textColour;    // text, and selected text
  uint32_t disabledColour;
};
// Null outside the states 0..8.
const UpdateRowLook* LookOfRowState(int state);
// The settings window may close while every row is in one of these states
// (1, 2, 7, 8): nothing is under way.
bool RowStateAllowsClose(int state);
// Whether a row of this state takes part in starting the chosen rows.
bool RowStateIsChoosable(int state);

// The overall status line of the update page.
inline constexpr int kPageReading = 0;
inline constexpr int kPageUpdatesFound = 1;
inline constexpr int kPageNoUpdateInfo = 2;
inline constexpr int kPageUpdating = 3;
inline constexpr int kPageAllCurrent = 4;  // its text is followed by the last update's date
struct UpdatePageLook {
  bool ring;   // the busy ring
  bool image;  // the status image
  const char* textKey;
};
// Null outside 0..4.
const UpdatePageLook* LookOfPageStatus(int status);

// The record behind a row of the update list.
struct UpdateEntry {
  int32_t RowState = kRowCurrent;
  std::string RowName;
  std::string CurrentRev;
  std::string NewRev;
  std::string RowUserData;
  std::string DownloadPath;  // recorded, not used
};

// "<temporary folder>/UpdateData": the place the rows name for an updater's
// downloads. Nothing of this program writes there, so it is never made (a
// fixed name in the shared temporary folder is another user's to plant).
std::filesystem::path DownloadFolder();

// "V%04x": a firmware version in lower-case hexadecimal, at least four digits.
std::string FirmwareRevisionText(uint32_t version);
// The entry of a handed-over identity row: named "AP" for the program's row
// (project "ALL"), else by its model; the current version is the firmware
// revision of a device and the table's version text of the program.
// DownloadPath is `downloadFolder` / the row's name.
UpdateEntry MakeUpdateEntry(const SoftwareIdentityRow& row, const std::filesystem::path& downloadFolder);

}  // namespace tr40
