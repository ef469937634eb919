#pragma once
// Looks of the world behind the interface, as data a renderer reads. The world itself (meshes,
// light, fog) joins later; for now the sky is what a mission shows behind its controls.

#include "platform/engine/object.h"
#include "platform/engine/ui.h"

namespace scopeline {

// The sky of the place being played: drawn behind everything while its object is active. When
// several are active, the last in hierarchy order wins.
class Sky : public Component {
 public:
  Color color = Color::Hex(0x87A9C4);
};

}  // namespace scopeline
