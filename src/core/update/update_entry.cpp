/*
 * Maps the numeric row and page states of the update list to fixed display looks, decides which
 * row states let the window close or take part in a choice, and builds list entries from identity
 * rows. The look tables are indexed directly by state number, so their order must follow the kRow
 * and kPage constants. The lookups return pointers into static tables, which stay valid for the
 * program's life.
 */
#include "core/update/update_entry.h"

#include <array>
#include <cstdio>

namespace tr40 {
namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kGrey = 0xFF666666;
constexpr uint32_t kBlue = 0xFF0099FF;
constexpr uint32_t kDarkBlue = 0xFF0078C8;

// Entry i is the look of row state i. Both need-update states look alike, and only states 1, 2 and
// 8 enable the check box.
constexpr std::array<UpdateRowLook, 9> kRowLooks = {{
    {"LessUpdateText", false, false, false, kWhite, kGrey},
    {"NeedUpdateText", false, false, true, kBlue, kDarkBlue},
    {"NeedUpdateText", false, false, true, kBlue, kDarkBlue},
    {"DownloadWaitText", false, false, false, kBlue, kDarkBlue},
    {"DownloadIngText", true, false, false, kBlue, kDarkBlue},
    {"DownloadOkText", false, true, false, kBlue, kDarkBlue},
    {"UpdateIngText", true, false, false, kBlue, kDarkBlue},
    {"UpdateOkText", false, false, false, kWhite, kGrey},
    {"UpdateFailText", false, false, true, kBlue, kDarkBlue},
}};

// Entry i is page status i. Only reading (0) shows the busy ring; every other status shows the
// image instead.
constexpr std::array<UpdatePageLook, 5> kPageLooks = {{
    {true, false, "GetUpdateInfoText"},
    {false, true, "HaveUpdateInfoText"},
    {false, true, "NoUpdateInfoText"},
    {false, true, "ISUpdateINGText"},
    {false, true, "UpdateIsLastText"},
}};

}  // namespace

const UpdateRowLook* LookOfRowState(int state) {
  // The sign test runs before the cast, so -1 yields null instead of turning into a huge size_t
  // index.
  if (state < 0 || static_cast<size_t>(state) >= kRowLooks.size()) return nullptr;
  return &kRowLooks[static_cast<size_t>(state)];
}

bool RowStateAllowsClose(int state) {
  return state == kRowNeedsUpdate || state == kRowNeedsUpdateToo || state == kRowCurrent || state == kRowFailed;
}

bool RowStateIsChoosable(int state) { return state == kRowNeedsUpdate || state == kRowNeedsUpdateToo; }

const UpdatePageLook* LookOfPageStatus(int status) {
  if (status < 0 || static_cast<size_t>(status) >= kPageLooks.size()) return nullptr;
  return &kPageLooks[static_cast<size_t>(status)];
}

std::filesystem::path DownloadFolder() {
  std::error_code error;
  // The error_code overload does not throw. When no temporary folder can be found, the result
  // becomes /tmp/UpdateData.
  std::filesystem::path folder = std::filesystem::temp_directory_path(error);
  if (error) folder = "/tmp";
  return folder / "UpdateData";
}

std::string FirmwareRevisionText(uint32_t version) {
  char text[16];
  // %04x pads to four digits but never cuts: 0x105 gives V0105 and 0x12345 gives V12345. Sixteen
  // bytes hold the V, all eight hex digits of a uint32_t and the terminator.
  std::snprintf(text, sizeof text, "V%04x", version);
  return text;
}

UpdateEntry MakeUpdateEntry(const SoftwareIdentityRow& row, const std::filesystem::path& downloadFolder) {
  UpdateEntry entry;
  entry.RowName = row.Project == "ALL" ? "AP" : row.Model;
  entry.CurrentRev = row.Kind != 0 ? FirmwareRevisionText(row.FirmwareVersion) : row.Version;
  entry.RowState = kRowCurrent;
  entry.DownloadPath = (downloadFolder / entry.RowName).string();
  return entry;
}

}  // namespace tr40
