#pragma once
// The component types of menus/, for the console's registry.

namespace scopeline {

// Registers every component type of menus/ with the TypeRegistry. A type added to menus/ goes in
// here too, or the console's `call` cannot reach it by name.
void RegisterMenusTypes();

}  // namespace scopeline
