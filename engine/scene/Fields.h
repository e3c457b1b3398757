#pragma once
// Field reflection. A component lists its serialised fields once, in Reflect(), and the
// same list serves scene and template loading, cloning (Instantiate of a live object)
// and tools. Supported: bool, integers, float, double, strings, enums (as integers),
// the math types, Ref<T>, nested structs with a Reflect(FieldVisitor&) member, and
// std::vector of any of these.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Ref.h"

namespace engine {

class FieldVisitor;

/// Lets a visitor walk a list without knowing its element type.
class ListAccess {
 public:
  virtual ~ListAccess() = default;
  virtual size_t Size() const = 0;
  virtual void Resize(size_t n) = 0;
  virtual void VisitElement(size_t i, FieldVisitor& v) = 0;
};

/// Lets a visitor walk a nested struct's fields.
class StructAccess {
 public:
  virtual ~StructAccess() = default;
  virtual void VisitFields(FieldVisitor& v) = 0;
};

class FieldVisitor {
 public:
  virtual ~FieldVisitor() = default;
  // An empty name means "the current value itself" (list elements).
  virtual void Visit(const char* name, bool& v) = 0;
  virtual void Visit(const char* name, int64_t& v) = 0;
  virtual void Visit(const char* name, double& v) = 0;
  virtual void Visit(const char* name, std::string& v) = 0;
  virtual void Visit(const char* name, Vector2& v) = 0;
  virtual void Visit(const char* name, Vector3& v) = 0;
  virtual void Visit(const char* name, Quaternion& v) = 0;
  virtual void Visit(const char* name, Color& v) = 0;
  virtual void Visit(const char* name, Rect& v) = 0;
  virtual void VisitRef(const char* name, RefBase& ref) = 0;
  virtual void VisitList(const char* name, ListAccess& list) = 0;
  virtual void VisitStruct(const char* name, StructAccess& s) = 0;
  /// A whole number kept in a narrower type; readers refuse values outside [lo, hi].
  virtual void VisitInteger(const char* name, int64_t& v, int64_t lo, int64_t hi) {
    (void)lo;
    (void)hi;
    Visit(name, v);
  }
  /// A number kept as a float or double; readers refuse values whose magnitude passes `limit`.
  virtual void VisitReal(const char* name, double& v, double limit) {
    (void)limit;
    Visit(name, v);
  }

  /// The one entry point components use: `v("speed", m_Speed);`
  template <class T>
  void operator()(const char* name, T& value);
};

namespace detail {

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};

template <class T>
concept Reflectable = requires(T& t, FieldVisitor& v) { t.Reflect(v); };

template <class T>
class VectorAccess final : public ListAccess {
 public:
  explicit VectorAccess(std::vector<T>& vec) : m_Vec(vec) {}
  size_t Size() const override { return m_Vec.size(); }
  void Resize(size_t n) override { m_Vec.resize(n); }
  void VisitElement(size_t i, FieldVisitor& v) override {
    if constexpr (std::is_same_v<T, bool>) {
      bool b = m_Vec[i];
      v("", b);
      m_Vec[i] = b;
    } else {
      v("", m_Vec[i]);
    }
  }

 private:
  std::vector<T>& m_Vec;
};

template <class T>
class ReflectAccess final : public StructAccess {
 public:
  explicit ReflectAccess(T& t) : m_T(t) {}
  void VisitFields(FieldVisitor& v) override { m_T.Reflect(v); }

 private:
  T& m_T;
};

}  // namespace detail

template <class T>
void FieldVisitor::operator()(const char* name, T& value) {
  if constexpr (std::is_same_v<T, bool>) {
    Visit(name, value);
  } else if constexpr (std::is_enum_v<T>) {
    using U = std::underlying_type_t<T>;
    int64_t i = static_cast<int64_t>(value);
    VisitInteger(name, i, static_cast<int64_t>(std::numeric_limits<U>::min()), static_cast<int64_t>(std::numeric_limits<U>::max()));
    value = static_cast<T>(i);
  } else if constexpr (std::is_integral_v<T>) {
    int64_t i = static_cast<int64_t>(value);
    if constexpr (std::is_same_v<T, int64_t> || (std::is_unsigned_v<T> && sizeof(T) >= sizeof(int64_t)))
      VisitInteger(name, i, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max());
    else
      VisitInteger(name, i, static_cast<int64_t>(std::numeric_limits<T>::min()), static_cast<int64_t>(std::numeric_limits<T>::max()));
    value = static_cast<T>(i);
  } else if constexpr (std::is_floating_point_v<T>) {
    double d = static_cast<double>(value);
    VisitReal(name, d, static_cast<double>(std::numeric_limits<T>::max()));
    value = static_cast<T>(d);
  } else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, Vector2> ||
                       std::is_same_v<T, Vector3> || std::is_same_v<T, Quaternion> ||
                       std::is_same_v<T, Color> || std::is_same_v<T, Rect>) {
    Visit(name, value);
  } else if constexpr (detail::IsRef<T>::value) {
    VisitRef(name, value);
  } else if constexpr (detail::IsVector<T>::value) {
    detail::VectorAccess<typename T::value_type> access(value);
    VisitList(name, access);
  } else if constexpr (detail::Reflectable<T>) {
    detail::ReflectAccess<T> access(value);
    VisitStruct(name, access);
  } else {
    static_assert(sizeof(T) == 0, "field type is not reflectable");
  }
}

}  // namespace engine
