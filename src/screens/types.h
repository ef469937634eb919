#pragma once
// The component types of screens/, for the console's registry.

namespace scopeline {

// Registers every component type of screens/ with the TypeRegistry. A type added to screens/ goes
// in here too, or the console's `call` cannot reach it by name.
void RegisterScreensTypes();

}  // namespace scopeline
