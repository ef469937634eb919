#pragma once
// The values the content files write the same way wherever they stand: a place on the ground
// [right, ahead], a point or a size [x, y, z], a primitive's name.

#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "platform/engine/world.h"

namespace scopeline::content {

// [a, b] (more numbers after them are left alone), or nothing when it is not written so.
inline std::optional<Vec2> Vec2Of(const nlohmann::json& j) {
  if (!j.is_array() || j.size() < 2 || !j[0].is_number() || !j[1].is_number()) return std::nullopt;
  return Vec2(j[0].get<float>(), j[1].get<float>());
}

// Exactly [x, y, z], or nothing.
inline std::optional<Vec3> Vec3Of(const nlohmann::json& j) {
  if (!j.is_array() || j.size() != 3) return std::nullopt;
  for (const auto& v : j)
    if (!v.is_number()) return std::nullopt;
  return Vec3(j[0].get<float>(), j[1].get<float>(), j[2].get<float>());
}

// "box", "prism", "capsule", "sphere" or "cylinder"; nothing for another word.
inline std::optional<MeshKind> MeshNamed(std::string_view name) {
  if (name == "box") return MeshKind::kBox;
  if (name == "prism") return MeshKind::kPrism;
  if (name == "capsule") return MeshKind::kCapsule;
  if (name == "sphere") return MeshKind::kSphere;
  if (name == "cylinder") return MeshKind::kCylinder;
  return std::nullopt;
}

}  // namespace scopeline::content
