// The MurlEngine library called through its table: plug-in 0 over a temporary game folder in
// debug mode (loose 3-D files are read), on a real worker; views, motions and skeletons are fakes.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine3d/core/instance.h"
#include "engine3d/core/murl_app.h"
#include "engine3d/library/murl_table.h"
#include "platform/file_path.h"
#include "platform/path_resolver.h"
#include "platform/string_wrapper.h"
#include "support/engine3d/error_queue_drain.h"
#include "support/engine3d/fake_quarl_view.h"
#include "support/engine3d/instance_fakes.h"
#include "support/engine3d/plugin_rig.h"
#include "support/message_capture.h"
#include "support/temp_home.h"

namespace omrtest {

// One letter a type, as the row tables in the tests write them: i int, f float, b bool,
// s string, F float reference, I int reference, B bool reference, N int array, A float array,
// anything else none.
inline hll::Type MurlTypeOf(char c) {
  switch (c) {
    case 'i':
      return hll::Type::kInt;
    case 'f':
      return hll::Type::kFloat;
    case 'b':
      return hll::Type::kBool;
    case 's':
      return hll::Type::kString;
    case 'F':
      return hll::Type::kRefFloat;
    case 'I':
      return hll::Type::kRefInt;
    case 'B':
      return hll::Type::kRefBool;
    case 'N':
      return hll::Type::kArrayInt;
    case 'A':
      return hll::Type::kArrayFloat;
    default:
      return hll::Type::kVoid;
  }
}

// Checks a row against its signature: the result, a colon, then the parameters.
inline void ExpectMurlRowTypes(const hll::Function& entry, const std::string& signature) {
  EXPECT_FALSE(entry.anyDeclaration);
  EXPECT_EQ(entry.result, MurlTypeOf(signature[0]));
  ASSERT_EQ(entry.parameters.Count(), signature.size() - 2);
  for (size_t i = 2; i < signature.size(); ++i)
    EXPECT_EQ(entry.parameters[i - 2], MurlTypeOf(signature[i]));
}

class MurlCallTest : public ErrorQueueTest {
 protected:
  using Bytes = std::vector<uint8_t>;

  void SetUp() override {
    ErrorQueueTest::SetUp();
    m_oldBase = filesystem::GetProcessBaseFolder();
    m_base = platform::HostToGamePath(m_dir.Path().string());
    filesystem::SetProcessBaseFolder(m_base);
    m_rig.m_system.m_debugMode = true;
    WriteFiles();
    murlengine::InitLibrary(&m_rig.m_supplier);
    ASSERT_EQ(Call(0), 0);
  }
  void TearDown() override {
    murlengine::DeleteLibrary();
    filesystem::SetProcessBaseFolder(m_oldBase);
    ErrorQueueTest::TearDown();
  }
  // The loose files the library finds from its start.
  virtual void WriteFiles() {}

  // Runs a call that must run; the cell starts as a sentinel.
  intptr_t Call(int32_t number, std::vector<intptr_t> arguments = {}) {
    if (arguments.size() < 10) arguments.resize(10);
    intptr_t cell = kSentinel;
    EXPECT_TRUE(murlengine::MurlEngineDispatch(number, arguments.data(), &cell)) << number;
    return cell;
  }
  float CallFloat(int32_t number, std::vector<intptr_t> arguments) {
    return std::bit_cast<float>(uint32_t(Call(number, std::move(arguments))));
  }
  static intptr_t I(int32_t v) { return hll::FromInt(v); }
  static intptr_t F(float v) { return hll::FromFloat(v); }
  template <class P>
  static intptr_t Ptr(P* p) {
    return hll::FromPointer(p);
  }
  static intptr_t S(common::CStringWrapper& s) { return hll::FromPointer<IString>(&s); }

  murlengine::CQuarlEngine& Engine() { return murlengine::GetApp()->GetPlugin(0)->Engine(); }
  std::vector<murlengine::CInstance*>& Slots() { return Engine().Model().m_instances.m_slots; }
  murlengine::CInstance& Instance(int32_t n) { return *Slots()[size_t(n)]; }
  // A new instance of the type, loaded with the name when one is given.
  int32_t Make(int32_t type, const char* name = nullptr) {
    const int32_t n = int32_t(Call(8, {I(0)}));
    EXPECT_EQ(Call(14, {I(0), I(n), I(type)}), 1);
    if (name) {
      common::CStringWrapper s(name);
      EXPECT_EQ(Call(10, {I(0), I(n), S(s)}), 1);
    }
    return n;
  }

  std::filesystem::path LoosePath(std::string name) const {
    for (char& c : name)
      if (c == '\\') c = '/';
    return m_dir.Path() / "DebugData/01_First/3D" / name;
  }
  void WriteLoose(const std::string& name, const Bytes& bytes) {
    const std::filesystem::path path = LoosePath(name);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }

  static constexpr intptr_t kSentinel = 0x5a5a5a5a;
  TempDir m_dir;
  std::string m_base, m_oldBase;
  ScopedInstanceMakers m_makers;
  InstanceFakeSetup& m_setup = m_makers.setup;
  MessageCapture m_boxes;
  ScopedFakeView m_view;
  PluginRig m_rig;
};

}  // namespace omrtest
