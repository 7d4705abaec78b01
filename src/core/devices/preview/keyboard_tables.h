#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace tr40 {

// The keyboard's light layout. Keys are the logical keys 0..169; entry k of
// the preview's LED list belongs to key k. In these tables kNoKey (and
// kNoDiagonalKey in the diagonal matrix) is a hole that draws nothing.
inline constexpr uint8_t kNoKey = 170;
inline constexpr uint8_t kNoDiagonalKey = 255;

inline constexpr size_t kKeyboardColumns = 23;
inline constexpr size_t kKeyboardRows = 6;
inline constexpr size_t kRingCount = 12;
inline constexpr size_t kRingSize = 12;
inline constexpr size_t kDiagonalRows = 7;
inline constexpr size_t kBarPathRows = 52;
inline constexpr size_t kBarWidth = 12;
inline constexpr size_t kShowRowCount = 20;
inline constexpr size_t kShowRowSize = 6;
inline constexpr size_t kShowPairCount = 16;

// The board as columns left to right, each top row first.
extern const std::array<std::array<uint8_t, kKeyboardRows>, kKeyboardColumns> kColumnMatrix;
// Rings of keys around key 51 (the centre of the letter block), innermost first.
extern const std::array<std::array<uint8_t, kRingSize>, kRingCount> kRingMatrix;
// The keys the preview walks, in the order its chases run.
extern const std::array<uint8_t, 107> kKeyOrder;
// The snake fill's path; positions 126..169 all name key 0.
extern const std::array<uint8_t, 170> kSnakeOrder;
// The board cut into diagonals of seven rows, for the staggered starts.
extern const std::array<std::array<uint8_t, kDiagonalRows>, kKeyboardColumns> kDiagonalMatrix;
// Start levels of the twinkle, read at 6 × column + row of the diagonal matrix.
extern const std::array<uint8_t, 139> kColumnLevels;
// Sparkle positions into kKeyOrder; 107..110 name no key.
extern const std::array<uint8_t, 104> kSparkleIndex;
// A fast rise, the breath's fall, then a long dark rest (the wave's curve is
// kWaveCurve of light_tables.h).
extern const std::array<uint8_t, 192> kPulseCurve;

// The show effects' own paths over the board.
// A bar two columns wide enters from the left, sweeps to the right edge,
// leaves, and comes back the same way; the empty rows are its pauses off
// the board.
extern const std::array<std::array<uint8_t, kBarWidth>, kBarPathRows> kBarPath;
// Six keys at a time in reading order (rows top to bottom, columns 1..20).
extern const std::array<std::array<uint8_t, kShowRowSize>, kShowRowCount> kShowRows;
// Keys mirrored left/right in columns 0..15: the third row closing in, then
// the fourth opening out.
extern const std::array<std::array<uint8_t, 2>, kShowPairCount> kShowPairs;

struct MatrixCell {
  int column;
  int row;
};

// Whether a table entry names a key (not a hole).
constexpr bool IsKey(int key) { return key >= 0 && key < static_cast<int>(kNoKey); }
// The key at a cell of kColumnMatrix; kNoKey outside the matrix.
uint8_t ColumnKey(int column, int row);
// Where a key sits in kColumnMatrix; nothing for a key the matrix lacks.
std::optional<MatrixCell> FindInColumnMatrix(int key);
// Whether the key is one of kKeyOrder.
bool InKeyOrder(int key);

}  // namespace tr40
