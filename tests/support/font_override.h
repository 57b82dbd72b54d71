// A test font served for every face name while it lives, so that drawn text never depends on the
// fonts installed; the system's fonts come back when it goes.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/win32only/font.h"
#include "support/bdf_font_writer.h"
#include "support/temp_home.h"

namespace omrtest {

class ScopedFontOverride {
 public:
  explicit ScopedFontOverride(const BdfFontWriter& font) {
    const std::string file = (m_dir.Path() / "override.bdf").string();
    EXPECT_TRUE(font.Save(file));
    win32only::SetFontFileOverride(file, font.family);
  }
  ~ScopedFontOverride() { win32only::SetFontFileOverride("", ""); }
  ScopedFontOverride(const ScopedFontOverride&) = delete;
  ScopedFontOverride& operator=(const ScopedFontOverride&) = delete;

 private:
  TempDir m_dir;
};

}  // namespace omrtest
