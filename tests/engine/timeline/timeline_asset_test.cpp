// Reading timeline assets: the sample cut scene, its outputs by stream name, and broken files that
// must log the file and the field and give an empty timeline.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/timeline/timeline_asset.h"

using namespace engine;

namespace {
// Joins the source root given at build time with the tests' data folder, so the sample file is
// found whatever directory the tests run from.
std::string DataPath(const std::string& rel) { return std::string(HS_SOURCE_DIR) + "/tests/data/" + rel; }
}  // namespace

TEST(TimelineAssetLoad, SampleHasItsTracksSortedAndItsDurationFromTheContent) {
  // The capture has to exist before Load runs, since it is what counts the errors Load logs.
  LogCapture log;
  auto tl = TimelineAsset::Load(DataPath("timelines/intro_test.json"));
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
  // An ASSERT rather than an EXPECT, because the lines below index tracks up to 3 and would read
  // past the end of a shorter list.
  ASSERT_EQ(tl->tracks.size(), 4u);
  EXPECT_EQ(tl->name, "IntroTest");
  EXPECT_DOUBLE_EQ(tl->duration, 2.5);
  const TrackAsset& signals = tl->tracks[0];
  ASSERT_EQ(signals.signals.size(), 5u);
  EXPECT_EQ(signals.signals.front().method, "BeginSetUp");
  EXPECT_EQ(signals.signals.back().method, "OpenEyes");
  // std::get<int> throws if the argument holds another type, so this checks that the JSON number
  // arrived as an int as well as its value.
  EXPECT_EQ(std::get<int>(signals.signals[2].argument), 3);
  EXPECT_EQ(tl->tracks[1].postPlaybackState, PostPlaybackState::Inactive);
  const TrackAsset& anim = tl->tracks[3];
  ASSERT_EQ(anim.clips.size(), 2u);
  EXPECT_EQ(anim.clips[0].state, "Attack");
  EXPECT_DOUBLE_EQ(anim.clips[0].end, 1.0);
  EXPECT_EQ(anim.clips[1].clip, "Run");
  EXPECT_EQ(anim.clips[1].speed, 0.5f);
  // Compares pointers, not contents: a second Load of the same path must hand back the very object
  // that tl still holds. Holders of one timeline therefore share it, and a change made through one
  // is seen by the others.
  EXPECT_EQ(TimelineAsset::Load(DataPath("timelines/intro_test.json")).get(), tl.get());
}

TEST(TimelineAssetLoad, OutputsListEveryTrackByStreamName) {
  auto tl = TimelineAsset::Load(DataPath("timelines/intro_test.json"));
  std::vector<std::string> names;
  // Starts at -1, which is no track index, so a stream name that is never found fails the check
  // against 3 below.
  int player = -1;
  for (const PlayableBinding& b : tl->outputs()) {
    names.push_back(b.streamName);
    if (b.streamName == "PLayerTrack") player = b.trackIndex;
  }
  // The outputs come in track order, so position 3 here and trackIndex 3 mean the same track.
  // Stream names are compared exactly, capitals included.
  EXPECT_EQ(names, (std::vector<std::string>{"Events", "Cloud", "CameraRig", "PLayerTrack"}));
  EXPECT_EQ(player, 3);
  EXPECT_EQ(tl->outputs()[3].outputType, TrackType::Animation);
}

TEST(TimelineAssetLoad, AnExplicitDurationWinsOverTheContent) {
  // The only content is a signal at time 1, so a duration of 10 can come from nowhere but the
  // explicit field.
  auto tl = TimelineAsset::Parse(R"({"duration": 10, "tracks": [{"type": "signal", "signals": [{"time": 1, "method": "M"}]}]})",
                                 "d.json");
  EXPECT_DOUBLE_EQ(tl->duration, 10.0);
  EXPECT_EQ(tl->tracks[0].name, "");  // a signal track may go unnamed
}

TEST(TimelineAssetLoad, BrokenFilesNameFileAndFieldAndGiveAnEmptyTimeline) {
  // The case name appears only in the failure trace; field is the text expected right after the
  // file name in the logged error.
  struct Case {
    const char* what;
    const char* text;
    const char* field;
  };
  // Each text is broken in one respect, so the expected message points at that fault. Messages
  // give the path to the field with indices from zero: the end of the first clip on the first
  // track is tracks[0].clips[0].end.
  const Case cases[] = {
      {"not JSON", "{\"tracks\": [", "malformed JSON"},
      {"no tracks", "{}", "tracks: missing"},
      {"negative duration", R"({"duration": -1, "tracks": []})", "duration: negative"},
      {"unknown track type", R"({"tracks": [{"type": "audio", "name": "A"}]})",
       "tracks[0].type: unknown value 'audio'"},
      {"track without a name", R"({"tracks": [{"type": "activation", "clips": []}]})", "tracks[0].name: missing"},
      {"clip with end and duration", R"({"tracks": [{"type": "activation", "name": "A", "clips": [{"start": 0, "end": 1, "duration": 1}]}]})",
       "tracks[0].clips[0]: needs exactly one of end and duration"},
      {"clip ending before it starts", R"({"tracks": [{"type": "activation", "name": "A", "clips": [{"start": 2, "end": 1}]}]})",
       "tracks[0].clips[0].end: the clip must end after it starts"},
      {"clip without a start", R"({"tracks": [{"type": "activation", "name": "A", "clips": [{"end": 1}]}]})",
       "tracks[0].clips[0].start: missing"},
      {"animation clip naming both", R"({"tracks": [{"type": "animation", "name": "P", "clips": [{"start": 0, "duration": 1, "state": "S", "clip": "C"}]}]})",
       "tracks[0].clips[0]: names exactly one of state and clip"},
      {"animation clip of zero speed", R"({"tracks": [{"type": "animation", "name": "P", "clips": [{"start": 0, "duration": 1, "clip": "C", "speed": 0}]}]})",
       "tracks[0].clips[0].speed: must be above zero"},
      {"unknown post-playback state", R"({"tracks": [{"type": "activation", "name": "A", "postPlaybackState": "Gone", "clips": []}]})",
       "tracks[0].postPlaybackState: unknown value 'Gone'"},
      {"transform key without values", R"({"tracks": [{"type": "transform", "name": "T", "keys": [{"time": 0}]}]})",
       "tracks[0].keys[0]: a key needs a position or a rotation"},
      {"transform key with a bad position", R"({"tracks": [{"type": "transform", "name": "T", "keys": [{"time": 0, "position": [1, "y", 3]}]}]})",
       "tracks[0].keys[0].position[1]: expected number"},
      {"unknown space", R"({"tracks": [{"type": "transform", "name": "T", "space": "screen", "keys": []}]})",
       "tracks[0].space: unknown value 'screen'"},
      {"signal without a method", R"({"tracks": [{"type": "signal", "signals": [{"time": 1}]}]})",
       "tracks[0].signals[0].method: missing"},
      {"signal at a negative time", R"({"tracks": [{"type": "signal", "signals": [{"time": -1, "method": "M"}]}]})",
       "tracks[0].signals[0].time: negative"},
      {"signal time of the wrong kind", R"({"tracks": [{"type": "signal", "signals": [{"time": "soon", "method": "M"}]}]})",
       "tracks[0].signals[0].time: expected number, got string"},
  };
  Debug::SetConsoleEnabled(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A capture for each case, so a message logged for an earlier one cannot satisfy this check.
    LogCapture log;
    auto tl = TimelineAsset::Parse(c.text, "assets/timelines/bad.json");
    // Parse returns a timeline even for broken text, so callers may use the result without a null
    // check. The ASSERT stops the test before the dereferences below if that rule breaks.
    ASSERT_TRUE(tl);
    EXPECT_TRUE(tl->empty());
    EXPECT_TRUE(tl->outputs().empty());
    EXPECT_TRUE(log.Contains(std::string("assets/timelines/bad.json: ") + c.field, LogLevel::Error))
        << (log.lines().empty() ? std::string("(no log)") : log.lines().front().text);
  }
  LogCapture log;
  // A bare name is looked up as assets/timelines/<name>.json, as the expected message shows, while
  // the sample above is loaded by its full path. A file that cannot be opened ends like a broken
  // one: an error and an empty timeline.
  auto missing = TimelineAsset::Load("no_such_timeline");
  EXPECT_TRUE(missing->empty());
  EXPECT_TRUE(log.Contains("assets/timelines/no_such_timeline.json: cannot open the file", LogLevel::Error));
  Debug::SetConsoleEnabled(true);
}
