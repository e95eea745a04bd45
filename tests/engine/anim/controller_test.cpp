// Reading animator controllers: the sample rig, and broken files that must log the file and the
// field and give an empty controller that animators survive.
#include <gtest/gtest.h>

#include "rig_fixture.h"

using namespace engine;
using animtest::DataPath;

// Checks the controller loader on files read from disk through Load and on texts built in memory
// for Parse. LogCapture collects what the loader logs, so a test can demand either no error or one
// that names the file and the field. The broken texts come from a table that a single test walks,
// handing each resulting controller to a live animator as well. Tests that provoke errors switch
// the console off around the calls and on again afterwards. The sample rig's checks use fixed
// indices, so reordering entries in test_rig.json breaks them.
TEST(AnimatorControllerLoad, SampleRigHasItsParametersStatesClipsAndTransitions) {
  LogCapture log;
  auto ctl = AnimatorController::Load(DataPath("anim/test_rig.json"));
  ASSERT_TRUE(ctl);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
  EXPECT_EQ(ctl->name, "TestRig");
  // The size checks before indexed reads are ASSERTs: they end the test where an EXPECT would let
  // it read past the end of the vector.
  ASSERT_EQ(ctl->parameters.size(), 4u);
  EXPECT_EQ(ctl->parameters[2].name, "AtkSpeed");
  EXPECT_EQ(ctl->parameters[2].defaultFloat, 1.0f);
  EXPECT_EQ(ctl->parameters[1].type, AnimatorControllerParameterType::Trigger);

  ASSERT_EQ(ctl->animationClips().size(), 3u);
  std::vector<std::pair<std::string, float>> clips;
  for (auto& c : ctl->animationClips()) clips.emplace_back(c->name, c->length);
  // Comparing whole vectors fixes the order and the number of clips as well as their names and
  // lengths. The lengths are compared exactly, which works because 0.5 and 1.0 have exact float
  // values.
  EXPECT_EQ(clips, (std::vector<std::pair<std::string, float>>{{"Idle", 1.0f}, {"Run", 0.5f}, {"Attack", 1.0f}}));
  const AnimationClip* attack = ctl->FindClip("Attack").get();
  ASSERT_EQ(attack->events.size(), 4u);
  EXPECT_EQ(attack->events[3].functionName, "DisableWeapon");
  // std::get throws when the variant holds another type, so this also checks that the argument was
  // read as a string.
  EXPECT_EQ(std::get<std::string>(attack->events[3].argument), "end");

  ASSERT_EQ(ctl->layers.size(), 1u);
  const auto& layer = ctl->layers[0];
  EXPECT_TRUE(layer.ikPass);
  // defaultState is an index into states, not a name.
  EXPECT_EQ(layer.states[layer.defaultState].name, "Idle");
  EXPECT_EQ(layer.states[2].speedParameter, "AtkSpeed");
  EXPECT_TRUE(layer.states[0].loop);   // from the clip
  EXPECT_FALSE(layer.states[2].loop);
  EXPECT_EQ(layer.anyStateTransitions.size(), 1u);
  EXPECT_EQ(layer.transitionsFrom[2].size(), 1u);
}

TEST(AnimatorControllerLoad, LoadedOncePerProcessAndShared) {
  auto a = AnimatorController::Load(DataPath("anim/test_rig.json"));
  auto b = AnimatorController::Load(DataPath("anim/test_rig.json"));
  // Compares addresses: the second Load must return the very same object, and an equal one parsed
  // again would fail.
  EXPECT_EQ(a.get(), b.get());
}

TEST(AnimatorControllerLoad, MissingFileLogsItAndGivesAnEmptyController) {
  LogCapture log;
  // Keeps the expected error off the console; the capture must still receive it, as the last check
  // shows.
  Debug::SetConsoleEnabled(false);
  auto ctl = AnimatorController::Load(DataPath("anim/no_such_rig.json"));
  Debug::SetConsoleEnabled(true);
  // A failed load gives an object that is empty, not a null pointer, so callers can use the result
  // without a test.
  ASSERT_TRUE(ctl);
  EXPECT_TRUE(ctl->empty());
  EXPECT_TRUE(log.Contains("no_such_rig.json: cannot open the file", LogLevel::Error));
}

TEST(AnimatorControllerLoad, BareNameResolvesUnderTheGameAssets) {
  LogCapture log;
  Debug::SetConsoleEnabled(false);
  // The name has neither directory nor extension. Because no such file exists, the error text
  // reveals the path the loader built, with assets/anim/ in front and .json behind.
  auto ctl = AnimatorController::Load("definitely_not_a_rig");
  Debug::SetConsoleEnabled(true);
  EXPECT_TRUE(ctl->empty());
  EXPECT_TRUE(log.Contains("assets/anim/definitely_not_a_rig.json: cannot open the file", LogLevel::Error));
}

namespace {
// One row of the table: a label for failure messages, the complete controller text, and the field
// path with the start of the message that must follow it.
struct BadCase {
  const char* what;
  std::string text;
  const char* field;  // expected after "bad.json: "
};

// One valid layer to wrap the broken piece in.
const std::string kLayer =
    R"("layers": [{"name": "L", "states": [{"name": "A"}, {"name": "B"}],
       "transitions": [{"from": "A", "to": "B", "hasExitTime": true}]}])";

std::string With(const std::string& body) { return "{" + body + "}"; }
// Puts the given entries beside a valid layer, so that the parameter is the only thing wrong:
// Params(X) gives {"parameters": [X], "layers": [...]}.
std::string Params(const std::string& params) { return With(R"("parameters": [)" + params + "], " + kLayer); }
// The same for clips: the valid layer refers to no clip, so a broken clip causes no second fault
// there.
std::string Clips(const std::string& clips) { return With(R"("clips": [)" + clips + "], " + kLayer); }
// Here the layer is the broken piece and takes the place of kLayer. One valid clip, C, is present,
// so a state that names the clip Nope fails on the name and not on an empty clip list. Without
// params the parameter array is empty.
std::string Layer(const std::string& layer, const std::string& params = "") {
  return With(R"("parameters": [)" + params + R"(], "clips": [{"name": "C", "length": 1}], "layers": [)" + layer + "]");
}
// Parameters of different types, so that a row can use a known name with the wrong type: Greater
// on the bool b, Equals on the float f.
const char* kBoolAndFloat = R"({"name": "b", "type": "bool"}, {"name": "f", "type": "float"}, {"name": "i", "type": "int"})";

// The rows go from the whole document through parameters, clips and states to transitions. Paths
// count from 0, so the duplicate parameter is reported at parameters[1], the second of the pair. A
// new row should hold a single fault, since the test looks for one message and a second fault
// could be reported in its place.
std::vector<BadCase> BadCases() {
  return {
      {"not JSON", "{\"layers\": [", "malformed JSON"},
      {"top level not an object", "[1, 2]", "expected an object at the top level"},
      {"no layers", "{}", "layers: missing"},
      {"empty layers", R"({"layers": []})", "layers: a controller needs at least one layer"},
      {"unknown parameter type", Params(R"({"name": "p", "type": "vector"})"), "parameters[0].type: unknown type"},
      {"default of the wrong kind", Params(R"({"name": "p", "type": "bool", "default": 3})"),
       "parameters[0].default: expected boolean"},
      {"duplicate parameter", Params(R"({"name": "p", "type": "bool"}, {"name": "p", "type": "int"})"),
       "parameters[1].name: duplicate parameter"},
      {"negative clip length", Clips(R"({"name": "C", "length": -1})"), "clips[0].length: negative length"},
      {"key without value", Clips(R"({"name": "C", "curves": [{"path": "x", "position": [{"t": 0}]}]})"),
       "clips[0].curves[0].position[0].v: missing"},
      {"rotation of two numbers", Clips(R"({"name": "C", "curves": [{"path": "x", "rotation": [{"t": 0, "v": [1, 2]}]}]})"),
       "clips[0].curves[0].rotation[0].v: expected Euler degrees"},
      {"event after the end", Clips(R"({"name": "C", "length": 1, "events": [{"time": 2, "function": "F"}]})"),
       "clips[0].events[0].time: 2 is after the end"},
      {"event with two arguments", Clips(R"({"name": "C", "length": 1, "events": [{"time": 0, "function": "F", "int": 1, "float": 2}]})"),
       "clips[0].events[0]: more than one argument"},
      {"event without a method", Clips(R"({"name": "C", "length": 1, "events": [{"time": 0}]})"),
       "clips[0].events[0].function: missing"},
      {"unknown clip of a state", Layer(R"({"name": "L", "states": [{"name": "A", "clip": "Nope"}]})"),
       "layers[0].states[0].clip: no clip 'Nope'"},
      {"speed of the wrong kind", Layer(R"({"name": "L", "states": [{"name": "A", "speed": "fast"}]})"),
       "layers[0].states[0].speed: expected number, got string"},
      {"speed parameter not a float", Layer(R"({"name": "L", "states": [{"name": "A", "speedParameter": "b"}]})", kBoolAndFloat),
       "layers[0].states[0].speedParameter: 'b' is not a float parameter"},
      {"unknown default state", Layer(R"({"name": "L", "defaultState": "Z", "states": [{"name": "A"}]})"),
       "layers[0].defaultState: no state 'Z'"},
      {"states not an array", Layer(R"({"name": "L", "states": {"name": "A"}})"),
       "layers[0].states: expected array, got object"},
      {"transition to an unknown state",
       Layer(R"({"name": "L", "states": [{"name": "A"}], "transitions": [{"from": "A", "to": "Q", "hasExitTime": true}]})"),
       "layers[0].transitions[0].to: no state 'Q'"},
      {"condition on an unknown parameter",
       Layer(R"({"name": "L", "states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A", "conditions": [{"mode": "If", "parameter": "zz"}]}]})"),
       "layers[0].transitions[0].conditions[0].parameter: no parameter 'zz'"},
      {"Greater on a bool",
       Layer(R"({"name": "L", "states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A", "conditions": [{"mode": "Greater", "parameter": "b"}]}]})", kBoolAndFloat),
       "layers[0].transitions[0].conditions[0].mode: 'Greater' does not apply"},
      {"Equals on a float",
       Layer(R"({"name": "L", "states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A", "conditions": [{"mode": "Equals", "parameter": "f"}]}]})", kBoolAndFloat),
       "layers[0].transitions[0].conditions[0].mode: 'Equals' does not apply"},
      {"unknown condition mode",
       Layer(R"({"name": "L", "states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A", "conditions": [{"mode": "Maybe", "parameter": "b"}]}]})", kBoolAndFloat),
       "layers[0].transitions[0].conditions[0].mode: unknown mode 'Maybe'"},
      {"transition that can never fire",
       Layer(R"({"name": "L", "states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A"}]})"),
       "layers[0].transitions[0]: a transition needs a condition or an exit time"},
      {"negative fade", Layer(R"({"name": "L", "states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A", "hasExitTime": true, "duration": -1}]})"),
       "layers[0].transitions[0].duration: negative"},
  };
}
}  // namespace

TEST(AnimatorControllerLoad, BrokenFilesNameFileAndFieldAndGiveAnEmptyController) {
  // Needed here because this test creates game objects and components; the others only load or
  // parse.
  Engine engine;
  Debug::SetConsoleEnabled(false);
  for (const BadCase& c : BadCases()) {
    // Adds the row's label to any failure below, which would otherwise not tell which of the texts
    // failed.
    SCOPED_TRACE(c.what);
    // A new capture for each row, so an error logged for an earlier row cannot satisfy this one.
    LogCapture log;
    auto ctl = AnimatorController::Parse(c.text, "assets/anim/bad.json");
    ASSERT_TRUE(ctl);
    // Parts read correctly before the fault must be gone too: the rows built by Layer carry the
    // valid clip C, yet the clip list has to be empty.
    EXPECT_TRUE(ctl->empty());
    EXPECT_TRUE(ctl->parameters.empty());
    EXPECT_TRUE(ctl->animationClips().empty());
    // If the message is missing, the first captured line is printed, which shows what the parser
    // reported instead.
    EXPECT_TRUE(log.Contains(std::string("assets/anim/bad.json: ") + c.field, LogLevel::Error))
        << (log.lines().empty() ? std::string("(no log)") : log.lines().front().text);

    // An animator with the empty controller does nothing, loudly once, and never crashes.
    auto* go = GameObject::Create("Broken");
    auto* a = go->AddComponent<Animator>();
    a->SetRuntimeAnimatorController(ctl);
    // Several rows define a parameter b and a state A in their text, but the controller was
    // emptied, so these calls name things it does not have.
    a->SetBool("b", true);
    a->SetTrigger("t");
    a->Play("A");
    a->Step(0.1f);
    // Play and Step must leave the animator without a state, seen as an empty name, and the
    // earlier SetBool must leave no value behind, so GetBool gives false.
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).name, "");
    EXPECT_FALSE(a->GetBool("b"));
    // Destroyed within the loop, so the animator of one row does not live on into the next.
    Object::DestroyImmediate(go);
  }
  Debug::SetConsoleEnabled(true);
}

// The control for the table: kLayer, the layer that Params and Clips wrap around their pieces,
// parses without an error by itself. An error in those rows therefore comes from the piece under
// test.
TEST(AnimatorControllerLoad, ValidSmallControllerParsesWithoutErrors) {
  LogCapture log;
  auto ctl = AnimatorController::Parse(With(kLayer), "ok.json");
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
  // Stops the test here if no layer was read, before layers[0] is used.
  ASSERT_EQ(ctl->layers.size(), 1u);
  EXPECT_EQ(ctl->layers[0].states.size(), 2u);
  // A state without a clip lasts one second.
  EXPECT_EQ(ctl->layers[0].states[0].duration(), 1.0f);
}
