/*
 * Stores the mouse's recoil patterns as JSON files of macro steps and edits them one shot at a
 * time. ReadShot and WriteShot map a shot onto its six-step block of "Events".
 * CheckPatternDocument decides whether an imported document may stand as a pattern. ShotFieldValue
 * and ShotFromFields turn edit text into clamped numbers. RecoilPatternEditor builds paths from
 * its two folders at each call, and LoadShot and SaveShot go through the selected pattern's user
 * file; Reset, Import and Export copy file text byte for byte.
 */
#include "core/editors/recoil_pattern.h"

#include <algorithm>
#include <climits>
#include <optional>

#include "core/app/file_io.h"
#include "core/editors/macro_file.h"
#include "core/profiles/json_file.h"
#include "core/profiles/json_read.h"

namespace tr40 {
namespace {

// The Button value of the press and release steps; the move steps put their distance in Button
// instead.
constexpr int kLeftButtonMask = 0x01;
constexpr int kPressDelay = 10;      // ms the left button stays down
constexpr int kHorizontalDelay = 5;  // ms between the horizontal and the vertical move

bool IsDown(const std::string& action) {
  // True only for exactly four characters that match "down" after each is OR-ed with 0x20, which
  // lowers ASCII capitals: "Down" and "DOWN" pass, while "downs" and "" fail, because the
  // two-range std::equal also compares lengths.
  return std::equal(action.begin(), action.end(), "down", "down" + 4, [](char a, char b) { return (a | 0x20) == b; });
}

// Type tells how Button is read: a button mask with macro_type::kMouseButton, a distance with the
// move types, as WriteShot uses it.
void SetStep(Json::Value& step, const char* action, int button, int delay, int type) {
  Json::Value& object = json::MakeObject(step);
  object["Action"] = action;
  object["Button"] = button;
  object["Delay"] = delay;
  object["Type"] = type;
}

bool IsDecimalText(const Json::Value& value) {
  if (!value.isString()) return false;
  const std::string text = value.asString();
  // A textual delay must be all digits: "40" passes, but "", "-5" and "40ms" fail, even though
  // ShotFieldValue would read "40ms" as 40.
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A step member that is absent, or present with an acceptable type.
template <typename Accept>
bool MemberFits(const Json::Value& step, const char* key, Accept accept) {
  const Json::Value& member = json::Member(step, key);
  return member.isNull() || accept(member);
}

// The text of a regular file of at most `limit` bytes; one that cannot be
// read whole counts as missing.
PatternFileStatus ReadText(const std::filesystem::path& path, std::uintmax_t limit, std::string& text) {
  // Unreadable folds into kMissing, so callers and DescribePatternFileStatus handle both with one
  // case.
  switch (ReadRegularFile(path, limit, text)) {
    case FileReadStatus::kOk:
      return PatternFileStatus::kOk;
    case FileReadStatus::kTooLarge:
      return PatternFileStatus::kTooLarge;
    case FileReadStatus::kMissing:
    case FileReadStatus::kUnreadable:
      break;
  }
  return PatternFileStatus::kMissing;
}

}  // namespace

std::string RecoilPatternFileName(int pattern) { return "ShootData_" + std::to_string(pattern) + ".Shoot"; }

RecoilShot RecoilShot::FromMoves(int dx, int dy, int delayMs) {
  // Absolute value, except that INT_MIN, whose negation overflows, becomes INT_MAX. For example,
  // FromMoves(-3, 7, 40) gives left=true, x=3, up=false, y=7 and delay 40.
  const auto distance = [](int move) { return move >= 0 ? move : move == INT_MIN ? INT_MAX : -move; };
  return RecoilShot{dx < 0, distance(dx), dy < 0, distance(dy), delayMs};
}

RecoilShot ReadShot(const Json::Value& document, int shot) {
  // An out-of-range shot gives a default RecoilShot: zero moves with both flags false.
  if (shot < 0 || shot >= kRecoilShotCount) return {};
  const Json::Value& events = json::Member(document, "Events");
  // Only steps 2 and 3 of the block carry the shot's values, so shot 1 reads elements 8 and 9.
  const Json::Value& horizontal = json::Element(events, shot * kRecoilEventsPerShot + 2);
  const Json::Value& vertical = json::Element(events, shot * kRecoilEventsPerShot + 3);
  RecoilShot values;
  values.left = IsDown(json::ReadString(horizontal, "Action"));
  values.x = json::ReadInt(horizontal, "Button");
  values.up = IsDown(json::ReadString(vertical, "Action"));
  values.y = json::ReadInt(vertical, "Button");
  // Macro files keep the delay as text; the mouse reads both spellings alike.
  const Json::Value& delay = json::Member(vertical, "Delay");
  values.delay = delay.isString() ? ShotFieldValue(delay.asString()) : json::AsInt(delay);
  return values;
}

bool WriteShot(Json::Value& document, int shot, const RecoilShot& values) {
  if (shot < 0 || shot >= kRecoilShotCount) return false;
  Json::Value& events = json::ArrayMember(document, "Events");
  // Shot 29 fills elements 174 to 179, the last of the 180 a full pattern holds.
  const auto first = static_cast<Json::ArrayIndex>(shot * kRecoilEventsPerShot);
  const char* x = values.left ? "down" : "up";
  const char* y = values.up ? "down" : "up";
  // Non-const operator[] on a Json array resizes it to reach the index, which is how a shot
  // written past the end leaves null elements before it.
  SetStep(events[first + 0], "down", kLeftButtonMask, kPressDelay, macro_type::kMouseButton);
  SetStep(events[first + 1], "up", kLeftButtonMask, 0, macro_type::kMouseButton);
  SetStep(events[first + 2], x, values.x, kHorizontalDelay, macro_type::kMouseMoveX);
  SetStep(events[first + 3], y, values.y, values.delay, macro_type::kMouseMoveY);
  // The zero moves end the shot's movement.
  SetStep(events[first + 4], x, 0, 0, macro_type::kMouseMoveX);
  SetStep(events[first + 5], y, 0, 0, macro_type::kMouseMoveY);
  return true;
}

int ShotFieldValue(std::string_view text) {
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    const int digit = c - '0';
    // This stops at INT_MAX before value*10+digit could overflow. After "214748364", a next digit
    // 7 gives exactly 2147483647, while a digit 8 returns INT_MAX.
    if (value > (INT_MAX - digit) / 10) return INT_MAX;
    value = value * 10 + digit;
  }
  return value;
}

const char* DescribePatternFileStatus(PatternFileStatus status) {
  switch (status) {
    case PatternFileStatus::kOk:
      return "done";
    case PatternFileStatus::kMissing:
      return "the file cannot be read";
    case PatternFileStatus::kTooLarge:
      // The "1 MiB" and "30 shots" in these texts are kMaxRecoilFileSize and kRecoilShotCount
      // written out, so they must follow those constants.
      return "the file is larger than 1 MiB";
    case PatternFileStatus::kNotJson:
      return "the file is not JSON";
    case PatternFileStatus::kWrongTypes:
      return "the file holds no recoil pattern (an \"Events\" list of steps)";
    case PatternFileStatus::kTooManyEvents:
      return "the file has more steps than 30 shots";
    case PatternFileStatus::kWriteFailed:
      return "the file could not be written";
  }
  return "unknown";
}

PatternFileStatus CheckPatternDocument(const Json::Value& document) {
  const Json::Value& events = json::Member(document, "Events");
  if (!events.isArray()) return PatternFileStatus::kWrongTypes;
  // The length is checked before any step, so an overlong array reports kTooManyEvents whatever
  // its steps hold.
  if (events.size() > static_cast<Json::ArrayIndex>(kRecoilPatternEvents)) return PatternFileStatus::kTooManyEvents;
  const auto isText = [](const Json::Value& v) { return v.isString(); };
  const auto isInteger = [](const Json::Value& v) { return v.isIntegral(); };
  // Both delay spellings ReadShot reads are accepted; an integer may be negative, but text may
  // not.
  const auto isDelay = [](const Json::Value& v) { return v.isIntegral() || IsDecimalText(v); };
  for (const Json::Value& step : events) {
    // Null elements are what a shot written past the end leaves before it.
    if (step.isNull()) continue;
    if (!step.isObject() || !MemberFits(step, "Action", isText) || !MemberFits(step, "Button", isInteger) ||
        !MemberFits(step, "Type", isInteger) || !MemberFits(step, "Delay", isDelay)) {
      return PatternFileStatus::kWrongTypes;
    }
  }
  return PatternFileStatus::kOk;
}

std::filesystem::path RecoilPatternEditor::PatternFile(int pattern) const {
  return dataFolder_ / RecoilPatternFileName(pattern);
}

std::filesystem::path RecoilPatternEditor::DefaultPatternFile(int pattern) const {
  return defaultFolder_ / RecoilPatternFileName(pattern);
}

void RecoilPatternEditor::InitPatterns() const {
  for (int i = 0; i < kRecoilPatternCount; ++i) {
    // A file that reads as non-null JSON is kept even when it is no pattern. A failed reset is
    // ignored here and is tried again on the next call.
    if (JsonFile().ReadJson(PatternFile(i)).isNull()) (void)ResetPattern(i);
  }
}

void RecoilPatternEditor::SelectPattern(int pattern) {
  // For example, 7 becomes 3 and -1 becomes 0, so PatternFile is only ever given 0..3 from here.
  patternIndex_ = std::clamp(pattern, 0, kRecoilPatternCount - 1);
}

void RecoilPatternEditor::SelectShot(int shot) { shotIndex_ = std::clamp(shot, 0, kRecoilShotCount - 1); }

RecoilShot RecoilPatternEditor::LoadShot() const {
  return ReadShot(JsonFile().ReadJson(PatternFile(patternIndex_)), shotIndex_);
}

RecoilShot ShotFromFields(bool left, std::string_view x, bool up, std::string_view y, std::string_view delay) {
  RecoilShot shot;
  shot.left = left;
  // For example, x "300" stores 255, delay "70000" stores 65535 and y "12px" stores 12.
  shot.x = std::min(ShotFieldValue(x), kMaxRecoilDistance);
  shot.up = up;
  shot.y = std::min(ShotFieldValue(y), kMaxRecoilDistance);
  shot.delay = std::min(ShotFieldValue(delay), kMaxRecoilDelay);
  return shot;
}

int RecoilPatternEditor::SaveShot(const RecoilShot& values) const {
  const std::filesystem::path file = PatternFile(patternIndex_);
  // The whole document is read, one shot is changed and all of it is written back, so other shots
  // and members survive. shotIndex_ only changes through SelectShot's clamp, so WriteShot cannot
  // refuse it.
  Json::Value document = JsonFile().ReadJson(file);
  WriteShot(document, shotIndex_, values);
  return JsonFile().WriteJson(document, file);
}

int RecoilPatternEditor::ResetPattern(int pattern) const {
  // The range is checked here because PatternFile builds a name for any number.
  if (pattern < 0 || pattern >= kRecoilPatternCount) return -1;
  std::string text;
  // Without a usable default the user's pattern is emptied, and its shots read as zero moves.
  if (ReadText(DefaultPatternFile(pattern), kMaxRecoilFileSize, text) != PatternFileStatus::kOk) text.clear();
  return ReplaceFile(PatternFile(pattern), text) ? 0 : -1;
}

PatternFileStatus RecoilPatternEditor::ImportPattern(const std::filesystem::path& source) const {
  std::string text;
  if (const PatternFileStatus read = ReadText(source, kMaxRecoilFileSize, text); read != PatternFileStatus::kOk) {
    return read;
  }
  const std::optional<Json::Value> document = text.empty() ? std::nullopt : JsonFile::ParseText(text);
  if (!document) return PatternFileStatus::kNotJson;
  // Every check runs before the write, so a rejected file leaves the user's copy as it was.
  if (const PatternFileStatus check = CheckPatternDocument(*document); check != PatternFileStatus::kOk) return check;
  // The source text is written, not the parsed document, so the file keeps its own formatting.
  return ReplaceFile(PatternFile(patternIndex_), text) ? PatternFileStatus::kOk : PatternFileStatus::kWriteFailed;
}

PatternFileStatus RecoilPatternEditor::ExportPattern(const std::filesystem::path& target) const {
  std::string text;
  // The user's own file passes the same 1 MiB limit, so an oversized one exports as kTooLarge.
  if (const PatternFileStatus read = ReadText(PatternFile(patternIndex_), kMaxRecoilFileSize, text);
      read != PatternFileStatus::kOk) {
    return read;
  }
  return ReplaceFile(target, text) ? PatternFileStatus::kOk : PatternFileStatus::kWriteFailed;
}

}  // namespace tr40
