#pragma once
// The component types of state/, for the console's registry.

namespace scopeline {

// Registers every component type of state/ with the TypeRegistry. A type added to state/ goes in
// here too, or the console's `call` cannot reach it by name.
void RegisterStateTypes();

}  // namespace scopeline
