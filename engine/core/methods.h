// Methods callable by name, registered per class: delayed calls, clip events, timeline signals
// and button bindings all look names up here.
#pragma once
#include <functional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <variant>

namespace engine {

class Object;
class Routine;

// The argument an editor binding may carry.
using MethodArg = std::variant<std::monostate, int, float, bool, std::string, Object*>;

class MethodRegistry {
 public:
  using Fn = std::function<void(Object&, const MethodArg&)>;

  // Records `type`'s base so that lookups see inherited methods.
  static void SetBase(std::type_index type, std::type_index base);
  static void Add(std::type_index type, const std::string& name, Fn fn);
  static const Fn* Find(std::type_index type, const std::string& name);

  template <class T>
  static void Add(const std::string& name, void (T::*m)()) {
    Add(typeid(T), name, [m](Object& o, const MethodArg&) { (static_cast<T&>(o).*m)(); });
  }
  template <class T>
  static void Add(const std::string& name, void (T::*m)(int)) {
    Add(typeid(T), name, [m](Object& o, const MethodArg& a) { (static_cast<T&>(o).*m)(AsInt(a)); });
  }
  template <class T>
  static void Add(const std::string& name, void (T::*m)(float)) {
    Add(typeid(T), name, [m](Object& o, const MethodArg& a) { (static_cast<T&>(o).*m)(AsFloat(a)); });
  }
  template <class T>
  static void Add(const std::string& name, void (T::*m)(bool)) {
    Add(typeid(T), name, [m](Object& o, const MethodArg& a) { (static_cast<T&>(o).*m)(AsBool(a)); });
  }
  template <class T>
  static void Add(const std::string& name, void (T::*m)(const std::string&)) {
    Add(typeid(T), name, [m](Object& o, const MethodArg& a) { (static_cast<T&>(o).*m)(AsString(a)); });
  }
  template <class T>
  static void Add(const std::string& name, void (T::*m)(std::string)) {
    Add(typeid(T), name, [m](Object& o, const MethodArg& a) { (static_cast<T&>(o).*m)(AsString(a)); });
  }
  // A routine-returning method is started on the object when called by name.
  template <class T>
  static void AddRoutine(const std::string& name, Routine (T::*m)());

  static int AsInt(const MethodArg& a);
  static float AsFloat(const MethodArg& a);
  static bool AsBool(const MethodArg& a);
  static std::string AsString(const MethodArg& a);
};

// Calls `name` on `target`; false (and an error in the log) when no such method is registered.
bool CallMethod(Object& target, const std::string& name, const MethodArg& arg = {});

}  // namespace engine

// Registers methods of a class at start-up, in its .cpp:
//   HS_METHODS(Character) { engine::MethodRegistry::Add("activeWeapon", &Character::activeWeapon); }
#define HS_METHODS(Type)                      \
  namespace {                                 \
  struct HsMethods_##Type {                   \
    HsMethods_##Type();                       \
  } hs_methods_instance_##Type;               \
  }                                           \
  HsMethods_##Type::HsMethods_##Type()
