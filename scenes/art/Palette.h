// Palette: the colours of the match screen's art, shared by every painter and
// by the scene builder (seat colours follow the match flow's defaults).
// Depends only on Canvas's Rgba.
#pragma once

#include "scenes/art/Canvas.h"

namespace ludo::scenes::palette {

// Pawn and die tints: the match flow paints the seats with these.
inline constexpr Rgba kRed{255, 26, 26, 255};
inline constexpr Rgba kBlue{72, 123, 244, 255};
inline constexpr Rgba kYellow{255, 255, 0, 255};
inline constexpr Rgba kGreen{100, 219, 0, 255};

// Board surfaces: softer versions of the seat colours read better on large areas.
inline constexpr Rgba kBoardRed{232, 64, 64, 255};
inline constexpr Rgba kBoardBlue{66, 118, 230, 255};
inline constexpr Rgba kBoardYellow{246, 204, 38, 255};
inline constexpr Rgba kBoardGreen{76, 182, 72, 255};

inline constexpr Rgba kField{252, 250, 244, 255};
inline constexpr Rgba kGridLine{120, 110, 100, 255};
inline constexpr Rgba kBoardEdge{60, 44, 36, 255};
inline constexpr Rgba kInk{34, 30, 40, 255};
inline constexpr Rgba kWhite{255, 255, 255, 255};
inline constexpr Rgba kTransparent{0, 0, 0, 0};

// Screen background and panels.
inline constexpr Rgba kBackgroundTop{30, 52, 110, 255};
inline constexpr Rgba kBackgroundBottom{14, 22, 56, 255};
inline constexpr Rgba kPanel{250, 246, 236, 255};
inline constexpr Rgba kPanelDark{36, 44, 84, 255};
inline constexpr Rgba kAccent{255, 186, 42, 255};
inline constexpr Rgba kGold{255, 204, 51, 255};
inline constexpr Rgba kSilver{200, 208, 220, 255};
inline constexpr Rgba kBronze{205, 127, 50, 255};

// The board colour for a pawn tint (yards and home columns use the softer tone).
inline Rgba boardTone(Rgba tint) {
  if (tint == kRed) return kBoardRed;
  if (tint == kBlue) return kBoardBlue;
  if (tint == kYellow) return kBoardYellow;
  if (tint == kGreen) return kBoardGreen;
  return tint;
}

}  // namespace ludo::scenes::palette
