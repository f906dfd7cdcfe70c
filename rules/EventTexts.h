// EventTexts: checked readers for the texts other devices send during a match — a roll,
// a pawn move, a pawn sent home, a field layout and the pawn-position list.
// Used by LudoGameController, GameDiceController and GameGUIController before they index
// the roster, a pawn array or a path. Standard library only.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace ludo::rules {

// A decimal integer filling the whole text ("-1", "12"), or nothing.
std::optional<int> parseDecimal(std::string_view text);

struct RollText {
  int value;  // 1..6
  int seat;   // roster index
};
// "value;seat" (event 50 and the offline roll). Nothing unless the value is a die face
// and the seat is below `seatCount`.
std::optional<RollText> parseRollText(std::string_view text, int seatCount);

struct PawnMoveText {
  int slot;  // 0..3
  int seat;
  int steps;  // the full roll, 1..6
};
// "slot;seat;steps" (event 51).
std::optional<PawnMoveText> parsePawnMoveText(std::string_view text, int seatCount);

struct PawnRemoveText {
  int seat;
  int slot;
};
// "seat;slot" (event 52).
std::optional<PawnRemoveText> parsePawnRemoveText(std::string_view text, int seatCount);

struct CorrectPositionText {
  int slot;
  int seat;
  int count;     // 1..16 pawns
  int position;  // 0..pathLength-1
};
// "slot;seat;count;position" (event 53).
std::optional<CorrectPositionText> parseCorrectPositionText(std::string_view text, int seatCount, int pathLength);

// The pawn-position list (event 185): entries "<id>,<position>;" where the id holds a
// colour word followed by the pawn's slot digit. Sorted into [colour][slot] with colours
// in the order Red, Blue, Yellow, Green. Entries without a colour word, with a slot digit
// above 3, or with a position that does not parse or lies outside -1..pathLength-1 are
// skipped; a later entry for the same colour and slot replaces an earlier one.
struct PawnPositionEntry {
  std::string id;
  int position;
};
enum class PawnColour { Red = 0, Blue = 1, Yellow = 2, Green = 3 };
using PawnPositionTable = std::array<std::array<std::optional<PawnPositionEntry>, 4>, 4>;
PawnPositionTable parsePawnPositionText(std::string_view text, int pathLength);

// "Red", "Blue", "Yellow" or "Green".
std::string_view colourWord(PawnColour colour);

}  // namespace ludo::rules
