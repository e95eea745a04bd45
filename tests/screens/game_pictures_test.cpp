// The game's pictures: each a distinct shape on clear corners, none a speck.
// HS_DUMP_ART=DIR writes them there as PNG files to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "screens/game_pictures.h"
#include "support/sprite_pixels.h"

using namespace engine;
using hideseek::MakePicture;
using hideseek::Picture;
using testing_support::At;
using testing_support::Dump;
using testing_support::Px;

TEST(GamePictures, PicturesAreDistinctShapesWithClearCorners) {
  const Picture all[] = {Picture::BabyFace, Picture::Gear,      Picture::Coin,      Picture::Wheel, Picture::Shirt,
                         Picture::Cup,      Picture::CartonBox, Picture::Snowflake, Picture::Bolt};
  std::vector<std::vector<Px>> pictures;
  for (Picture p : all) {
    const std::string name = "picture_" + std::to_string(static_cast<int>(p));
    Sprite s = MakePicture(name, p, 96, Color(0.95f, 0.7f, 0.2f), Color(0.3f, 0.5f, 0.95f));
    Dump(s);
    ASSERT_EQ(s.width, 96);
    ASSERT_EQ(s.height, 96);
    EXPECT_EQ(At(s, 0, 0).a, 0) << name;
    EXPECT_EQ(At(s, 95, 95).a, 0) << name;
    std::vector<Px> picture;
    int solid = 0;
    for (int y = 0; y < 96; ++y)
      for (int x = 0; x < 96; ++x) {
        picture.push_back(At(s, x, y));
        solid += picture.back().a > 128;
      }
    EXPECT_GT(solid, 96 * 96 / 8) << name << ": a picture, not a speck";
    pictures.push_back(picture);
  }
  // No two pictures look alike: each differs from every other in many pixels.
  for (size_t i = 0; i < pictures.size(); ++i)
    for (size_t j = i + 1; j < pictures.size(); ++j) {
      int differ = 0;
      for (size_t k = 0; k < pictures[i].size(); ++k) {
        const Px& a = pictures[i][k];
        const Px& b = pictures[j][k];
        differ += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) + std::abs(a.a - b.a) > 90;
      }
      EXPECT_GT(differ, 400) << "pictures " << i << " and " << j;
    }
}
