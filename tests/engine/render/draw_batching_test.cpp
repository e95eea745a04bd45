// Merging draws without changing the picture: a draw moves back to an earlier one of its kind only
// past draws it shares no pixel with, batches keep their draws' order, and the UI list's merged
// batches hold exactly the triangles they held before, each pixel's triangles in the old order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/render/draw_batching.h"
#include "engine/render/texture2d.h"
#include "engine/render/ui_draw.h"

using namespace engine;

namespace {

constexpr float kW = 640, kH = 640;

ScreenBox Box(float x, float y, float size = 40) { return {x, y, x + size, y + size}; }

std::vector<std::vector<uint32_t>> Merge(const std::vector<ScreenBox>& boxes, const std::vector<uint32_t>& kinds) {
  return MergeDisjointDraws(boxes, kinds, kW, kH);
}

}  // namespace

TEST(MergeDisjointDraws, MovesADrawOnlyPastDrawsItSharesNoPixelWith) {
  struct Case {
    const char* what;
    std::vector<ScreenBox> boxes;
    std::vector<uint32_t> kinds;
    std::vector<std::vector<uint32_t>> batches;
  };
  const std::vector<Case> cases = {
      {"apart: one batch per kind", {Box(0, 0), Box(100, 0), Box(200, 0), Box(300, 0)}, {1, 2, 1, 2},
       {{0, 2}, {1, 3}}},
      {"the third covers the second: it stays after it", {Box(0, 0), Box(100, 0), Box(110, 10)}, {1, 2, 1},
       {{0}, {1}, {2}}},
      {"one blocked, a later one still joins", {Box(0, 0), Box(100, 0), Box(110, 10), Box(400, 400)}, {1, 2, 1, 1},
       {{0, 3}, {1}, {2}}},
      {"the same kind overlapping itself stays in order", {Box(0, 0), Box(10, 10), Box(20, 20)}, {1, 1, 1},
       {{0, 1, 2}}},
      {"a draw of unknown extent blocks everything after it",
       {Box(0, 0), {-Mathf::Infinity, -Mathf::Infinity, Mathf::Infinity, Mathf::Infinity}, Box(500, 500)},
       {1, 2, 1},
       {{0}, {1}, {2}}},
      {"nothing to draw", {}, {}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Merge(c.boxes, c.kinds), c.batches) << c.what;
}

TEST(MergeDisjointDraws, EveryReorderedPairIsDisjoint) {
  // A crowd of boxes in four kinds, many overlapping: whatever is merged, two draws that share
  // pixels are drawn in their first order, and every draw is drawn once.
  std::vector<ScreenBox> boxes;
  std::vector<uint32_t> kinds;
  for (int i = 0; i < 120; ++i) {
    boxes.push_back(Box(static_cast<float>((i * 53) % 600), static_cast<float>((i * 97) % 600), 30.0f + (i % 5) * 20));
    kinds.push_back(static_cast<uint32_t>(i % 4));
  }
  const auto batches = Merge(boxes, kinds);
  std::vector<size_t> position(boxes.size(), 0);
  size_t drawn = 0, next = 0;
  for (const auto& b : batches) {
    for (uint32_t k : b) {
      EXPECT_EQ(kinds[k], kinds[b.front()]);
      position[k] = next++;
      ++drawn;
    }
  }
  ASSERT_EQ(drawn, boxes.size());
  EXPECT_LT(batches.size(), boxes.size()) << "some draws merged";
  for (size_t a = 0; a < boxes.size(); ++a)
    for (size_t b = a + 1; b < boxes.size(); ++b)
      if (boxes[a].Overlaps(boxes[b])) {
        EXPECT_LT(position[a], position[b]) << a << " and " << b << " overlap";
      }
}

TEST(UiMergeBatches, SameTextureMergesAcrossDisjointQuadsNeverAcrossOverlappingOnes) {
  auto icon = std::make_shared<Texture2D>(4, 4);
  auto glyphs = std::make_shared<Texture2D>(4, 4);
  UiDrawList l;
  // Three buttons side by side, each a panel with an icon and a label: six batches in the list.
  for (int i = 0; i < 3; ++i) {
    const float x = 10.0f + 200.0f * i;
    l.AddQuad(Rect(x, 10, 150, 150), Rect(0, 0, 1, 1), Color::white(), icon);
    l.AddQuad(Rect(x + 20, 20, 100, 30), Rect(0, 0, 1, 1), Color::black(), glyphs);
  }
  // A banner across all of them; a label and an icon far above; a label on the banner.
  l.AddQuad(Rect(0, 0, 640, 60), Rect(0, 0, 1, 1), Color(0, 0, 0, 0.5f), icon);
  l.AddQuad(Rect(300, 400, 100, 30), Rect(0, 0, 1, 1), Color::black(), glyphs);
  l.AddQuad(Rect(500, 500, 50, 50), Rect(0, 0, 1, 1), Color::white(), icon);
  l.AddQuad(Rect(20, 30, 100, 20), Rect(0, 0, 1, 1), Color::white(), glyphs);
  ASSERT_EQ(l.batches().size(), 10u);

  std::vector<uint32_t> indices;
  const std::vector<UiBatch> merged = MergeBatches(l, kW, kH, indices);
  // The panels and the far icon in one draw, the labels and the far label in the next; the
  // banner covers the buttons, so it and the label on it stay after them.
  ASSERT_EQ(merged.size(), 4u);
  EXPECT_EQ(merged[0].texture, icon);
  EXPECT_EQ(merged[0].indexCount, 24u);
  EXPECT_EQ(merged[1].texture, glyphs);
  EXPECT_EQ(merged[1].indexCount, 24u);
  EXPECT_EQ(merged[2].texture, icon);
  EXPECT_EQ(merged[2].indexCount, 6u);
  EXPECT_EQ(merged[3].texture, glyphs);
  EXPECT_EQ(merged[3].indexCount, 6u);
  EXPECT_EQ(std::vector<uint32_t>(indices.end() - 6, indices.end()),
            std::vector<uint32_t>(l.indices().end() - 6, l.indices().end()))
      << "the label on the banner is drawn last";
  ASSERT_EQ(indices.size(), l.indices().size());
  std::vector<uint32_t> a = indices, b = l.indices();
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  EXPECT_EQ(a, b) << "the same triangles, only reordered";
  for (size_t k = 1; k < merged.size(); ++k)
    EXPECT_EQ(merged[k].firstIndex, merged[k - 1].firstIndex + merged[k - 1].indexCount);
}

TEST(UiMergeBatches, DifferentClipsDoNotMerge) {
  auto tex = std::make_shared<Texture2D>(4, 4);
  UiDrawList l;
  l.AddQuad(Rect(0, 0, 50, 50), Rect(0, 0, 1, 1), Color::white(), tex);
  l.AddQuad(Rect(100, 0, 50, 50), Rect(0, 0, 1, 1), Color::white());
  l.PushClip(Rect(200, 0, 100, 100));
  l.AddQuad(Rect(200, 0, 50, 50), Rect(0, 0, 1, 1), Color::white(), tex);
  l.PopClip();
  l.AddQuad(Rect(400, 0, 50, 50), Rect(0, 0, 1, 1), Color::white(), tex);
  std::vector<uint32_t> indices;
  const std::vector<UiBatch> merged = MergeBatches(l, kW, kH, indices);
  ASSERT_EQ(merged.size(), 3u);
  EXPECT_FALSE(merged[0].clipped);
  EXPECT_EQ(merged[0].indexCount, 12u) << "the unclipped quads of the texture";
  EXPECT_TRUE(merged[2].clipped);
}
