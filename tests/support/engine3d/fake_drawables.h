// Drawables of a test: fixed answers to the order questions, and draws that append
// "<name> <pass>" to a shared log and answer as set.
#pragma once

#include <string>
#include <vector>

#include "engine3d/render/draw_instance.h"

namespace omrtest {

class FakeDrawable : public murlengine::CDrawInstance {
 public:
  FakeDrawable(std::string name, bool translucent, float depth, const void* texture0 = nullptr,
               const void* texture1 = nullptr)
      : m_name(std::move(name)),
        m_translucent(translucent),
        m_depth(depth),
        m_textures{texture0, texture1} {}

  bool Draw(int32_t pass, murlengine::CRenderer*, IGraphEngine*) override {
    if (m_log) m_log->push_back(m_name + " " + std::to_string(pass));
    return m_drawAnswer && pass != m_failingPass;
  }
  bool IsTranslucent() override {
    ++m_questions;
    return m_translucent;
  }
  float GetDepth() override {
    ++m_questions;
    return m_depth;
  }
  const void* GetSortTexture(int32_t selector) override {
    ++m_questions;
    return m_textures[selector & 1];
  }

  std::string m_name;
  bool m_translucent;
  float m_depth;
  const void* m_textures[2];
  bool m_drawAnswer = true;
  int32_t m_failingPass = -1;  // the one pass that fails, -1 none
  std::vector<std::string>* m_log = nullptr;
  int m_questions = 0;
};

}  // namespace omrtest
