/*
 * Looks up operations, clip names and component types by name. TypeInfo searches its own tables,
 * while TypeRegistry keeps pointers in one process-wide map.
 */
#include "platform/engine/operations.h"

namespace scopeline {

const Operation* TypeInfo::FindOperation(std::string_view op) const {
  for (const Operation& o : operations_) {
    // Points into the vector, so a later Op() on this type may invalidate it.
    if (o.name == op) return &o;
  }
  return nullptr;
}

std::vector<std::string> TypeInfo::ClipNames(const Component& component) const {
  std::vector<std::string> names;
  names.reserve(clips_.size());
  for (const auto& read : clips_) names.push_back(read(component));
  return names;
}

namespace {
std::map<std::string, const TypeInfo*, std::less<>>& Types() {
  // Built on first use; std::less<> lets Find search by string_view without making a string.
  static std::map<std::string, const TypeInfo*, std::less<>> types;
  return types;
}
}  // namespace

bool TypeRegistry::Register(const TypeInfo& type) {
  // Only the address is kept, so `type` must outlive its entry; a repeated name replaces the
  // earlier pointer.
  Types()[type.name()] = &type;
  return true;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
  auto it = Types().find(name);
  return it == Types().end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::All() {
  std::vector<const TypeInfo*> all;
  for (const auto& [name, type] : Types())
    all.push_back(type);
  return all;
}

}  // namespace scopeline
