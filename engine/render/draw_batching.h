// Merging draws into fewer draw calls without changing the picture. A draw may move back to an
// earlier one of the same kind only past draws that touch none of its pixels: two draws that
// share no pixel give the same picture in either order, whatever the blending and depth, so every
// pair whose order changes is such a pair. Screen boxes are conservative (a little larger than
// what is drawn); where they are unknown, a draw's box is the whole screen and it moves past
// nothing.
#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

namespace engine {

// A screen rectangle in pixels, x0 <= x1, y0 <= y1.
struct ScreenBox {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool Overlaps(const ScreenBox& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

// The draws 0..n-1 (their boxes in `boxes`, on a screen of width x height pixels) grouped into
// batches, in the order the batches are drawn: a batch's first draw is the earliest not yet in a
// batch, and each later draw of the same kind (`kinds`, ids below n) joins it when it overlaps
// none of the draws it would move past. Within a batch the draws keep their order. Overlaps are
// judged on a coarse grid of the screen, so a batch may miss a draw it could have taken, never
// take one it must not. A draw alone of its kind costs no search.
std::vector<std::vector<uint32_t>> MergeDisjointDraws(const std::vector<ScreenBox>& boxes,
                                                      const std::vector<uint32_t>& kinds, float width,
                                                      float height);

namespace draw_batching_detail {

// The cells of a 64 x 64 grid over the screen that the draws passed over so far cover.
class CellGrid {
 public:
  static constexpr int kCells = 64;
  CellGrid(float width, float height)
      : sx_(width > 0 ? kCells / width : 0), sy_(height > 0 ? kCells / height : 0) {}
  void Clear() {
    for (uint64_t& row : rows_) row = 0;
  }
  // True when the box covers the whole grid (nothing can move past it).
  bool Mark(const ScreenBox& b) {
    int x0, y0, x1, y1;
    Span(b, x0, y0, x1, y1);
    const uint64_t bits = Bits(x0, x1);
    for (int y = y0; y <= y1; ++y) rows_[y] |= bits;
    return x0 == 0 && y0 == 0 && x1 == kCells - 1 && y1 == kCells - 1;
  }
  bool Touches(const ScreenBox& b) const {
    int x0, y0, x1, y1;
    Span(b, x0, y0, x1, y1);
    const uint64_t bits = Bits(x0, x1);
    for (int y = y0; y <= y1; ++y)
      if (rows_[y] & bits) return true;
    return false;
  }

 private:
  static int Cell(float v) {
    if (!(v > 0)) return 0;  // NaN too
    if (v >= kCells - 1) return kCells - 1;
    return static_cast<int>(v);
  }
  void Span(const ScreenBox& b, int& x0, int& y0, int& x1, int& y1) const {
    x0 = Cell(b.x0 * sx_);
    y0 = Cell(b.y0 * sy_);
    x1 = Cell(b.x1 * sx_);
    y1 = Cell(b.y1 * sy_);
  }
  static uint64_t Bits(int x0, int x1) {
    const uint64_t upTo = x1 >= 63 ? ~0ull : ((1ull << (x1 + 1)) - 1);
    return upTo & ~((1ull << x0) - 1);
  }
  float sx_, sy_;
  uint64_t rows_[kCells] = {};
};

}  // namespace draw_batching_detail

inline std::vector<std::vector<uint32_t>> MergeDisjointDraws(const std::vector<ScreenBox>& boxes,
                                                             const std::vector<uint32_t>& kinds, float width,
                                                             float height) {
  const size_t n = std::min(boxes.size(), kinds.size());
  std::vector<std::vector<uint32_t>> batches;
  std::vector<char> placed(n, 0);
  std::vector<uint32_t> left(n, 0);  // draws of each kind not yet in a batch
  for (size_t i = 0; i < n; ++i)
    if (kinds[i] < n) ++left[kinds[i]];
  draw_batching_detail::CellGrid passed(width, height);
  size_t firstOpen = 0;
  for (size_t i = 0; i < n; ++i) {
    if (placed[i]) continue;
    placed[i] = 1;
    batches.push_back({static_cast<uint32_t>(i)});
    const uint32_t kind = kinds[i];
    if (kind >= n || --left[kind] == 0) continue;
    passed.Clear();
    bool anyPassed = false;
    while (firstOpen < n && placed[firstOpen]) ++firstOpen;
    for (size_t j = std::max(i + 1, firstOpen); j < n; ++j) {
      if (placed[j]) continue;
      if (kinds[j] == kind && (!anyPassed || !passed.Touches(boxes[j]))) {
        placed[j] = 1;
        batches.back().push_back(static_cast<uint32_t>(j));
        if (--left[kind] == 0) break;
      } else {
        anyPassed = true;
        if (passed.Mark(boxes[j])) break;
      }
    }
  }
  return batches;
}

}  // namespace engine
