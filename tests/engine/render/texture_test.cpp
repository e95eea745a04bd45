// Half floats, 2-D textures, render textures with read-back, and PNG output.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>

#include "engine/render/half.h"
#include "engine/render/quiet_log.h"
#include "engine/render/render_texture.h"
#include "engine/render/texture2d.h"

using namespace engine;

TEST(Half, EveryHalfSurvivesARoundTripThroughFloat) {
  // The counter is wider than the value it walks through: a uint16_t would wrap from 0xFFFF to 0
  // and the loop would never end.
  for (uint32_t h = 0; h <= 0xFFFF; ++h) {
    const float f = HalfToFloat(static_cast<uint16_t>(h));
    // An exponent with all five bits set means infinity when the mantissa is zero and NaN
    // otherwise. 0x7C00 and 0xFC00 are therefore infinities and go through the exact comparison
    // below.
    const bool nan = (h & 0x7C00) == 0x7C00 && (h & 0x3FF) != 0;
    if (nan) {
      EXPECT_TRUE(std::isnan(f)) << std::hex << h;
      // A NaN only has to remain a NaN. Its payload bits may change on the way, so the bit pattern
      // is not compared.
      EXPECT_TRUE(std::isnan(HalfToFloat(FloatToHalf(f)))) << std::hex << h;
    } else {
      // Bits are compared, not values, so 0x8000 must come back as negative zero. ASSERT ends the
      // test at the first mismatch and so avoids thousands of repeated failures.
      ASSERT_EQ(FloatToHalf(f), h) << std::hex << h << " -> " << f;
    }
  }
}

TEST(Half, FloatsRoundToTheNearestHalfTiesToEven) {
  struct Case { float in; uint16_t out; };
  // Just above 1 the halves are 1/1024 apart, so 1 + 1/2048 is exactly between 0x3C00 and 0x3C01
  // and goes to the even one. At the top, 65520 is half way between 65504 and 65536. The even
  // choice there is 65536, which does not fit and becomes infinity.
  const Case cases[] = {
      {0.0f, 0x0000}, {-0.0f, 0x8000}, {1.0f, 0x3C00}, {-2.0f, 0xC000}, {0.5f, 0x3800},
      {65504.0f, 0x7BFF},                   // largest half
      {65519.0f, 0x7BFF}, {65520.0f, 0x7C00},  // rounds up to infinity from 65520
      {1e10f, 0x7C00}, {-1e10f, 0xFC00},
      {std::numeric_limits<float>::infinity(), 0x7C00},
      {1.0f + 1.0f / 2048.0f, 0x3C00},         // tie between 1 and the next half: even is 1
      {1.0f + 3.0f / 2048.0f, 0x3C02},         // tie: even is 1 + 2/1024
      {1.0f + 1.0f / 2048.0f + 1e-6f, 0x3C01},  // just above the tie
      {6.103515625e-05f, 0x0400},              // smallest normal 2^-14
      {5.9604644775390625e-08f, 0x0001},       // smallest subnormal 2^-24
      {2.98023223876953125e-08f, 0x0000},      // 2^-25: tie, rounds to even 0
      {4.5e-08f, 0x0001},
      {1e-9f, 0x0000},
      {1023.0f * 5.9604644775390625e-08f, 0x03FF},  // largest subnormal
      {1023.75f * 5.9604644775390625e-08f, 0x0400},  // rounds up into the normals
  };
  for (const Case& c : cases) EXPECT_EQ(FloatToHalf(c.in), c.out) << c.in;
  EXPECT_TRUE(std::isnan(HalfToFloat(FloatToHalf(std::numeric_limits<float>::quiet_NaN()))));
  // A NaN whose payload sits in the low bits only still stays NaN.
  EXPECT_TRUE(std::isnan(HalfToFloat(FloatToHalf(std::bit_cast<float>(0x7F800001u)))));
}

TEST(Texture2D, PixelsStoreByFormatAndWrapOnRead) {
  Texture2D t(3, 2);
  t.SetPixel(0, 0, Color(1, 0.5f, 0, 1));
  // Channels are clamped to 0..1, multiplied by 255 and rounded: 0.25 gives 63.75 and is stored as
  // 64, 0.2 gives 51, and -1 becomes 0. The first pixel's 0.5 gives 127.5 and is stored as 128.
  t.SetPixel(2, 1, Color(2, -1, 0.25f, 0.2f));  // 8 bits a channel: clamped, rounded
  t.SetPixel(3, 0, Color::red());              // outside: ignored
  EXPECT_EQ(t.GetPixel(0, 0), Color(1, 128 / 255.0f, 0, 1));
  EXPECT_EQ(t.GetPixel(2, 1), Color(1, 0, 64 / 255.0f, 51 / 255.0f));
  EXPECT_EQ(t.GetPixel(3, 2), t.GetPixel(0, 0));  // repeat
  // Negative coordinates wrap too: -1 means the last column and row, here (2, 1). The % operator
  // of C++ alone would give -1, so this case needs its own check.
  EXPECT_EQ(t.GetPixel(-1, -1), t.GetPixel(2, 1));
  t.wrapMode = TextureWrapMode::Clamp;
  // With Clamp, 5 is held at column 2 and 7 at row 1. Repeat would have given column 2 as well but
  // also row 1, since 5 mod 3 is 2 and 7 mod 2 is 1.
  EXPECT_EQ(t.GetPixel(5, 7), t.GetPixel(2, 1));
  EXPECT_EQ(t.GetRawTextureData().size(), 3u * 2u * 4u);

  Texture2D h(2, 1, TextureFormat::RGBAHalf);
  h.SetPixel(1, 0, Color(1.5f, -3.0f, 1000.0f, 0.1f));
  // The first three values are exact in half precision and are not clamped. 0.1 is not exact, so
  // the expected value goes through the same conversion instead of being written as 0.1f.
  EXPECT_EQ(h.GetPixel(1, 0), Color(1.5f, -3.0f, 1000.0f, HalfToFloat(FloatToHalf(0.1f))));
  EXPECT_EQ(h.GetRawTextureData().size(), 2u * 8u);
}

TEST(Texture2D, SetPixelsNeedsOneColourPerTexel) {
  QuietLog q;
  Texture2D t(2, 2);
  t.name = "tiles";
  EXPECT_FALSE(t.SetPixels({Color::red()}));
  EXPECT_TRUE(q.Error("Texture2D 'tiles': SetPixels got 1 colours for a 2x2 texture"));
  // A refused call writes nothing, not even the one colour it was given: the first texel is still
  // clear.
  EXPECT_EQ(t.GetPixel(0, 0), Color::clear());
  // The index is y * width + x, so in this 2x2 texture entry 1 is (1, 0) and entry 2 is (0, 1).
  // Four different colours make a swapped axis visible.
  const std::vector<Color> colors = {Color::red(), Color::green(), Color::blue(), Color::white()};
  ASSERT_TRUE(t.SetPixels(colors));
  EXPECT_EQ(t.GetPixel(1, 0), Color::green());  // bottom row first
  EXPECT_EQ(t.GetPixel(0, 1), Color::blue());
  EXPECT_EQ(t.GetPixels(), colors);
  // Only a change of the version is checked, not by how much, so nothing should rely on it going
  // up by one.
  const uint64_t v = t.version();
  t.Apply();
  EXPECT_NE(t.version(), v);
}

TEST(Texture2D, BadSizeGivesAnEmptyTextureAndAnError) {
  QuietLog q;
  // Zero, negative and one past the limit are covered. The bad texture must still take reads,
  // writes and encoding without touching storage it does not have.
  for (auto [w, h] : {std::pair{0, 4}, std::pair{-1, 1}, std::pair{kMaxTextureSize + 1, 1}}) {
    Texture2D t(w, h);
    EXPECT_EQ(t.width(), 0);
    EXPECT_EQ(t.GetPixel(0, 0), Color::clear());
    t.SetPixel(0, 0, Color::red());
    EXPECT_TRUE(t.EncodeToPNG().empty());
  }
  // The errors are read after the loop because the log was created before it and keeps the lines
  // of each round.
  EXPECT_TRUE(q.Error("size 0x4 is out of range"));
  EXPECT_TRUE(q.Error("size -1x1"));
}

TEST(RenderTexture, CreateReleaseAndRandomWrite) {
  QuietLog q;
  RenderTexture rt(4, 2, 0, RenderTextureFormat::ARGBHalf);
  rt.name = "bake.posText";
  EXPECT_FALSE(rt.IsCreated());
  EXPECT_EQ(rt.ReadTexel(0, 0), Color::clear());
  // This has to come before Create, since the flag is refused once the storage exists, as the
  // later part of the test shows.
  rt.SetEnableRandomWrite(true);
  ASSERT_TRUE(rt.Create());
  // Four half floats take 8 bytes a texel, so 4 x 2 texels need 64 bytes.
  EXPECT_EQ(rt.pixels().bytes().size(), 4u * 2u * 8u);
  rt.WriteTexel(3, 1, Color(0.25f, -7.5f, 2048.0f, 1.0f));
  rt.WriteTexel(4, 1, Color::red());  // outside: dropped
  EXPECT_EQ(rt.ReadTexel(3, 1), Color(0.25f, -7.5f, 2048.0f, 1.0f));
  EXPECT_EQ(rt.ReadTexel(-1, 0), Color::clear());

  rt.SetEnableRandomWrite(false);  // not while created
  EXPECT_TRUE(rt.enableRandomWrite());
  EXPECT_TRUE(q.Error("'bake.posText': enableRandomWrite cannot change"));
  rt.Release();
  EXPECT_FALSE(rt.IsCreated());
  // The same call that was refused above is accepted after Release. A change to a live target
  // therefore means releasing it, setting the flag and creating it again.
  rt.SetEnableRandomWrite(false);
  EXPECT_FALSE(rt.enableRandomWrite());

  RenderTexture empty(1024, 0, 0, RenderTextureFormat::ARGBHalf);
  empty.name = "short.normText";
  // A height of zero makes Create return false and log the target's name and size, so callers have
  // to check the result.
  EXPECT_FALSE(empty.Create());
  EXPECT_TRUE(q.Error("RenderTexture 'short.normText': size 1024x0"));
}

TEST(RenderTexture, ActiveTargetIsClearedAndReadBackIntoATexture) {
  // Held by unique_ptr so that the test can destroy the target at a chosen moment while it is
  // still the active one.
  auto rt = std::make_unique<RenderTexture>(4, 3, 0, RenderTextureFormat::ARGBHalf);
  RenderTexture::SetActive(rt.get());
  EXPECT_TRUE(rt->IsCreated());  // activation creates it
  GL::Clear(true, true, Color(0.5f, 0.5f, 0.5f, 1));
  EXPECT_EQ(rt->ReadTexel(2, 2), Color(0.5f, 0.5f, 0.5f, 1));
  // Clearing again leaves known content before the per-texel pattern below. There red depends on x
  // and green on y, so a texel read from the wrong place is noticed.
  GL::Clear(true, true, Color::clear());
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) rt->WriteTexel(x, y, Color(x * 0.25f, y * 10.0f, -1.0f, 1.0f));

  // The whole texture, as a readable half-float copy.
  Texture2D copy(4, 3, TextureFormat::RGBAHalf);
  // ReadPixels takes its source from the active render texture and not from an argument, so
  // SetActive has to come first.
  ASSERT_TRUE(copy.ReadPixels(Rect(0, 0, 4, 3), 0, 0));
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(copy.GetPixel(x, y), Color(x * 0.25f, y * 10.0f, -1.0f, 1.0f));

  // A part, into an 8-bit texture at an offset: values clamp to 0..1.
  Texture2D part(3, 3);
  // Source texels (2, 1) and (3, 1) go to (1, 2) and (2, 2). Their red values 0.5 and 0.75 are
  // stored as 128 and 191, green 10 is held at 1 and blue -1 at 0.
  ASSERT_TRUE(part.ReadPixels(Rect(2, 1, 2, 1), 1, 2));
  EXPECT_EQ(part.GetPixel(1, 2), Color(128 / 255.0f, 1.0f, 0.0f, 1.0f));
  EXPECT_EQ(part.GetPixel(2, 2), Color(191 / 255.0f, 1.0f, 0.0f, 1.0f));
  EXPECT_EQ(part.GetPixel(0, 2), Color::clear());

  {
    QuietLog q;
    // Reaching past either texture copies the part inside and reports the rest.
    Texture2D small(2, 2);
    small.name = "small";
    // Only column 3 of the source is inside the 4 texel width, and the target has two rows. So (3,
    // 0) and (3, 1) are copied to column 0, while column 1 would come from x = 4 and stays clear.
    // The result is false although part was copied.
    EXPECT_FALSE(small.ReadPixels(Rect(3, 0, 4, 4), 0, 0));
    EXPECT_EQ(small.GetPixel(0, 1), Color(191 / 255.0f, 1, 0, 1));
    EXPECT_EQ(small.GetPixel(1, 1), Color::clear());
    EXPECT_TRUE(q.Error("Texture2D 'small': ReadPixels rectangle"));
    EXPECT_FALSE(small.ReadPixels(Rect(std::nanf(""), 0, 1, 1), 0, 0));
  }

  rt.reset();  // destroying the active target leaves no dangling one
  EXPECT_EQ(RenderTexture::active(), nullptr);
  // A new capture is needed because the one in the block above has ended and turned the console
  // back on.
  QuietLog q;
  Texture2D t(1, 1);
  EXPECT_FALSE(t.ReadPixels(Rect(0, 0, 1, 1), 0, 0));
  EXPECT_TRUE(q.Error("no active render texture"));
}

TEST(Texture2D, EncodesAndWritesPNGTopRowFirst) {
  Texture2D t(3, 2);
  t.SetPixels({Color::red(), Color::green(), Color::blue(),  // bottom row
               Color(1, 1, 1, 0.5f), Color::black(), Color(0.2f, 0.4f, 0.6f, 0.8f)});
  const std::vector<uint8_t> png = t.EncodeToPNG();
  // An ASSERT, because the signature check below reads eight bytes from the start of the vector
  // without looking at its size.
  ASSERT_GT(png.size(), 8u);
  const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  EXPECT_TRUE(std::equal(signature, signature + 8, png.begin()));

  int w = 0, h = 0, channels = 0;
  // The last argument asks stb for four channels whatever the file holds, while channels receives
  // the file's own count. The comparison can therefore rely on RGBA bytes.
  stbi_uc* pixels = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &w, &h, &channels, 4);
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(w, 3);
  EXPECT_EQ(h, 2);
  // The bytes are copied out before stbi_image_free releases the decoder's buffer, so the
  // comparison below does not touch freed memory.
  const std::vector<uint8_t> got(pixels, pixels + 3 * 2 * 4);
  stbi_image_free(pixels);
  // The image was set with its bottom row first, and a PNG is stored from the top, so the two rows
  // change places. The channels 0.2, 0.4, 0.6 and 0.8 become 51, 102, 153 and 204.
  const std::vector<uint8_t> expected = {255, 255, 255, 128, 0, 0, 0, 255, 51, 102, 153, 204,  // top row
                                         255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255};
  EXPECT_EQ(got, expected);

  const std::filesystem::path file = std::filesystem::temp_directory_path() / "hs_render_texture_test.png";
  ASSERT_TRUE(t.SaveToPNG(file.string()));
  std::ifstream in(file, std::ios::binary);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  const std::vector<uint8_t> written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(written, png);
  std::filesystem::remove(file);

  QuietLog q;
  EXPECT_FALSE(t.SaveToPNG("/nonexistent-dir/x.png"));
  EXPECT_TRUE(q.Error("cannot write PNG file '/nonexistent-dir/x.png'"));
}
