// Placeholder art: icons read as their shape and glyph, panels slice, sounds have the asked
// length and pitch, fade in and out, and the music loop joins without a click.
// HS_DUMP_ART=DIR writes the test icons there as PNG files to look at.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/art/sound_art.h"
#include "engine/art/sprite_art.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/log.h"
#include "engine/render/font.h"
#include "support/sprite_pixels.h"

using namespace engine;
using namespace engine::art;
using testing_support::At;
using testing_support::Dump;
using testing_support::Px;

namespace {

// The icon test skips itself when this is false, because its white pixel count needs a drawn
// glyph.
bool HasFont() { return std::filesystem::exists(std::string(Font::kDefaultDirectory) + "/DejaVuSans.ttf"); }

// Dominant frequency by counting rising zero crossings.
float ZeroCrossingHz(const Pcm& p, size_t from, size_t to) {
  int crossings = 0;
  // Starts one past from because each step looks back a sample; to must not exceed the sample
  // count. A wave climbs from negative to zero or above once per period, so a sample of exactly 0
  // is not counted twice.
  for (size_t i = from + 1; i < to; ++i)
    if (p.samples[i - 1] < 0 && p.samples[i] >= 0) ++crossings;
  // The divisor is the window in seconds: 16000 samples at 44100 Hz last 0.363 s, so 160 crossings
  // read as 441 Hz. One crossing more or less shifts that by about 2.8 Hz, so shorter windows need
  // wider tolerances.
  return crossings / (static_cast<float>(to - from) / p.sampleRate);
}

}  // namespace

TEST(SpriteArt, IconsShowTheirShapeAndGlyph) {
  if (!HasFont()) GTEST_SKIP() << "fonts-dejavu-core is not installed";
  struct Case { IconShape shape; const char* glyph; };
  const Case cases[] = {{IconShape::Circle, "7"}, {IconShape::RoundedBox, "A"}, {IconShape::Star, "5"},
                        {IconShape::Diamond, "?"}, {IconShape::Hexagon, "x2"}, {IconShape::Shield, "B"}};
  for (const Case& c : cases) {
    IconStyle st;
    st.shape = c.shape;
    st.glyph = c.glyph;
    st.fill = Color(0.9f, 0.2f, 0.2f);
    const std::string name = std::string("icon_") + std::to_string(static_cast<int>(c.shape));
    Sprite s = MakeIcon(name, st);
    Dump(s);
    ASSERT_EQ(s.width, 128);
    ASSERT_EQ(s.pixels.size(), 128u * 128u * 4u);
    EXPECT_EQ(At(s, 0, 127).a, 0) << name;  // corners outside every shape
    EXPECT_EQ(At(s, 127, 0).a, 0) << name;
    // The glyph is white on red: both colours occur inside the shape.
    int white = 0, red = 0;
    // Only the middle 64 by 64 pixels are scanned. The fill comes out near (230, 51, 51), so it
    // passes the red test and never the white one; blended edge pixels may count as neither.
    for (int y = 32; y < 96; ++y)
      for (int x = 32; x < 96; ++x) {
        const Px p = At(s, x, y);
        if (p.a == 255 && p.r > 240 && p.g > 240 && p.b > 240) ++white;
        if (p.a == 255 && p.r > 200 && p.g < 90) ++red;
      }
    EXPECT_GT(white, 150) << name;
    EXPECT_GT(red, 150) << name;
  }
}

TEST(SpriteArt, BadSizesAreClampedWithAnError) {
  LogCapture log;
  // The errors are expected, so they are kept off the console while the capture still records
  // them. It is switched back on before the checks.
  Debug::SetConsoleEnabled(false);
  IconStyle st;
  st.size = 4;
  st.glyphHeight = 3;
  Sprite s = MakeIcon("tiny", st);
  Debug::SetConsoleEnabled(true);
  EXPECT_EQ(s.width, 8);
  EXPECT_TRUE(log.Contains("MakeIcon 'tiny': size 4 is outside 8..1024", LogLevel::Error));
  EXPECT_TRUE(log.Contains("glyphHeight 3 is outside", LogLevel::Error));
}

TEST(SpriteArt, PanelsCarryTheirCornersAsTheSliceBorderAndRegister) {
  Sprite p = MakePanel("panel", 64, 40, 12, Color(1, 1, 1, 1), Color(0, 0, 0, 1), 2);
  Dump(p);
  // Corner radius 12 plus outline 2 gives 14.
  EXPECT_EQ(p.border.x, 14);
  EXPECT_EQ(p.border.w, 14);
  EXPECT_EQ(At(p, 0, 0).a, 0);         // the rounded corner
  EXPECT_EQ(At(p, 32, 20).a, 255);     // the middle
  EXPECT_EQ(At(p, 32, 20).r, 255);
  EXPECT_LT(At(p, 32, 0).r, 40);       // the outline at the bottom edge
  Sprite arrow = MakeArrow("arrow", 64, Color::white());
  Dump(arrow);
  EXPECT_GT(At(arrow, 54, 32).a, 200);  // it points right
  EXPECT_EQ(At(arrow, 1, 32).a, 0);
  const Sprite* reg = RegisterSprite(MakeDisc("disc_for_test", 32, Color::white()));
  // Must stop here on null, since the pointer is dereferenced below.
  ASSERT_NE(reg, nullptr);
  EXPECT_EQ(SpriteRegistry::Find("disc_for_test"), reg);
  EXPECT_EQ(At(*reg, 16, 16).a, 255);
  EXPECT_EQ(At(*reg, 0, 0).a, 0);
}

TEST(SoundArt, TonesAndChirpsHaveTheirLengthPitchAndEnvelope) {
  const Pcm t = Tone(440, 0.5f, Wave::Sine, {0.01f, 0.05f, 0.8f, 0.1f}, 0.5f);
  // Half a second at 44100 frames per second.
  EXPECT_EQ(t.frames(), 22050);
  EXPECT_NEAR(ZeroCrossingHz(t, 2000, 18000), 440, 5);
  EXPECT_EQ(t.samples.front(), 0.0f);  // starts and ends silent: no click
  EXPECT_NEAR(t.samples.back(), 0.0f, 1e-3);
  float peak = 0;
  for (float v : t.samples) peak = std::max(peak, std::fabs(v));
  EXPECT_NEAR(peak, 0.5f, 0.01f);

  const Pcm c = Chirp(200, 800, 1.0f, Wave::Sine, {0.001f, 0, 1, 0.001f});
  // A window of 4410 samples is 0.1 s, so each crossing is worth 10 Hz. The pitch keeps moving
  // inside it, so the expected value lies a little above 200 here and a little below 800 at the
  // end.
  EXPECT_NEAR(ZeroCrossingHz(c, 0, 4410), 215, 20);           // near the start
  EXPECT_NEAR(ZeroCrossingHz(c, 39690, 44100), 760, 40);      // near the end
  for (Wave w : {Wave::Square, Wave::Triangle, Wave::Saw}) {
    const Pcm p = Tone(300, 0.2f, w);
    EXPECT_NEAR(ZeroCrossingHz(p, 500, 8000), 300, 10) << static_cast<int>(w);
  }
}

TEST(SoundArt, NoiseIsRepeatableByItsSeedAndFiltered) {
  const Pcm a = NoiseBurst(0.3f, {}, 0.5f, 6000, 42), b = NoiseBurst(0.3f, {}, 0.5f, 6000, 42);
  const Pcm other = NoiseBurst(0.3f, {}, 0.5f, 6000, 43);
  EXPECT_EQ(a.samples, b.samples);
  EXPECT_NE(a.samples, other.samples);
  // A low cutoff leaves fewer zero crossings than a high one.
  EXPECT_LT(ZeroCrossingHz(NoiseBurst(0.3f, {0, 0, 1, 0}, 0.5f, 300, 5), 0, 13000),
            ZeroCrossingHz(NoiseBurst(0.3f, {0, 0, 1, 0}, 0.5f, 8000, 5), 0, 13000));
}

TEST(SoundArt, JoiningMixingAndBadValues) {
  const Pcm a = Tone(440, 0.1f), b = Tone(660, 0.1f);
  const Pcm joined = Concat(a, b, 0.05f);
  // The 0.05 s gap adds 2205 silent frames: 4410 + 4410 + 2205 = 11025.
  EXPECT_EQ(joined.frames(), a.frames() + b.frames() + 2205);
  const Pcm mixed = MixInto(a, b, 0.05f);
  // Here 0.05 s is where b starts inside a, so they overlap. b ends last, at 2205 + 4410 = 6615
  // frames, and sets the length.
  EXPECT_EQ(mixed.frames(), 2205 + b.frames());
  for (float v : mixed.samples) EXPECT_LE(std::fabs(v), 1.0f);

  LogCapture log;
  Debug::SetConsoleEnabled(false);
  // One call breaks both limits: the length is cut to 30 s, and each bad value logs its own error.
  EXPECT_EQ(Tone(5, 100).frames(), 30 * 44100);
  Pcm stereo = a;
  stereo.channels = 2;
  // With differing channel counts the first sound comes back alone.
  EXPECT_EQ(Concat(a, stereo).frames(), a.frames());
  Debug::SetConsoleEnabled(true);
  EXPECT_TRUE(log.Contains("Tone: frequency 5 Hz is outside 20..20000", LogLevel::Error));
  EXPECT_TRUE(log.Contains("Tone: length 100 s is outside 0..30", LogLevel::Error));
  EXPECT_TRUE(log.Contains("do not join", LogLevel::Error));
}

TEST(SoundArt, MusicLoopsCleanlyAndBecomesARegisteredClip) {
  const Pcm m = MusicLoop(120, 4, 3);
  // At 120 beats a minute a beat is 22050 frames, so four bars of four beats make 352800 frames,
  // or 8 s.
  EXPECT_EQ(m.frames(), 4 * 4 * 22050);  // 16 beats of half a second
  EXPECT_NEAR(m.samples.front(), 0.0f, 1e-3);
  EXPECT_NEAR(m.samples.back(), 0.0f, 1e-3);
  float peak = 0;
  for (float v : m.samples) peak = std::max(peak, std::fabs(v));
  // Silence would pass the checks on both ends, so the loop must also be audible.
  EXPECT_GT(peak, 0.1f);
  EXPECT_LE(peak, 1.0f);
  EXPECT_EQ(MusicLoop(120, 4, 3).samples, m.samples);

  auto clip = RegisterClip("test_music", m);
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(AudioClip::Find("test_music"), clip);
  EXPECT_EQ(clip->samples(), m.frames());
  EXPECT_NEAR(clip->length(), 8.0f, 1e-4);
  ASSERT_TRUE(clip->hasData());
  EXPECT_EQ(*clip->data(), m.samples);
  // Takes the name out of the registry so that it does not outlast this test.
  AudioClip::Unregister("test_music");
}
