#pragma once
// The component types of mission/, for the console's registry.

namespace scopeline {

// Registers every component type of mission/ with the TypeRegistry. A type added to mission/ goes
// in here too, or the console's `call` cannot reach it by name.
void RegisterMissionTypes();

}  // namespace scopeline
