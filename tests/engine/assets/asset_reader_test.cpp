// Reading JSON into plain structs: defaults kept, unknown members ignored, errors name file and field.
#include "engine/assets/asset_reader.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"

namespace fixture {

// Feeds JSON text to the asset reader and checks both the filled structs and the wording of the
// errors. Two sample structs carry their defaults in member initialisers, and a ReadAsset overload
// for each lists the members to look for; reading the outer struct leads into the inner one for
// its array elements. The text comes from the tests themselves, so the file name given to the
// reader serves as a label in the errors. Paths such as levels[3].numberTarget follow the nesting,
// which lets a test pin an error to one field.
enum class Kind { NormalLevel = 0, HardLevel = 1, BonusLevel = 2, BossLevel = 3 };

// The initialisers are the defaults the tests expect back. Several are not zero, so a reader that
// cleared an absent member would be noticed.
struct Level {
  int idLevel = 0;
  Kind levelType = Kind::NormalLevel;
  bool isTutLevel = false;
  float TimePlayHard = 60;
  int numberTarget = 3;  // [Limit: 0..50]
  int reward = 100;
  std::string title = "untitled";
};

// Sits in the struct's own namespace, so an unqualified call from a template in engine finds it by
// argument-dependent lookup.
void ReadAsset(engine::AssetReader& r, Level& l) {
  r.Read("idLevel", l.idLevel);
  // The table serves both spellings: "HardLevel" is looked up by name and 3 by value, giving
  // BossLevel. A number that is not in the table, such as 7, is an error and leaves the field as
  // it was.
  r.ReadEnum("levelType", l.levelType,
             {{"NormalLevel", Kind::NormalLevel}, {"HardLevel", Kind::HardLevel}, {"BonusLevel", Kind::BonusLevel},
              {"BossLevel", Kind::BossLevel}});
  r.Read("isTutLevel", l.isTutLevel);
  r.Read("TimePlayHard", l.TimePlayHard);
  // With these limits 51 is reported, and the field keeps its default 3 instead of being clamped
  // to 50.
  r.Read("numberTarget", l.numberTarget, 0, 50);
  r.Read("reward", l.reward);
  r.Read("title", l.title);
}

// Gathers the different kinds of value the reader handles. The three numbers in spawn differ, so a
// test can tell which of them was kept.
struct Levels {
  std::vector<Level> levels;
  engine::Vector3 spawn{1, 2, 3};
  engine::Quaternion facing;
  engine::Color tint = engine::Color::white();
  // Stays empty when the member is absent, which keeps "not given" apart from a limit of 0.
  std::optional<int> limit;
  std::vector<std::string> names;
  engine::AnimationCurve speed;
  // Narrower than int, so the reader has to check the range before storing: 300 must be an error,
  // not wrap round to 44.
  unsigned char alpha = 255;
  std::string version;
};

void ReadAsset(engine::AssetReader& r, Levels& l) {
  // Each element is read by the Level overload, with its index added to the error path.
  r.Read("levels", l.levels);
  r.Read("spawn", l.spawn);
  r.Read("facing", l.facing);
  r.Read("tint", l.tint);
  r.Read("limit", l.limit);
  r.Read("names", l.names);
  r.Read("speed", l.speed);
  r.Read("alpha", l.alpha);
  // Unlike Read, an absent member is an error here. That is why the JSON in the other tests
  // carries a version unless it fails earlier or the missing member is the point.
  r.Require("version", l.version);
}

}  // namespace fixture

namespace engine {
namespace {
using fixture::Kind;
using fixture::Levels;

const std::string kFile = "assets/data/levels.json";

ValidationResult Parse(const std::string& text, Levels& out) { return ReadJson(text, kFile, out); }

// Lists the errors in a failure message, so a failed check shows what the reader complained about.
std::string Joined(const ValidationResult& r) {
  std::string all;
  for (const auto& e : r.errors()) all += e.Text() + "\n";
  return all;
}

TEST(AssetReaderTest, MissingMembersKeepTheirDefaults) {
  Levels l;
  // The second element is an empty object and must come out as a complete Level made of defaults.
  ValidationResult r = Parse(R"({"version": "1", "levels": [{"idLevel": 5}, {}]})", l);
  EXPECT_TRUE(r.ok()) << Joined(r);
  ASSERT_EQ(l.levels.size(), 2u);
  EXPECT_EQ(l.levels[0].idLevel, 5);
  EXPECT_EQ(l.levels[0].numberTarget, 3);
  EXPECT_EQ(l.levels[0].TimePlayHard, 60.0f);
  EXPECT_EQ(l.levels[1].title, "untitled");
  EXPECT_EQ(l.spawn.y, 2.0f);
  EXPECT_EQ(l.tint, Color::white());
  EXPECT_FALSE(l.limit.has_value());
  EXPECT_EQ(l.speed.length(), 0);
}

TEST(AssetReaderTest, UnknownMembersAreIgnored) {
  Levels l;
  // "Levels" and "IDLEVEL" differ from real members only in case and hold values of the wrong
  // type. If names were matched without regard to case, they would give errors.
  ValidationResult r = Parse(
      R"({"version": "1", "Levels": 3, "extra": {"deep": [1, {"x": null}]},
          "levels": [{"idLevel": 2, "comment": "boss next", "IDLEVEL": "no"}]})",
      l);
  EXPECT_TRUE(r.ok()) << Joined(r);
  ASSERT_EQ(l.levels.size(), 1u);
  EXPECT_EQ(l.levels[0].idLevel, 2);
}

TEST(AssetReaderTest, ReadsEveryKindOfField) {
  Levels l;
  // Values with two spellings appear in both: the enum by name and by number, and three or four
  // numbers as an object for spawn and as an array for facing.
  ValidationResult r = Parse(R"({
    "version": "2",
    "levels": [{"idLevel": 1, "levelType": "HardLevel", "isTutLevel": true, "TimePlayHard": 45.5,
                "numberTarget": 4.0, "reward": -2, "title": "B\u00e9b\u00e9"},
               {"levelType": 3}],
    "spawn": {"x": 7, "z": -1}, "facing": [0, 0.7071, 0, 0.7071], "tint": "#ff000080", "limit": 12,
    "names": ["Ann", "Bo"], "speed": {"keys": [[0, 1], [2, 3]]}, "alpha": 128})",
                             l);
  ASSERT_TRUE(r.ok()) << Joined(r);
  const auto& a = l.levels[0];
  EXPECT_EQ(a.levelType, Kind::HardLevel);
  EXPECT_TRUE(a.isTutLevel);
  EXPECT_EQ(a.TimePlayHard, 45.5f);
  EXPECT_EQ(a.numberTarget, 4);  // an integral double counts as an integer
  EXPECT_EQ(a.reward, -2);
  // The accented letter becomes two UTF-8 bytes. The literal is split because b is a hex digit,
  // and "\xA9b" would be read as one longer escape.
  EXPECT_EQ(a.title, "B\xC3\xA9" "b\xC3\xA9");
  EXPECT_EQ(l.levels[1].levelType, Kind::BossLevel);
  EXPECT_EQ(l.spawn.x, 7.0f);
  EXPECT_EQ(l.spawn.y, 2.0f);  // absent from the object form: kept
  EXPECT_EQ(l.spawn.z, -1.0f);
  // In the array form w comes last.
  EXPECT_FLOAT_EQ(l.facing.w, 0.7071f);
  // The last two digits are alpha: hex 80 is 128, so 128 / 255.
  EXPECT_EQ(l.tint, Color(1, 0, 0, 128 / 255.0f));
  EXPECT_EQ(l.limit, 12);
  EXPECT_EQ(l.names, (std::vector<std::string>{"Ann", "Bo"}));
  EXPECT_EQ(l.speed.length(), 2);
  EXPECT_FLOAT_EQ(l.speed.Evaluate(2), 3.0f);
  EXPECT_EQ(l.alpha, 128);
}

// One wrong member each: exactly one error, naming file and field path, and the field keeps its default.
TEST(AssetReaderTest, WrongTypesAreReportedWithFileAndField) {
  // The expected error is a fragment, so an entry can stop early, as the one for "Huge" does
  // before the rest of the names.
  struct Case {
    const char* json;
    const char* error;
  } cases[] = {
      {R"({"levels": [{}, {}, {}, {"numberTarget": "three"}]})",
       "assets/data/levels.json: levels[3].numberTarget: expected integer, got string"},
      {R"({"levels": [{"numberTarget": 2.5}]})", "levels[0].numberTarget: expected integer, got 2.5"},
      {R"({"levels": [{"numberTarget": 51}]})", "levels[0].numberTarget: value 51 is outside [0, 50]"},
      {R"({"levels": [{"reward": 3000000000}]})", "levels[0].reward: integer 3000000000 is out of range"},
      {R"({"levels": [{"isTutLevel": 1}]})", "levels[0].isTutLevel: expected boolean, got number"},
      {R"({"levels": [{"TimePlayHard": 1e300}]})", "levels[0].TimePlayHard: value 1e+300 is too large for a float"},
      {R"({"levels": [{"TimePlayHard": null}]})", "levels[0].TimePlayHard: expected number, got null"},
      {R"({"levels": [{"title": 4}]})", "levels[0].title: expected string, got number"},
      {R"({"levels": [{"levelType": "Huge"}]})", "levels[0].levelType: unknown value \"Huge\" (one of NormalLevel, "},
      {R"({"levels": [{"levelType": 7}]})", "levels[0].levelType: unknown value 7"},
      {R"({"levels": [{"levelType": true}]})", "levels[0].levelType: expected name or integer, got boolean"},
      {R"({"levels": {"idLevel": 1}})", "assets/data/levels.json: levels: expected array, got object"},
      {R"({"levels": [5]})", "levels[0]: expected object, got number"},
      {R"({"spawn": [1, 2]})", "spawn: expected 3 numbers, got 2"},
      {R"({"spawn": {"x": "a"}})", "spawn.x: expected number, got string"},
      {R"({"spawn": [1, "2", 3]})", "spawn[1]: expected number, got string"},
      {R"({"tint": "red"})", "tint: expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got \"red\""},
      {R"({"tint": [1, 0]})", "tint: expected 3 to 4 numbers, got 2"},
      {R"({"limit": "none"})", "limit: expected integer, got string"},
      {R"({"names": ["a", 2]})", "names[1]: expected string, got number"},
      {R"({"alpha": 300})", "alpha: integer 300 is out of range [0, 255]"},
      {R"({"alpha": -1})", "alpha: integer -1 is out of range"},
      {R"({"speed": {"keys": 3}})", "assets/data/levels.json: speed: "},
  };
  // The curve logs its error itself while reading, so the console is kept quiet even though
  // LogErrors is not called here.
  Debug::SetConsoleEnabled(false);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    // Every case also carries the required member so that only the wrong one is reported.
    std::string text = std::string(c.json);
    // Position 1 is just behind the opening brace: {"limit": "none"} becomes {"version": "1",
    // "limit": "none"}. The trailing comma means a case must have at least one member of its own.
    text.insert(1, R"("version": "1", )");
    Levels l;
    ValidationResult r = Parse(text, l);
    ASSERT_EQ(r.errors().size(), 1u) << Joined(r);
    EXPECT_TRUE(r.Mentions(c.error)) << Joined(r);
    // Covers the elements beside the wrong one too. Cases without a levels member leave the vector
    // empty, and the loop then has nothing to check.
    for (const auto& level : l.levels) {
      if (level.numberTarget != 3) ADD_FAILURE() << "numberTarget changed to " << level.numberTarget;
      if (level.levelType != Kind::NormalLevel) ADD_FAILURE() << "levelType changed";
      if (level.TimePlayHard != 60.0f) ADD_FAILURE() << "TimePlayHard changed";
    }
    EXPECT_EQ(l.spawn.x, 1.0f);
    EXPECT_EQ(l.tint, Color::white());
    EXPECT_EQ(l.alpha, 255);
  }
  Debug::SetConsoleEnabled(true);
}

TEST(AssetReaderTest, ABadElementKeepsTheOthersInPlace) {
  Levels l;
  ValidationResult r = Parse(R"({"version": "1", "levels": [{"idLevel": 1}, "oops", {"idLevel": 3}]})", l);
  EXPECT_EQ(r.errors().size(), 1u);
  // The bad element still takes its place, filled with defaults, so later indices match the file:
  // the object with idLevel 3 stays at index 2.
  ASSERT_EQ(l.levels.size(), 3u);
  EXPECT_EQ(l.levels[0].idLevel, 1);
  EXPECT_EQ(l.levels[1].idLevel, 0);
  EXPECT_EQ(l.levels[2].idLevel, 3);
}

TEST(AssetReaderTest, RequiredMemberMissingIsAnError) {
  Levels l;
  // An empty object is valid JSON, so the absent required member is the only thing to report.
  ValidationResult r = Parse("{}", l);
  ASSERT_EQ(r.errors().size(), 1u);
  EXPECT_EQ(r.errors()[0].Text(), "assets/data/levels.json: version: missing");
}

TEST(AssetReaderTest, MalformedJsonIsAClearError) {
  // Empty and cut-off text, a bad word, text after the end, an invalid UTF-8 byte and single
  // quotes. The \xff case is an ordinary literal because a raw string would keep the escape as
  // plain characters.
  const char* cases[] = {"", "{", R"({"version": })", R"({"version": "1")", "nul", R"({"version": "1"} extra)",
                         "{\"version\": \"\xff\"}", R"({'version': '1'})"};
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    Levels l;
    ValidationResult r = Parse(text, l);
    ASSERT_EQ(r.errors().size(), 1u);
    const std::string t = r.errors()[0].Text();
    // With start position 0, rfind can match only at the very beginning, so this asks whether the
    // text starts with the phrase.
    EXPECT_EQ(t.rfind("assets/data/levels.json: malformed JSON: parse error", 0), 0u) << t;
    EXPECT_NE(t.find("line 1, column"), std::string::npos) << t;
    // The JSON library puts a tag of its own in front of its messages; the reader's error must not
    // carry it.
    EXPECT_EQ(t.find("[json.exception"), std::string::npos) << t;
  }
}

TEST(AssetReaderTest, TopLevelMustBeAnObject) {
  // All of these are valid JSON, so the complaint is about the kind of value. Even null is refused
  // and not taken as an empty object.
  for (const char* text : {"[1, 2]", "3", "\"levels\"", "null"}) {
    SCOPED_TRACE(text);
    Levels l;
    ValidationResult r = Parse(text, l);
    ASSERT_EQ(r.errors().size(), 1u);
    EXPECT_TRUE(r.Mentions("assets/data/levels.json: expected an object at the top level")) << Joined(r);
  }
}

TEST(AssetReaderTest, LogErrorsWritesEachErrorOnce) {
  Debug::SetConsoleEnabled(false);
  LogCapture log;
  Levels l;
  // Three wrong members give three errors. The version is present with the wrong type, so it is
  // reported for its type and not as missing.
  ValidationResult r = Parse(R"({"version": 1, "speed": {"keys": 3}, "alpha": "x"})", l);
  // Returns false when there are errors, so a caller can log and test in one step.
  EXPECT_FALSE(r.LogErrors());
  Debug::SetConsoleEnabled(true);
  EXPECT_EQ(r.errors().size(), 3u);
  // The curve logs its own error as it reads; LogErrors adds the other two.
  EXPECT_EQ(log.Count(LogLevel::Error), 3);
  EXPECT_TRUE(log.Contains("assets/data/levels.json: version: expected string, got number", LogLevel::Error));
  EXPECT_TRUE(log.Contains("assets/data/levels.json: speed", LogLevel::Error));
}

}  // namespace
}  // namespace engine
