// Virtual-key codes of SDL scancodes, one table for both directions.
#include "platform/host/sdl_keys.h"

#include <SDL.h>

#include "platform/host/window_messages.h"

namespace platform {

namespace {

struct KeyPair {
  int32_t scancode;
  int virtualKey;
};

// Keys outside the letter, digit, function-key and number-pad runs. Where two keys give one
// virtual key, the first is the one a virtual key turns back into.
constexpr KeyPair kKeys[] = {
    {SDL_SCANCODE_RETURN, VK_RETURN},
    {SDL_SCANCODE_KP_ENTER, VK_RETURN},
    {SDL_SCANCODE_ESCAPE, VK_ESCAPE},
    {SDL_SCANCODE_BACKSPACE, VK_BACK},
    {SDL_SCANCODE_TAB, VK_TAB},
    {SDL_SCANCODE_SPACE, VK_SPACE},
    {SDL_SCANCODE_LSHIFT, VK_SHIFT},
    {SDL_SCANCODE_RSHIFT, VK_SHIFT},
    {SDL_SCANCODE_LCTRL, VK_CONTROL},
    {SDL_SCANCODE_RCTRL, VK_CONTROL},
    {SDL_SCANCODE_LALT, VK_MENU},
    {SDL_SCANCODE_RALT, VK_MENU},
    {SDL_SCANCODE_PAUSE, 0x13},
    {SDL_SCANCODE_CAPSLOCK, 0x14},
    {SDL_SCANCODE_PAGEUP, VK_PRIOR},
    {SDL_SCANCODE_PAGEDOWN, VK_NEXT},
    {SDL_SCANCODE_END, VK_END},
    {SDL_SCANCODE_HOME, VK_HOME},
    {SDL_SCANCODE_LEFT, VK_LEFT},
    {SDL_SCANCODE_UP, VK_UP},
    {SDL_SCANCODE_RIGHT, VK_RIGHT},
    {SDL_SCANCODE_DOWN, VK_DOWN},
    {SDL_SCANCODE_PRINTSCREEN, 0x2C},
    {SDL_SCANCODE_INSERT, 0x2D},
    {SDL_SCANCODE_DELETE, 0x2E},
    {SDL_SCANCODE_LGUI, 0x5B},
    {SDL_SCANCODE_RGUI, 0x5C},
    {SDL_SCANCODE_APPLICATION, 0x5D},
    {SDL_SCANCODE_KP_MULTIPLY, 0x6A},
    {SDL_SCANCODE_KP_PLUS, 0x6B},
    {SDL_SCANCODE_KP_MINUS, 0x6D},
    {SDL_SCANCODE_KP_DIVIDE, 0x6F},
    {SDL_SCANCODE_NUMLOCKCLEAR, VK_NUMLOCK},
    {SDL_SCANCODE_SCROLLLOCK, 0x91},
    {SDL_SCANCODE_SEMICOLON, 0xBA},
    {SDL_SCANCODE_EQUALS, 0xBB},
    {SDL_SCANCODE_COMMA, 0xBC},
    {SDL_SCANCODE_MINUS, 0xBD},
    {SDL_SCANCODE_PERIOD, 0xBE},
    {SDL_SCANCODE_SLASH, 0xBF},
    {SDL_SCANCODE_GRAVE, 0xC0},
    {SDL_SCANCODE_LEFTBRACKET, 0xDB},
    {SDL_SCANCODE_BACKSLASH, 0xDC},
    {SDL_SCANCODE_RIGHTBRACKET, 0xDD},
    {SDL_SCANCODE_APOSTROPHE, 0xDE},
};

// The number pad: its digit with NumLock on, its navigation key with it off (5 clears).
struct PadKey {
  int32_t scancode;
  int digit;
  int navigation;
};
constexpr PadKey kPad[] = {
    {SDL_SCANCODE_KP_0, VK_NUMPAD0, 0x2D},         {SDL_SCANCODE_KP_1, VK_NUMPAD0 + 1, VK_END},
    {SDL_SCANCODE_KP_2, VK_NUMPAD0 + 2, VK_DOWN},  {SDL_SCANCODE_KP_3, VK_NUMPAD0 + 3, VK_NEXT},
    {SDL_SCANCODE_KP_4, VK_NUMPAD0 + 4, VK_LEFT},  {SDL_SCANCODE_KP_5, VK_NUMPAD0 + 5, 0x0C},
    {SDL_SCANCODE_KP_6, VK_NUMPAD0 + 6, VK_RIGHT}, {SDL_SCANCODE_KP_7, VK_NUMPAD0 + 7, VK_HOME},
    {SDL_SCANCODE_KP_8, VK_NUMPAD0 + 8, VK_UP},    {SDL_SCANCODE_KP_9, VK_NUMPAD0 + 9, VK_PRIOR},
    {SDL_SCANCODE_KP_PERIOD, 0x6E, 0x2E},
};

constexpr int kF13 = VK_F1 + 12;

}  // namespace

int VirtualKeyFromScancode(int32_t code, NumLock numLock) {
  if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) return 'A' + (code - SDL_SCANCODE_A);
  if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9) return '1' + (code - SDL_SCANCODE_1);
  if (code == SDL_SCANCODE_0) return '0';
  if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12) return VK_F1 + (code - SDL_SCANCODE_F1);
  if (code >= SDL_SCANCODE_F13 && code <= SDL_SCANCODE_F24) return kF13 + (code - SDL_SCANCODE_F13);
  for (const PadKey& pad : kPad)
    if (pad.scancode == code) return numLock == NumLock::kOn ? pad.digit : pad.navigation;
  for (const KeyPair& pair : kKeys)
    if (pair.scancode == code) return pair.virtualKey;
  return 0;
}

int32_t ScancodeFromVirtualKey(int vk, NumLock* numLock) {
  *numLock = NumLock::kOff;
  if (vk >= 'A' && vk <= 'Z') return SDL_SCANCODE_A + (vk - 'A');
  if (vk >= '1' && vk <= '9') return SDL_SCANCODE_1 + (vk - '1');
  if (vk == '0') return SDL_SCANCODE_0;
  if (vk >= VK_F1 && vk < kF13) return SDL_SCANCODE_F1 + (vk - VK_F1);
  if (vk >= kF13 && vk < kF13 + 12) return SDL_SCANCODE_F13 + (vk - kF13);
  for (const PadKey& pad : kPad) {
    if (pad.digit != vk) continue;
    *numLock = NumLock::kOn;
    return pad.scancode;
  }
  for (const KeyPair& pair : kKeys)
    if (pair.virtualKey == vk) return pair.scancode;
  // Keys only the number pad gives without NumLock (clear).
  for (const PadKey& pad : kPad)
    if (pad.navigation == vk) return pad.scancode;
  return SDL_SCANCODE_UNKNOWN;
}

}  // namespace platform
