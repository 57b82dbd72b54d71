// A draw plug-in module for the manager tests: its objects log every service they are handed,
// which the test reads through the module's own exports.
#include "iface/draw_plugin.h"

#include <cstdio>
#include <string>

namespace {

std::string g_log;
int g_live = 0;
int g_serial = 0;

class TestDrawPlugin : public IDrawPlugin {
 public:
  TestDrawPlugin() : m_serial(++g_serial) { ++g_live; }
  ~TestDrawPlugin() override { --g_live; }
  int AddRef() override { return ++m_refCount; }
  int Release() override {
    int n = --m_refCount;
    if (n == 0) delete this;
    return n;
  }
  // Logs "<plug-in serial>:<GUID Data1 in hex>;".
  void SetInterface(const GUID* guid, IInterface*) override {
    char entry[32];
    std::snprintf(entry, sizeof(entry), "%d:%08X;", m_serial, unsigned(guid->Data1));
    g_log += entry;
  }

 private:
  int m_refCount = 1;
  int m_serial;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) IDrawPlugin* CreateInterface(const GUID* guid) {
  return guid && *guid == kGuidDrawPlugin ? new TestDrawPlugin : nullptr;
}
extern "C" __attribute__((visibility("default"))) const char* DrawPluginLog() {
  return g_log.c_str();
}
extern "C" __attribute__((visibility("default"))) int DrawPluginLive() { return g_live; }
extern "C" __attribute__((visibility("default"))) void DrawPluginReset() {
  g_log.clear();
  g_serial = 0;
}
