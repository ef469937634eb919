#pragma once
// The component types of controls/, for the console's registry.

namespace scopeline {

// Registers every component type of controls/ with the TypeRegistry. A type added to controls/ goes
// in here too, or the console's `call` cannot reach it by name.
void RegisterControlsTypes();

}  // namespace scopeline
