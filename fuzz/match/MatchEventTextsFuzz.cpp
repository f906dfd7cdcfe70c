// Fuzz target: the texts of a match's room events (rolls, moves, removals, layouts and
// the pawn-position list). Accepted values must always fit the roster, the pawn array
// and the path, since the receivers index with them.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "rules/EventTexts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace ludo::rules;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  constexpr int seats = 4;
  constexpr int pathLength = 57;
  if (auto r = parseRollText(text, seats); r && (r->value < 1 || r->value > 6 || r->seat < 0 || r->seat >= seats))
    std::abort();
  if (auto m = parsePawnMoveText(text, seats);
      m && (m->slot < 0 || m->slot > 3 || m->seat < 0 || m->seat >= seats || m->steps < 1 || m->steps > 6))
    std::abort();
  if (auto r = parsePawnRemoveText(text, seats); r && (r->seat < 0 || r->seat >= seats || r->slot < 0 || r->slot > 3))
    std::abort();
  if (auto c = parseCorrectPositionText(text, seats, pathLength);
      c && (c->position < 0 || c->position >= pathLength || c->count < 1 || c->slot < 0 || c->slot > 3))
    std::abort();
  for (const auto& colour : parsePawnPositionText(text, pathLength))
    for (const auto& entry : colour)
      if (entry && (entry->position < -1 || entry->position >= pathLength)) std::abort();
  return 0;
}
