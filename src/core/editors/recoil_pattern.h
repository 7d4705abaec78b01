#pragma once

#include <json/value.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace tr40 {

// The mouse keeps four recoil patterns. A gun key plays one: shot after shot
// a left click, a small pointer move and a pause. Each pattern is a file of
// macro steps in the device's data folder, six steps per shot.
inline constexpr int kRecoilPatternCount = 4;
inline constexpr int kRecoilShotCount = 30;
inline constexpr int kRecoilEventsPerShot = 6;
inline constexpr int kRecoilPatternEvents = kRecoilShotCount * kRecoilEventsPerShot;
// What the editor accepts: the mouse keeps 8 bits of a distance and 16 bits
// of a delay, so larger values would not play as shown.
inline constexpr int kMaxRecoilDistance = 255;
inline constexpr int kMaxRecoilDelay = 65535;
// A pattern file larger than this is not imported: a full pattern takes
// about 20 KiB.
inline constexpr std::uintmax_t kMaxRecoilFileSize = 1024 * 1024;

// "ShootData_<pattern>.Shoot", the name of the user's copy and of the default.
std::string RecoilPatternFileName(int pattern);

// One shot as the editor shows it. The directions are those of the mouse's
// move steps: the X step's "down" moves left, the Y step's "down" moves up.
struct RecoilShot {
  bool left = false;  // X direction "down"
  int x = 0;          // horizontal distance, pointer counts
  bool up = false;    // Y direction "down"
  int y = 0;          // vertical distance, pointer counts
  int delay = 0;      // ms after the vertical move, before the next shot

  // From signed moves: a negative dx moves left, a negative dy moves up.
  static RecoilShot FromMoves(int dx, int dy, int delayMs);
  bool operator==(const RecoilShot&) const = default;
};

// Shot `shot` of a pattern document. What the document lacks reads as 0 with
// both directions "up" (right, down); a direction compares without case; a
// "Delay" written as text reads as its leading decimal digits.
RecoilShot ReadShot(const Json::Value& document, int shot);

// Writes the six steps of `shot` into the document's "Events": press and
// release of the left button (10 ms after the press), the horizontal move
// (5 ms), the vertical move (the shot's delay), and a zero move in each
// direction. Only the four step members are set, so anything else the
// document holds stays; a short array grows, with null elements before the
// shot. False, with the document untouched, for a shot outside 0..29.
bool WriteShot(Json::Value& document, int shot, const RecoilShot& values);

// The number an edit's text stands for: its leading decimal digits, 0 when it
// has none, at most INT_MAX.
int ShotFieldValue(std::string_view text);

// A shot from the editor's fields: each read as ShotFieldValue and held to
// what the mouse plays (distances to kMaxRecoilDistance, the delay to
// kMaxRecoilDelay), so the fields can show what was stored.
RecoilShot ShotFromFields(bool left, std::string_view x, bool up, std::string_view y, std::string_view delay);

// Why a pattern file was not taken.
enum class PatternFileStatus {
  kOk,
  kMissing,        // not there, not a regular file, or unreadable
  kTooLarge,       // above kMaxRecoilFileSize
  kNotJson,        // empty or not parsable
  kWrongTypes,     // no object with an "Events" array of steps
  kTooManyEvents,  // more steps than 30 shots have
  kWriteFailed,    // the copy could not be written
};
const char* DescribePatternFileStatus(PatternFileStatus status);

// Whether a document can stand as a pattern: an object whose "Events" array
// holds at most 180 elements, each null or an object whose "Action" is text,
// "Button" and "Type" integers and "Delay" an integer or decimal digits.
// Members may be missing; other members are free.
PatternFileStatus CheckPatternDocument(const Json::Value& document);

// The data side of the mouse page's recoil editor: the selected pattern and
// shot, and the pattern files. Every shot edit is written to its file at
// once; the mouse only gets the patterns when the user sends all four.
class RecoilPatternEditor {
 public:
  // The device's user folder and the program's default data folder.
  void SetDataFolder(const std::filesystem::path& folder) { dataFolder_ = folder; }
  void SetDefaultFolder(const std::filesystem::path& folder) { defaultFolder_ = folder; }
  std::filesystem::path PatternFile(int pattern) const;
  std::filesystem::path DefaultPatternFile(int pattern) const;

  // Page set-up: every user file that reads as nothing (missing, empty, not
  // JSON) is replaced from its default.
  void InitPatterns() const;

  // Selections are clamped to the patterns and shots there are.
  void SelectPattern(int pattern);
  void SelectShot(int shot);
  void PreviousShot() { SelectShot(shotIndex_ - 1); }
  void NextShot() { SelectShot(shotIndex_ + 1); }
  int PatternIndex() const { return patternIndex_; }
  int ShotIndex() const { return shotIndex_; }

  // The selected shot of the selected pattern's file.
  RecoilShot LoadShot() const;
  // Writes the selected shot; 0, or -1 when the file could not be written.
  int SaveShot(const RecoilShot& values) const;
  // Copies default file `pattern` as it is over the user's file; a missing
  // default leaves the user's file empty. 0, or -1 when nothing was written.
  int ResetPattern(int pattern) const;
  // Replaces the selected pattern's file with `source` as it is, after
  // checking it; the user's file is unchanged unless kOk.
  PatternFileStatus ImportPattern(const std::filesystem::path& source) const;
  // Copies the selected pattern's file as it is to `target`.
  PatternFileStatus ExportPattern(const std::filesystem::path& target) const;

 private:
  std::filesystem::path dataFolder_;
  std::filesystem::path defaultFolder_;
  int patternIndex_ = 0;
  int shotIndex_ = 0;
};

}  // namespace tr40
