#pragma once
// The component types of services/, for the console's registry.

namespace scopeline {

// Registers every component type of services/ with the TypeRegistry. A type added to services/ goes
// in here too, or the console's `call` cannot reach it by name.
void RegisterServicesTypes();

}  // namespace scopeline
