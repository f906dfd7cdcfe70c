// The procedural pictures: the board marks what the rules protect, dice show
// the right number of pips, and every avatar and emoji is its own picture.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "scenes/art/BoardGeometry.h"
#include "scenes/art/BoardPainter.h"
#include "scenes/art/FacePainter.h"
#include "scenes/art/Palette.h"
#include "scenes/art/PiecePainter.h"
#include "scenes/art/WidgetPainter.h"

namespace ludo::scenes {
namespace {

using G = BoardGeometry;

const std::array<Rgba, 4> kTones{palette::kBoardYellow, palette::kBoardGreen, palette::kBoardRed, palette::kBoardBlue};

bool near(Rgba a, Rgba b, int tolerance = 40) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// Counts 4-connected blobs of pixels that match `inBlob`.
int countBlobs(const Canvas& c, const std::function<bool(Rgba)>& inBlob) {
  std::vector<char> seen(static_cast<size_t>(c.width() * c.height()), 0);
  int blobs = 0;
  for (int y = 0; y < c.height(); ++y) {
    for (int x = 0; x < c.width(); ++x) {
      if (seen[y * c.width() + x] || !inBlob(c.at(x, y))) continue;
      ++blobs;
      std::vector<std::pair<int, int>> stack{{x, y}};
      seen[y * c.width() + x] = 1;
      while (!stack.empty()) {
        auto [px, py] = stack.back();
        stack.pop_back();
        for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
          const int nx = px + dx, ny = py + dy;
          if (nx < 0 || ny < 0 || nx >= c.width() || ny >= c.height()) continue;
          if (seen[ny * c.width() + nx] || !inBlob(c.at(nx, ny))) continue;
          seen[ny * c.width() + nx] = 1;
          stack.push_back({nx, ny});
        }
      }
    }
  }
  return blobs;
}

TEST(BoardPicture, ColoursYardsColumnsAndStartFieldsByTheirSeat) {
  const Canvas board = BoardPainter::paint(kTones, 1.0f);
  ASSERT_EQ(board.width(), static_cast<int>(G::kBoardSize));
  for (int seat = 0; seat < 4; ++seat) {
    const auto [column, row] = G::yardCell(seat);
    // The yard's outer band, between its edge and the white inner square.
    const Rgba band = board.at(static_cast<int>((column + 0.4f) * G::kCell), static_cast<int>((row + 3) * G::kCell));
    EXPECT_TRUE(near(band, kTones[seat])) << "yard of seat " << seat;
    const Point column2 = G::homeColumnField(seat, 2);
    EXPECT_TRUE(near(board.at(static_cast<int>(column2.x), static_cast<int>(column2.y)), kTones[seat]))
        << "home column of seat " << seat;
    // A start field is coloured around its white star.
    const Point start = G::trackField(seat * 13);
    EXPECT_TRUE(near(board.at(static_cast<int>(start.x - 18), static_cast<int>(start.y + 18)), kTones[seat]));
    EXPECT_TRUE(near(board.at(static_cast<int>(start.x), static_cast<int>(start.y)), palette::kField, 10));
  }
}

TEST(BoardPicture, MarksExactlyTheStartAndStarFieldsOfTheTrack) {
  const Canvas board = BoardPainter::paint(kTones, 1.0f);
  const Rgba starGrey{150, 150, 160, 255};
  for (int i = 0; i < G::kTrackFields; ++i) {
    const Point p = G::trackField(i);
    const Rgba centre = board.at(static_cast<int>(p.x), static_cast<int>(p.y));
    const Rgba corner = board.at(static_cast<int>(p.x - 18), static_cast<int>(p.y + 18));
    const bool plain = near(centre, palette::kField, 10) && near(corner, palette::kField, 10);
    const bool star = near(centre, starGrey, 12);
    // The field before each home column carries the arrow into it.
    const bool entry = i % G::kSeatSpacing == G::kSeatSpacing - 2;
    if (G::isStarField(i))
      EXPECT_TRUE(star) << "star field " << i;
    else if (entry)
      EXPECT_FALSE(plain) << "entry field " << i;
    else if (G::isStartField(i))
      EXPECT_FALSE(plain) << "start field " << i;
    else
      EXPECT_TRUE(plain) << "plain field " << i << " is marked";
  }
}

TEST(DiePicture, EachFaceShowsAsManyPipsAsItsValue) {
  for (int value = 1; value <= 6; ++value) {
    const Canvas face = PiecePainter::dieFace(value, 1.0f);
    const int pips = countBlobs(face, [](Rgba p) {
      return p.a > 200 && p.g < 90 && p.b < 90;  // dark or red pips on the white face
    });
    EXPECT_EQ(pips, value) << "face " << value;
  }
}

TEST(PawnPicture, SingleAndJointTopsDifferAndTintToTheSeatColour) {
  const Canvas single = PiecePainter::pawnTop(1.0f);
  const Canvas joint = PiecePainter::pawnTopMultiple(1.0f);
  ASSERT_EQ(single.width(), joint.width());
  EXPECT_NE(single.pixels(), joint.pixels());
  // The body is light grey so a widget tint shows the seat colour almost unchanged.
  const Rgba body = single.at(single.width() / 2, single.height() / 2);
  EXPECT_GT(body.a, 250);
  EXPECT_GT(std::min({body.r, body.g, body.b}), 150);
}

TEST(FacePictures, EveryAvatarAndEveryEmojiIsDistinct) {
  std::set<std::vector<uint8_t>> avatars;
  for (int i = 0; i < FacePainter::kAvatarCount; ++i) avatars.insert(FacePainter::avatar(i, 0.5f).pixels());
  EXPECT_EQ(avatars.size(), static_cast<size_t>(FacePainter::kAvatarCount));
  std::set<std::vector<uint8_t>> emojis;
  for (int i = 0; i < FacePainter::kEmojiCount; ++i) emojis.insert(FacePainter::emoji(i, 0.5f).pixels());
  EXPECT_EQ(emojis.size(), static_cast<size_t>(FacePainter::kEmojiCount));
  // Indices wrap instead of reading outside the tables.
  EXPECT_EQ(FacePainter::emoji(-1, 0.5f).pixels(), FacePainter::emoji(59, 0.5f).pixels());
  EXPECT_EQ(FacePainter::avatar(12, 0.5f).pixels(), FacePainter::avatar(0, 0.5f).pixels());
}

TEST(RingPicture, IsOpaqueOnTheRingAndClearInsideAndOutside) {
  const Canvas ring = WidgetPainter::ring(1.0f);
  const int m = ring.width() / 2;
  EXPECT_GT(ring.at(m, m - 50).a, 250);  // on the ring (radius 46..55)
  EXPECT_EQ(ring.at(m, m).a, 0);         // the avatar shows through the middle
  EXPECT_EQ(ring.at(1, 1).a, 0);
}

TEST(CanvasShapes, CompositeOverTheExistingPixelsWithSoftEdges) {
  Canvas c(20, 20);
  c.clear(Rgba{0, 0, 255, 255});
  c.fillCircle(10, 10, 6.3f, Rgba{255, 0, 0, 128});
  const Rgba middle = c.at(10, 10);
  EXPECT_NEAR(middle.r, 128, 2);
  EXPECT_NEAR(middle.b, 127, 2);
  EXPECT_EQ(middle.a, 255);
  // A pixel on the edge gets part of the paint, one well outside none.
  const Rgba edge = c.at(16, 10);
  EXPECT_GT(edge.r, 0);
  EXPECT_LT(edge.r, middle.r);
  EXPECT_EQ(c.at(19, 19), (Rgba{0, 0, 255, 255}));
}

}  // namespace
}  // namespace ludo::scenes
