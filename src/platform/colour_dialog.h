// The colour chooser behind the tools' colour choices: the host's picker when a person is
// there; headless runs answer at once as cancel, keeping the initial colour.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace platform {

class Window;

struct ColourDialogRequest {
  uint32_t colour = 0;  // COLORREF (red in the low byte): the initial colour; the answer on OK
  std::array<uint32_t, 16> customColours{};  // offered besides the picker
  Window* owner = nullptr;
};

class ColourDialogService {
 public:
  virtual ~ColourDialogService() = default;
  // True (OK) with the chosen colour in request->colour; false when cancelled (colour kept).
  virtual bool Show(ColourDialogRequest* request) = 0;
};

// Answers cancel at once.
class HeadlessColourDialogService : public ColourDialogService {
 public:
  bool Show(ColourDialogRequest*) override { return false; }
};

// Installs a service (not owned) and returns the one it replaces; null goes back to the built-in
// choice: headless when IsHeadless() or no host service is installed, the host's otherwise.
ColourDialogService* SetColourDialogService(ColourDialogService* service);
// The host's picker (not owned; null removes it), installed with the host services.
void SetHostColourDialogService(ColourDialogService* service);
bool ShowColourDialog(ColourDialogRequest* request);

}  // namespace platform
