#pragma once
// Public operations of component types, by name.
//
// Every component type that buttons, delayed calls by name or the console can reach declares
// its operations once, in a TypeInfo. A button binding, Invoke("name", delay) and the console's
// `call TYPE.OPERATION` all go through the same table. The console finds a type by its name only
// once it is in the TypeRegistry: each library registers its types in one explicit function
// (never from a static initialiser, which a static link may leave out).

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace scopeline {

class Component;

// The one argument an operation may take. Enumerations travel as their number.
using OpArg = std::variant<std::monostate, int, float, std::string>;
enum class ArgKind { kNone, kInt, kFloat, kString };

struct Operation {
  std::string name;
  ArgKind arg = ArgKind::kNone;
  std::function<void(Component&, const OpArg&)> call;
};

class TypeInfo {
 public:
  explicit TypeInfo(std::string name) : name_(std::move(name)) {}

  const std::string& name() const { return name_; }
  const Operation* FindOperation(std::string_view op) const;
  const std::vector<Operation>& operations() const { return operations_; }

  // Registers `void T::f()`, `void T::f(int)`, `void T::f(float)`, `void T::f(std::string)` or
  // an operation taking an enumeration, under `op`.
  template <class T, class... A>
  TypeInfo& Op(std::string op, void (T::*f)(A...));

  // The registered single instance of the type (its static `instance`), when it has one.
  TypeInfo& Instance(std::function<Component*()> get) {
    instance_ = std::move(get);
    return *this;
  }
  Component* RegisteredInstance() const { return instance_ ? instance_() : nullptr; }

  // Names a field of the type (or of a base it derives from) that holds a sound clip, anything
  // with a `name`: what the builders put there is read off the scenes' components, so a clip the
  // game names without a recipe is found without playing it.
  template <class T, class C>
  TypeInfo& Clip(C T::*field) {
    clips_.push_back(
        [field](const Component& c) { return (static_cast<const T&>(c).*field).name; });
    return *this;
  }
  // The names in `component`'s clip fields, empty ones included; `component` is of this type.
  std::vector<std::string> ClipNames(const Component& component) const;

 private:
  std::string name_;
  std::vector<Operation> operations_;
  std::function<Component*()> instance_;
  std::vector<std::function<std::string(const Component&)>> clips_;
};

// Every registered TypeInfo, by type name, for the console. One for the whole process, like the
// types themselves: the program fills it once before its first run (content::RegisterAllTypes)
// and every run only reads it after. Registering a type again is harmless.
class TypeRegistry {
 public:
  static bool Register(const TypeInfo& type);
  static const TypeInfo* Find(std::string_view name);
  static std::vector<const TypeInfo*> All();
};

// Registers the TypeInfo of each of `T...` (types that declare SCOPELINE_COMPONENT).
template <class... T>
void RegisterTypes() {
  (TypeRegistry::Register(T::Type()), ...);
}

namespace detail {
template <class A>
constexpr ArgKind KindOf() {
  using D = std::remove_cvref_t<A>;
  if constexpr (std::is_same_v<D, int> || std::is_enum_v<D>) {
    return ArgKind::kInt;
  } else if constexpr (std::is_same_v<D, float>) {
    return ArgKind::kFloat;
  } else {
    static_assert(std::is_same_v<D, std::string>, "operations take int, float, string or enum");
    return ArgKind::kString;
  }
}

template <class A>
std::remove_cvref_t<A> ArgAs(const OpArg& arg) {
  using D = std::remove_cvref_t<A>;
  if constexpr (std::is_enum_v<D>) {
    const int* v = std::get_if<int>(&arg);
    return static_cast<D>(v ? *v : 0);
  } else {
    const D* v = std::get_if<D>(&arg);
    return v ? *v : D{};
  }
}
}  // namespace detail

template <class T, class... A>
TypeInfo& TypeInfo::Op(std::string op, void (T::*f)(A...)) {
  static_assert(sizeof...(A) <= 1, "operations take at most one argument");
  Operation o;
  o.name = std::move(op);
  if constexpr (sizeof...(A) == 0) {
    o.arg = ArgKind::kNone;
    o.call = [f](Component& c, const OpArg&) { (static_cast<T&>(c).*f)(); };
  } else {
    o.arg = (detail::KindOf<A>(), ...);
    o.call = [f](Component& c, const OpArg& arg) {
      (static_cast<T&>(c).*f)(detail::ArgAs<A>(arg)...);
    };
  }
  operations_.push_back(std::move(o));
  return *this;
}

}  // namespace scopeline

// Declares the type's TypeInfo. Put in the public part of the class.
#define SCOPELINE_COMPONENT(T)                             \
  static const ::scopeline::TypeInfo& Type();              \
  const ::scopeline::TypeInfo* typeInfo() const override { \
    return &Type();                                        \
  }
