// CSpriteEngine: the sprite page's read-only access to the sprite engine's sprites, with the
// page's changed flag. Every lookup goes through the current sprite list's Find, which creates
// nothing: looking at a number never adds a sprite to the game.
#pragma once

#include <cstdint>
#include <vector>

namespace tarvolin {
class CSprite;
}

namespace dpparts {

class CSpriteEngine {
 public:
  CSpriteEngine() = default;
  virtual ~CSpriteEngine() = default;

  // The sprite of the number in the engine's current list; null without an engine or sprite.
  static tarvolin::CSprite* Find(int32_t number);
  // The sprite's place truncated toward zero; 0 without a sprite.
  static int32_t GetSpriteX(int32_t number);
  static int32_t GetSpriteY(int32_t number);
  // True when there is a sprite and its shown flag is set.
  static bool IsSpriteShown(int32_t number);
  // Every sprite number, ascending; false (and the list left empty) when the engine has none.
  static bool GetNumbers(std::vector<int32_t>& numbers);

  // True for the one page refresh in which the rows are to be read again.
  bool changed = false;
};

}  // namespace dpparts
