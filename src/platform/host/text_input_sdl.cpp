// The SDL2 text input.
#include <SDL.h>

#include "platform/host/sdl_event_poll.h"
#include "platform/host/text_input.h"

namespace platform {

namespace {

class SDLTextInput : public TextInput {
 public:
  void Start(Window& window) override {
    (void)window;  // SDL gives text to the window with the keyboard focus
    if (!StartSDLVideo()) return;
    SDL_StartTextInput();
  }
  // A composition still open is dropped with the input, not handed over later.
  void Stop() override {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    SDL_ClearComposition();
    SDL_StopTextInput();
  }
  bool IsActive() const override {
    return SDL_WasInit(SDL_INIT_VIDEO) && SDL_IsTextInputActive() == SDL_TRUE;
  }
  void SetCompositionRect(const TextInputRect& rect) override {
    SDL_Rect r{rect.x, rect.y, rect.width, rect.height};
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetTextInputRect(&r);
  }
  // SDL2 has no way to give the input method a font.
  void SetCompositionFont(const TextInputFont& font) override { m_font = font; }

 private:
  TextInputFont m_font;
};

}  // namespace

std::unique_ptr<TextInput> CreateSDLTextInput() { return std::make_unique<SDLTextInput>(); }

}  // namespace platform
