// Test doubles for parts events: an observer that writes each event as one line, and a sender
// that answers a fixed parts number and tag as a component does.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "parts/core/event_subject.h"

namespace omrtest {

// A component stand-in: forwards like every observer base and names itself by number and tag.
class FakeComponent : public partsengine::CEventObserverBase {
 public:
  FakeComponent(int32_t number, int32_t tag) : m_number(number), m_tag(tag) {}
  int32_t GetSenderNumber() const override { return m_number; }
  int32_t GetSenderTag() const override { return m_tag; }

 private:
  int32_t m_number;
  int32_t m_tag;
};

// Each event becomes "<slot name> <sender number> <args...>"; the sender number is that of the
// sender's GetSenderNumber, or "null".
class RecordingObserver : public IEventObserver {
 public:
  std::vector<std::string> m_lines;
  std::vector<IEventSender*> m_senders;

  void OnFirstUpdate(IEventSender* s) override { Add(s, "first"); }
  void OnCursorEnter(IEventSender* s, int32_t x, int32_t y) override { Add(s, "enter", {x, y}); }
  void OnCursorMove(IEventSender* s, int32_t x, int32_t y) override { Add(s, "move", {x, y}); }
  void OnCursorLeave(IEventSender* s, int32_t x, int32_t y) override { Add(s, "leave", {x, y}); }
  void OnWheel(IEventSender* s, int32_t a, int32_t b) override { Add(s, "wheel", {a, b}); }
  void OnButton(IEventSender* s, int32_t x, int32_t y, int32_t b) override {
    Add(s, "button", {x, y, b});
  }
  void OnCursorOver(IEventSender* s, int32_t x, int32_t y, int32_t h) override {
    Add(s, "over", {x, y, h});
  }
  void OnDragStart(IEventSender* s) override { Add(s, "dragstart"); }
  void OnDragMove(IEventSender* s, int32_t a, int32_t b, int32_t x, int32_t y) override {
    Add(s, "dragmove", {a, b, x, y});
  }
  void OnDragEnd(IEventSender* s) override { Add(s, "dragend"); }
  void OnDragEnter(IEventSender* s, int32_t d) override { Add(s, "dragenter", {d}); }
  void OnDragOver(IEventSender* s, int32_t d, int32_t x, int32_t y) override {
    Add(s, "dragover", {d, x, y});
  }
  void OnDrop(IEventSender* s, int32_t d, int32_t x, int32_t y) override {
    Add(s, "drop", {d, x, y});
  }
  void OnDragLeave(IEventSender* s, int32_t d) override { Add(s, "dragleave", {d}); }
  void OnKeyDown(IEventSender* s, int32_t k) override { Add(s, "keydown", {k}); }
  void OnKeyHeld(IEventSender* s, int32_t k) override { Add(s, "keyheld", {k}); }
  void OnKeyRepeat(IEventSender* s, int32_t k) override { Add(s, "keyrepeat", {k}); }
  void OnKeyUp(IEventSender* s, int32_t k) override { Add(s, "keyup", {k}); }
  void OnActivated(IEventSender* s) override { Add(s, "activated"); }
  void OnDeactivated(IEventSender* s) override { Add(s, "deactivated"); }
  void OnScrollChanged(IEventSender* s, int32_t a, int32_t b) override { Add(s, "scroll", {a, b}); }
  void OnTextChanged(IEventSender* s) override { Add(s, "textchanged"); }
  void OnCheckChanged(IEventSender* s, int32_t c) override { Add(s, "check", {c}); }
  void OnSelectionChanged(IEventSender* s, int32_t i) override { Add(s, "select", {i}); }
  void OnTextDecided(IEventSender* s) override { Add(s, "decided"); }

 private:
  void Add(IEventSender* sender, const char* name, std::vector<int32_t> args = {}) {
    std::string line = name;
    line += sender ? " " + std::to_string(sender->GetSenderNumber()) : " null";
    for (int32_t a : args) line += " " + std::to_string(a);
    m_lines.push_back(line);
    m_senders.push_back(sender);
  }
};

}  // namespace omrtest
