// Animator controllers: parameters, layers of states with clips, and the transitions between them,
// read from JSON in assets/anim/ (format in engine/anim/README.md).
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/anim/clip.h"

namespace engine {

class ValidationResult;

// The hash behind state and parameter ids (32-bit FNV-1a of the text).
int AnimatorStringToHash(std::string_view text);

enum class AnimatorControllerParameterType { Float, Int, Bool, Trigger };

struct AnimatorControllerParameter {
  std::string name;
  int nameHash = 0;
  AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
  float defaultFloat = 0;
  int defaultInt = 0;
  bool defaultBool = false;  ///< also the initial value of a trigger
};

enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  std::string parameter;
  int parameterIndex = -1;  ///< into AnimatorController::parameters
  float threshold = 0;      ///< Greater, Less, Equals, NotEqual
};

struct AnimatorStateTransition {
  static constexpr int kAnyState = -1;
  int from = kAnyState;  ///< state index in the layer, or kAnyState
  int to = 0;            ///< state index in the layer
  std::vector<AnimatorCondition> conditions;  ///< all must hold
  bool hasExitTime = false;
  float exitTime = 0.75f;  ///< Normalised time of the source state. [Limit: >= 0]
  float duration = 0;      ///< Cross-fade seconds. [Limit: >= 0]
  float offset = 0;        ///< Normalised start time in the destination. [Limit: 0 .. 1]
  bool canTransitionToSelf = true;  ///< Any State transitions only
};

struct AnimatorState {
  std::string name;
  int nameHash = 0;      ///< of the name
  int fullPathHash = 0;  ///< of "Layer.Name"
  std::string clipName;  ///< empty: a state without motion
  std::shared_ptr<const AnimationClip> clip;
  float speed = 1;                 ///< [Limit: any; negative plays backwards]
  std::string speedParameter;      ///< a float parameter multiplying the speed, e.g. "AtkSpeed"
  int speedParameterIndex = -1;
  bool loop = false;               ///< the clip's flag unless the state sets its own
  // Seconds one pass of the state takes at speed 1; a state without motion counts one second.
  float duration() const { return clip && clip->length > 0 ? clip->length : 1.0f; }
};

struct AnimatorControllerLayer {
  std::string name;
  float defaultWeight = 1;  ///< [Limit: 0 .. 1]; the first layer is always at full weight
  bool ikPass = false;      ///< calls OnAnimatorIK for this layer
  int defaultState = 0;
  std::vector<AnimatorState> states;
  std::vector<AnimatorStateTransition> transitions;
  // Transitions by source state, in file order; Any State ones apart (they are checked first).
  std::vector<std::vector<int>> transitionsFrom;
  std::vector<int> anyStateTransitions;

  int FindState(std::string_view name) const;
};

class AnimatorController {
 public:
  std::string name;
  std::vector<AnimatorControllerParameter> parameters;
  std::vector<AnimatorControllerLayer> layers;

  // Every clip of the controller in file order (the list the baker walks).
  const std::vector<std::shared_ptr<const AnimationClip>>& animationClips() const { return clips_; }
  std::shared_ptr<const AnimationClip> FindClip(std::string_view clipName) const;
  int FindParameter(std::string_view paramName) const;
  bool empty() const { return layers.empty(); }

  // Reads `assets/anim/<name>.json` (or a path) once per process; a broken file logs its errors
  // and gives an empty controller, never null.
  static std::shared_ptr<const AnimatorController> Load(const std::string& nameOrPath);
  // Parses a text; `file` names it in errors, which are logged. Any error gives an empty controller.
  static std::shared_ptr<AnimatorController> Parse(std::string_view text, const std::string& file);
  // The same without logging: the errors go to `result` (the asset checker reads this way).
  static std::shared_ptr<AnimatorController> Read(std::string_view text, const std::string& file,
                                                  ValidationResult& result);

  // Used by the parser and by code that builds controllers by hand.
  void AddClip(std::shared_ptr<const AnimationClip> clip) { clips_.push_back(std::move(clip)); }
  // Fills the lookup tables, hashes and per-state transition lists; call after editing by hand.
  void Finish();

 private:
  std::vector<std::shared_ptr<const AnimationClip>> clips_;
  std::unordered_map<std::string, int> paramIndex_;
};

}  // namespace engine
