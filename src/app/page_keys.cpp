#include "app/page_keys.h"

#include <algorithm>
#include <span>

#include "screen/keys.h"

namespace app {

PageAction PageActionOf(platform::Key key) {
  // Finds a key's page action by a linear search of the extended or the plain table; the first
  // match wins.
  const std::span<const PageKey> table =
      key.extended ? std::span<const PageKey>(page_keys::kExtended) : page_keys::kPlain;
  // Scan codes must stay as read to match kExtended; only plain keys fold, so 'm' finds 'M'.
  const platform::Key wanted = key.extended ? key : screen::UpperKey(key);
  const auto found =
      std::find_if(table.begin(), table.end(), [&](const PageKey& k) { return k.key == wanted; });
  return found == table.end() ? PageAction::kNone : found->action;
}

}  // namespace app
