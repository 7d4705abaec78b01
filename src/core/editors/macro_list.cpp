/*
 * Manages a device's macro list: a "macro.config" index in a folder plus one ".mac" file per
 * macro, named by its Guid. MacroList keeps the index in index_. Each edit builds a changed copy,
 * writes it, and only on success replaces index_, so a failed write leaves the in-memory list as
 * it was. Delete also renumbers macro references in every profile file, writing them and the index
 * together through one JsonFileGroup commit. Free helpers make default and import names, check
 * renames and import file names, and find key bindings to a macro.
 */
#include "core/editors/macro_list.h"

#include <algorithm>
#include <system_error>

#include "core/app/file_io.h"
#include "core/editors/json_file_group.h"
#include "core/editors/key_function_macros.h"
#include "core/editors/key_tables.h"
#include "core/profiles/basic_profiledata.h"
#include "core/profiles/json_read.h"
#include "core/profiles/profile_name.h"

namespace tr40 {
namespace {

// For both kinds, param1 holds the macro's list position, which is what UsesMacro compares
// against.
bool BoundToMacro(const KeyFunction& function) {
  return function.kind == key_kind::kMacro || function.kind == key_kind::kMacroRepeated;
}

// Comparison ignores case, so "Macro_1" counts as taken when "macro_1" is listed.
bool NameTaken(std::string_view name, const std::vector<std::string>& names) {
  return std::any_of(names.begin(), names.end(), [&](const std::string& other) { return SameMacroName(name, other); });
}

// A file's title becomes the macro's name: a name is text, and one that
// would carry control characters into the list and the tool's output is
// refused, as the profile list refuses such names.
bool UsableImportTitle(std::string_view title) {
  // Text that is not valid UTF-8 is refused. The check rejects C0 controls, DEL and the C1 range
  // 0x80–0x9F.
  const std::optional<std::u32string> text = DecodeUtf8(title);
  return text &&
         std::none_of(text->begin(), text->end(), [](char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); });
}

// These are the characters isspace accepts in the C locale; a name made only of them counts as
// empty.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Characters as the window counts them: UTF-16 units of the UTF-8 text
// (a character beyond the BMP is two). A stray byte counts as one.
size_t Utf16Length(std::string_view text) {
  size_t units = 0;
  for (unsigned char c : text) {
    // Continuation bytes are skipped and a 4-byte lead counts as a surrogate pair. For example,
    // "ab😀" counts 4 and "é" counts 1.
    if ((c & 0xC0) == 0x80) continue;
    units += c >= 0xF0 ? 2 : 1;
  }
  return units;
}

// A profile record that scans the other profiles: its sections are loaded
// as secondary sections and SaveSecondary hands back the whole new document
// instead of writing it, so every profile can be written in one group.
class ProfileScan final : public CBasicProfiledata {
 public:
  // files_ is a reference, so the JsonFile passed in must outlive the scan.
  explicit ProfileScan(const JsonFile& files) : files_(files) {}

  // This replaces writing to disk. It rereads the profile's current document and puts the section
  // at this device's index. SetDeviceIndex must therefore come before SaveSecondary.
  void WriteSection(const Json::Value& section, const std::filesystem::path& path) override {
    document_ = files_.ReadJson(path);
    json::ArrayMember(document_, "Device")[static_cast<Json::ArrayIndex>(GetDeviceIndex())] = section;
  }
  // The document is moved out, so a second call gives an empty value.
  Json::Value TakeDocument() { return std::move(document_); }

 private:
  const JsonFile& files_;
  Json::Value document_;
};

MacroResult Outcome(MacroStatus status, int position = -1, std::string name = {}) {
  MacroResult result;
  result.status = status;
  result.position = position;
  result.name = std::move(name);
  return result;
}

// A refusal carries a message for the user; plain outcomes carry none.
MacroResult Refusal(MacroStatus status, std::string_view message, int position = -1) {
  MacroResult result = Outcome(status, position);
  result.message = message;
  return result;
}

}  // namespace

bool SameMacroName(std::string_view a, std::string_view b) { return SameNameIgnoringCase(a, b); }

std::string NewMacroName(const std::vector<std::string>& names) {
  // The loop ends because only finitely many names can be taken. For example, with "macro_1" and
  // "MACRO_2" listed, it returns "macro_3".
  for (int k = 1;; ++k) {
    std::string name = "macro_" + std::to_string(k);
    if (!NameTaken(name, names)) return name;
  }
}

std::string ImportedMacroName(std::string_view title, const std::vector<std::string>& names) {
  std::string name(title);
  // Suffixes pile up. For example, "jump" with "jump" and "jump_1" listed becomes "jump_1", then
  // "jump_1_2".
  for (int k = 1; NameTaken(name, names); ++k) name += "_" + std::to_string(k);
  return name;
}

std::string_view RenameRefusal(std::string_view name, const std::vector<std::string>& names) {
  // The checks run in order. " a" is refused for its leading space, while "" and "\t" are refused
  // as empty. Trailing spaces pass.
  if (!name.empty() && name.front() == ' ') return macro_message::kNameStartsWithSpace;
  if (std::all_of(name.begin(), name.end(), IsBlank)) return macro_message::kNameEmpty;
  // names includes the macro's own current name, so renaming it to that name, even with a change
  // of case, is refused as taken.
  if (NameTaken(name, names)) return macro_message::kNameTaken;
  return {};
}

bool ImportFileNameFits(const std::filesystem::path& file) {
  // For example, "abcdefghij.mac" passes with 14 and 10 units, while "abcdefghijk.mac" fails
  // because its stem has 11.
  return Utf16Length(file.filename().string()) < 15 && Utf16Length(file.stem().string()) < 11;
}

bool UsesMacro(const std::vector<KeyAssignment>& keys, int position) {
  return std::any_of(keys.begin(), keys.end(), [&](const KeyAssignment& key) {
    // Only the current function is checked, not any other assignment a key holds.
    return BoundToMacro(key.current.function) && key.current.function.param1 == position;
  });
}

// ---------------------------------------------------------------- the list

MacroList::MacroList(std::filesystem::path folder, const JsonFile& files) : folder_(std::move(folder)), files_(files) {}

const JsonFile& MacroList::DefaultFiles() {
  // A function-local static, built on first use and kept for the rest of the program.
  static const JsonFile files;
  return files;
}

void MacroList::Load() { index_ = MacroIndexFile::FromJson(files_.ReadJson(IndexPath())); }

std::vector<std::string> MacroList::Names() const {
  std::vector<std::string> names;
  for (const MacroIndexEntry& entry : index_.entries) names.push_back(entry.name);
  return names;
}

std::optional<std::filesystem::path> MacroList::FilePath(int position) const {
  if (!Valid(position)) return std::nullopt;
  return MacroFilePath(folder_, index_.entries[static_cast<size_t>(position)].guid);
}

std::optional<MacroFile> MacroList::Read(int position) const {
  if (!Valid(position)) return std::nullopt;
  const std::optional<std::filesystem::path> file = FilePath(position);
  // An invalid position gives nullopt. A valid position whose Guid is unusable gives an empty
  // MacroFile instead.
  return file ? MacroFile::FromJson(files_.ReadJson(*file)) : MacroFile{};
}

bool MacroList::Store(MacroIndexFile index) {
  // index_ changes only after the write reports 0, so a failed write leaves the list unchanged.
  if (files_.WriteJson(index.ToJson(), IndexPath()) != 0) return false;
  index_ = std::move(index);
  return true;
}

std::string MacroList::NewId() const {
  // Ids come from the clock and never repeat within the program; another
  // program run in the same millisecond could still have taken one.
  std::string id = MakeMacroId();
  for (int tries = 0; tries < 1000; ++tries) {
    const bool listed = std::any_of(index_.entries.begin(), index_.entries.end(),
                                    [&](const MacroIndexEntry& entry) { return entry.guid == id; });
    std::error_code error;
    // An id is accepted only when it is neither in the index nor already a file. An error from
    // exists is treated as no file. After 1000 tries the last id made is returned as it is.
    if (!listed && !std::filesystem::exists(folder_ / (id + ".mac"), error)) break;
    id = MakeMacroId();
  }
  return id;
}

MacroResult MacroList::Add(MessageSink& messages) {
  // The user confirms before the list is checked for room, so a full list is reported after the
  // confirmation.
  if (!messages.Confirm(macro_message::kAddConfirm)) return Outcome(MacroStatus::kCancelled);
  if (Count() >= kMaxMacrosPerDevice) return Refusal(MacroStatus::kListFull, macro_message::kListFull);
  MacroIndexFile index = index_;
  const std::string name = NewMacroName(Names());
  index.entries.push_back({name, NewId()});
  if (!Store(std::move(index))) return Outcome(MacroStatus::kWriteFailed);
  // After Store the new entry is last, so its position is Count() - 1.
  return Outcome(MacroStatus::kDone, Count() - 1, name);
}

MacroResult MacroList::Rename(int position, std::string_view name) {
  if (!Valid(position)) return Outcome(MacroStatus::kNoMacro);
  const std::string_view refusal = RenameRefusal(name, Names());
  if (!refusal.empty()) return Refusal(MacroStatus::kBadName, refusal, position);
  MacroIndexFile index = index_;
  index.entries[static_cast<size_t>(position)].name = std::string(name);
  if (!Store(std::move(index))) return Outcome(MacroStatus::kWriteFailed, position);
  return Outcome(MacroStatus::kDone, position, std::string(name));
}

MacroResult MacroList::Delete(int position, const DeviceProfiles& profiles,
                              const std::vector<KeyAssignment>& activeKeys, MessageSink& messages) {
  if (!messages.Confirm(macro_message::kDeleteConfirm)) return Outcome(MacroStatus::kCancelled);
  if (!Valid(position)) return Outcome(MacroStatus::kNoMacro);
  // The extra confirmation covers only the live key list; profile files are renumbered without
  // asking.
  if (UsesMacro(activeKeys, position) && !messages.Confirm(macro_message::kDeleteInUse)) {
    return Outcome(MacroStatus::kCancelled, position);
  }

  // Every new document is made before the first one is written.
  JsonFileGroup group(files_);
  for (const std::filesystem::path& file : profiles.files) {
    ProfileScan scan(files_);
    // The default path and device index are set before loading, so the right device entry is read
    // and later replaced.
    scan.SetDefaultPath(profiles.defaultProfile);
    scan.SetDeviceIndex(profiles.deviceIndex);
    scan.LoadSecondarySection(file);
    std::vector<KeyAssignment> keys = scan.GetSecondaryKeyList();
    // Files whose keys need no renumbering are left out of the group and stay untouched.
    if (!RenumberKeysAfterMacroDeletion(keys, position)) continue;
    scan.SetSecondaryKeyList(keys);
    // SaveSecondary goes through the WriteSection override, so nothing is written yet; the
    // document is captured for the group.
    scan.SaveSecondary(file);
    group.Add(file, scan.TakeDocument());
  }
  MacroIndexFile index = index_;
  // The entry is copied before erase, which would invalidate a reference into the vector.
  const MacroIndexEntry removed = index.entries[static_cast<size_t>(position)];
  index.entries.erase(index.entries.begin() + position);
  group.Add(IndexPath(), index.ToJson());
  // If the commit fails, index_ and the macro's file stay as they were.
  if (!group.Commit()) return Outcome(MacroStatus::kWriteFailed, position);
  index_ = std::move(index);

  // Nothing refers to the file any more; one left behind is only clutter.
  if (const std::optional<std::filesystem::path> file = MacroFilePath(folder_, removed.guid)) {
    std::error_code ignored;
    std::filesystem::remove(*file, ignored);
  }
  return Outcome(MacroStatus::kDone, position, removed.name);
}

MacroResult MacroList::Import(const std::filesystem::path& source, MessageSink& messages) {
  // The name checks run before the emptiness and room checks, so an empty path reaches kUnreadable
  // only after passing both name checks.
  if (!ImportFileNameFits(source)) return Refusal(MacroStatus::kBadName, macro_message::kImportNameTooLong);
  if (!UsableImportTitle(source.stem().string())) return Outcome(MacroStatus::kBadName);
  if (source.empty()) return Outcome(MacroStatus::kUnreadable);
  if (Count() >= kMaxMacrosPerDevice) return Refusal(MacroStatus::kListFull, macro_message::kListFull);
  std::string bytes;
  if (ReadRegularFile(source, kMaxImportBytes, bytes) != FileReadStatus::kOk) return Outcome(MacroStatus::kUnreadable);
  // Text that does not parse becomes a null value, which has no "Events" array and is reported as
  // kNotAMacro.
  Json::Value document = JsonFile::ParseText(bytes).value_or(Json::Value());
  if (!json::Member(document, "Events").isArray()) return Outcome(MacroStatus::kNotAMacro);

  const std::string name = ImportedMacroName(source.stem().string(), Names());
  const std::string id = NewId();
  const std::optional<std::filesystem::path> target = MacroFilePath(folder_, id);
  if (!target) return Outcome(MacroStatus::kWriteFailed);
  Json::Value& events = document["Events"];
  // For example, a source with 75 events keeps its first 60 and is rewritten through WriteJson.
  // Within the limit, the source bytes are copied verbatim.
  const bool trimmed = events.size() > static_cast<Json::ArrayIndex>(kMaxMacroEvents);
  if (trimmed) {
    // The source's other members, its "MacroName" and "Guid" included, stay
    // until the macro is next saved.
    events.resize(static_cast<Json::ArrayIndex>(kMaxMacroEvents));
    if (files_.WriteJson(document, *target) != 0) return Outcome(MacroStatus::kWriteFailed);
  } else if (!ReplaceFile(*target, bytes)) {
    return Outcome(MacroStatus::kWriteFailed);
  }

  MacroIndexFile index = index_;
  index.entries.push_back({name, id});
  // If the index write fails, the new file is removed so that no file is left that the index does
  // not list.
  if (!Store(std::move(index))) {
    std::error_code ignored;
    std::filesystem::remove(*target, ignored);
    return Outcome(MacroStatus::kWriteFailed);
  }
  // The trim notice is shown only after the file and the index were both written.
  if (trimmed) messages.Show(macro_message::kImportTrimmed);
  return Outcome(MacroStatus::kDone, Count() - 1, name);
}

MacroResult MacroList::Export(int position, const std::filesystem::path& destination) const {
  if (!Valid(position)) return Outcome(MacroStatus::kNoMacro);
  const std::optional<std::filesystem::path> file = FilePath(position);
  if (!file) return Outcome(MacroStatus::kNoFile, position);
  std::string bytes;
  if (ReadRegularFile(*file, JsonFile::kSizeLimit, bytes) != FileReadStatus::kOk) {
    return Outcome(MacroStatus::kNoFile, position);
  }
  // The destination receives the exact bytes of the ".mac" file, not a re-serialised document.
  if (destination.empty() || !ReplaceFile(destination, bytes)) return Outcome(MacroStatus::kWriteFailed, position);
  return Outcome(MacroStatus::kDone, position, index_.entries[static_cast<size_t>(position)].name);
}

MacroResult MacroList::Save(int position, std::vector<MacroEvent> events, MessageSink& messages) {
  // An entry with an empty name, such as one that was not an object in the index, is treated as no
  // macro.
  if (!Valid(position) || index_.entries[static_cast<size_t>(position)].name.empty()) {
    return Outcome(MacroStatus::kNoMacro);
  }
  if (events.size() > static_cast<size_t>(kMaxMacroEvents)) {
    events.resize(static_cast<size_t>(kMaxMacroEvents));
    // The notice is shown before the path check and the write, so it can appear even when the save
    // then fails.
    messages.Show(macro_message::kSaveTrimmed);
  }
  // The reference stays valid because nothing in this method changes index_.
  const MacroIndexEntry& entry = index_.entries[static_cast<size_t>(position)];
  const std::optional<std::filesystem::path> file = FilePath(position);
  if (!file) return Outcome(MacroStatus::kWriteFailed, position);
  MacroFile macro;
  // Name and Guid come from the index, and the file is rebuilt from scratch, so extra members kept
  // from an imported source are dropped here.
  macro.name = entry.name;
  macro.guid = entry.guid;
  macro.events = std::move(events);
  if (files_.WriteJson(macro.ToJson(), *file) != 0) return Outcome(MacroStatus::kWriteFailed, position);
  return Outcome(MacroStatus::kDone, position, entry.name);
}

}  // namespace tr40
