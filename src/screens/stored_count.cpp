#include "screens/stored_count.h"

namespace scopeline {

const TypeInfo& StoredCount::Type() {
  static const TypeInfo type("StoredCount");
  return type;
}

void StoredCount::Show() {
  if (!text || key.empty()) return;
  const int count = engine().store().GetInt(key);
  // Written only when it changes: the renderer keeps a text's picture while its words stay.
  if (count != shown_ || text->text.empty()) {
    shown_ = count;
    text->text = std::to_string(count);
  }
}

}  // namespace scopeline
