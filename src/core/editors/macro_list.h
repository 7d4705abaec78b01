#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/app/language.h"
#include "core/editors/macro_file.h"
#include "core/profiles/json_file.h"
#include "core/profiles/profile_types.h"

namespace tr40 {

// Language keys of the macro list's messages.
namespace macro_message {
inline constexpr std::string_view kAddConfirm = "message_text_29";
inline constexpr std::string_view kListFull = "message_text_33";
inline constexpr std::string_view kNameEmpty = "message_text_5_1";
inline constexpr std::string_view kNameStartsWithSpace = "message_text_25";
inline constexpr std::string_view kNameTaken = "message_text_5";
inline constexpr std::string_view kDeleteConfirm = "message_text_4";
inline constexpr std::string_view kDeleteInUse = "message_text_2";
inline constexpr std::string_view kImportNameTooLong = "message_text_37";
inline constexpr std::string_view kImportTrimmed = "message_text_39";
inline constexpr std::string_view kSaveTrimmed = "message_text_26_1";
// Record was pressed with no macro chosen to record into.
inline constexpr std::string_view kChooseFirst = "message_macro_choose_first";
}  // namespace macro_message

// An imported macro file larger than this is refused: sixty steps take a few
// kilobytes.
inline constexpr std::uintmax_t kMaxImportBytes = 1024 * 1024;

// ---- the rules, on their own

// Macro names compare ignoring letter case, as profile names do.
bool SameMacroName(std::string_view a, std::string_view b);

// "macro_%d" with the first k = 1, 2, … that names no macro of the list.
std::string NewMacroName(const std::vector<std::string>& names);

// An imported macro's name: the file's title while it names no macro, else
// "_%d" appended to the candidate with k = 1, 2, … in turn, so "a" becomes
// "a_1" and, when "a_1" is taken too, "a_1_2".
std::string ImportedMacroName(std::string_view title, const std::vector<std::string>& names);

// The language key that refuses `name` as the new name of a macro, or empty
// when it is acceptable. The macro's own current name counts as taken.
std::string_view RenameRefusal(std::string_view name, const std::vector<std::string>& names);

// Whether a file may be imported by its name: the name with its extension
// shorter than 15 characters and without it shorter than 11 (characters as
// the window counts them, UTF-16 units).
bool ImportFileNameFits(const std::filesystem::path& file);

// Whether a key of the list is bound to macro `position` (kinds 0x70, 0x71).
bool UsesMacro(const std::vector<KeyAssignment>& keys, int position);

// ---- the list of a device

// The outcome of a list operation.
enum class MacroStatus {
  kDone,
  kCancelled,    // a confirmation was not answered with OK; nothing changed
  kNoMacro,      // no macro at that position
  kListFull,     // 50 macros already
  kBadName,      // refused name (`message` says why; for an import whose
                 // file name is not UTF-8 or holds control characters it is empty)
  kUnreadable,   // import: missing, not a regular file, or over kMaxImportBytes
  kNotAMacro,    // import: not JSON, or no "Events" array
  kNoFile,       // export: the macro has never been saved
  kWriteFailed,  // a file could not be written; nothing changed
};

struct MacroResult {
  MacroStatus status = MacroStatus::kDone;
  std::string_view message;  // language key of a refusal, when it has one
  int position = -1;         // the macro added, imported, renamed or saved
  std::string name;
};

// The profiles of a device, for renumbering their keys.
struct DeviceProfiles {
  std::vector<std::filesystem::path> files;  // every profile file of the device's list
  std::filesystem::path defaultProfile;      // gives a file without a section its section
  int deviceIndex = 0;
};

// The macros of one device: "macro.config" and the ".mac" files in the
// device's data folder. Operations work on the list as last loaded and write
// through to the files; refusals change nothing. Confirmations and notices
// go to the caller's MessageSink; refusals are returned for the caller to
// show.
class MacroList {
 public:
  // `files` reads and writes the documents (tests hand in one whose writes fail).
  explicit MacroList(std::filesystem::path folder, const JsonFile& files = DefaultFiles());
  MacroList(std::filesystem::path folder, const JsonFile&& files) = delete;  // it must outlive the list

  // Reads "macro.config"; a missing or damaged file is an empty list.
  void Load();
  const std::vector<MacroIndexEntry>& Entries() const { return index_.entries; }
  std::vector<std::string> Names() const;
  int Count() const { return static_cast<int>(index_.entries.size()); }
  const std::filesystem::path& Folder() const { return folder_; }
  std::filesystem::path IndexPath() const { return folder_ / MacroIndexFile::kFileName; }
  // The ".mac" file of macro `position`; none for a bad position or an id
  // that cannot name a file.
  std::optional<std::filesystem::path> FilePath(int position) const;
  // The stored macro (empty when never saved); none for a bad position.
  std::optional<MacroFile> Read(int position) const;

  // Asks kAddConfirm, then adds a macro named by NewMacroName. No ".mac"
  // file exists until it is saved.
  MacroResult Add(MessageSink& messages);

  MacroResult Rename(int position, std::string_view name);

  // Asks kDeleteConfirm, and kDeleteInUse when `activeKeys` (the current
  // profile's keys) use the macro. Then the keys of every profile of
  // `profiles` are renumbered (RenumberKeysAfterMacroDeletion) and the entry removed from "macro.config", all
  // or nothing (JsonFileGroup); only profiles whose keys change are written.
  // Last the ".mac" file is removed. The caller reloads its current profile.
  MacroResult Delete(int position, const DeviceProfiles& profiles, const std::vector<KeyAssignment>& activeKeys,
                     MessageSink& messages);

  // Adds the macro file `source` under a new id, its title (ImportedMacroName)
  // as its name. The copy is byte for byte; with more than 60 steps it is cut
  // to the first 60 and kImportTrimmed shown. The file is checked before
  // anything changes.
  MacroResult Import(const std::filesystem::path& source, MessageSink& messages);

  // Copies the stored file of macro `position` byte for byte to `destination`.
  MacroResult Export(int position, const std::filesystem::path& destination) const;

  // Writes macro `position` with `events`; more than 60 are cut with
  // kSaveTrimmed. A macro without a name is not written (kNoMacro).
  MacroResult Save(int position, std::vector<MacroEvent> events, MessageSink& messages);

  static const JsonFile& DefaultFiles();

 private:
  bool Valid(int position) const { return position >= 0 && position < Count(); }
  // Writes `index` and takes it as the list; false when the write failed.
  bool Store(MacroIndexFile index);
  std::string NewId() const;

  std::filesystem::path folder_;
  const JsonFile& files_;
  MacroIndexFile index_;
};

}  // namespace tr40
