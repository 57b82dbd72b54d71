// Looking up sprites of the running sprite engine without creating any.
#include "tools/partsviewer/sprite_engine_access.h"

#include "sprite/tesk_engine.h"
#include "sprite/tesk_sprite.h"

namespace dpparts {

// Reads sprite positions, shown flags and numbers straight from the running engine at each call
// and keeps nothing; the getters go through Find, whose null, for a missing engine or sprite, they
// turn into 0 or false.
tarvolin::CSprite* CSpriteEngine::Find(int32_t number) {
  auto engine = Lookup<tarvolin::CTeskEngine>();
  return engine ? engine->Model().Current().Find(number) : nullptr;
}

int32_t CSpriteEngine::GetSpriteX(int32_t number) {
  const tarvolin::CSprite* sprite = Find(number);
  return sprite ? int32_t(sprite->m_x) : 0;
}

int32_t CSpriteEngine::GetSpriteY(int32_t number) {
  const tarvolin::CSprite* sprite = Find(number);
  return sprite ? int32_t(sprite->m_y) : 0;
}

bool CSpriteEngine::IsSpriteShown(int32_t number) {
  const tarvolin::CSprite* sprite = Find(number);
  return sprite && sprite->m_show;
}

bool CSpriteEngine::GetNumbers(std::vector<int32_t>& numbers) {
  numbers.clear();
  const int32_t* list = nullptr;
  int32_t count = 0;
  tarvolin::GetSpriteNumberList(&list, &count);
  if (!list || count <= 0) return false;
  // Copied out, so the caller holds no pointer to the list it was read from.
  numbers.assign(list, list + count);
  return true;
}

}  // namespace dpparts
