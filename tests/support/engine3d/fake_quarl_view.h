// A scene view that records what the engine asks of it, fails on cue and reports loading;
// installed in the creation table for the lifetime of a ScopedFakeView.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine3d/core/error_queue.h"
#include "engine3d/core/object_makers.h"
#include "engine3d/core/quarl_view.h"

namespace omrtest {

// What every view made under one ScopedFakeView did, and how the next ones answer.
struct FakeViewLog {
  std::vector<std::string> calls;  // "make", "init", "build 16", "draw", "release", "delete", ...
  bool initResult = true;
  bool buildResult = true;
  bool drawResult = true;
  bool loading = false;
  // Reported through the error queue by every build (empty: nothing).
  std::string buildReport;
  int alive = 0;
  // The asynchronous-load flag of the last view at its Init.
  bool asyncAtInit = true;
  bool loadedFromState = false;
  // What GetColourHistogram adds to the table from index 0 on, and its answer.
  std::vector<int32_t> histogram;
  bool histogramResult = true;

  int Count(const std::string& call) const {
    int n = 0;
    for (const std::string& c : calls) n += c == call;
    return n;
  }
};

class FakeQuarlView : public murlengine::CQuarlView {
 public:
  FakeQuarlView(thread::CWorkerThreadManager* worker, FakeViewLog& log)
      : CQuarlView(worker), m_log(log) {
    ++m_log.alive;
    m_log.calls.push_back("make");
  }
  ~FakeQuarlView() override {
    --m_log.alive;
    m_log.calls.push_back("delete");
  }
  bool Init(murlengine::CQuarlModel*, IGraphEngine* graph) override {
    m_log.calls.push_back(graph ? "init" : "init without graph engine");
    m_log.asyncAtInit = m_asyncLoad;
    return m_log.initResult;
  }
  bool Build(int32_t deltaMs) override {
    m_log.calls.push_back("build " + std::to_string(deltaMs));
    if (!m_log.buildReport.empty()) murlengine::ReportError("%s", m_log.buildReport.c_str());
    return m_log.buildResult;
  }
  bool Draw() override {
    m_log.calls.push_back("draw");
    return m_log.drawResult;
  }
  bool IsLoading() const override { return m_log.loading; }
  bool GetColourHistogram(std::array<int32_t, 256>& table) override {
    m_log.calls.push_back("histogram");
    for (size_t i = 0; i < m_log.histogram.size() && i < table.size(); ++i)
      table[i] += m_log.histogram[i];
    return m_log.histogramResult;
  }
  void ReleaseDeviceObjects() override { m_log.calls.push_back("release"); }
  void SetLoadedFromState() override { m_log.loadedFromState = true; }

 private:
  FakeViewLog& m_log;
};

class ScopedFakeView {
 public:
  ScopedFakeView() {
    murlengine::GetObjectMakers().m_view = [this](thread::CWorkerThreadManager* worker) {
      return new FakeQuarlView(worker, log);
    };
  }
  ~ScopedFakeView() { murlengine::GetObjectMakers().SetDefaults(); }
  ScopedFakeView(const ScopedFakeView&) = delete;
  ScopedFakeView& operator=(const ScopedFakeView&) = delete;

  FakeViewLog log;
};

}  // namespace omrtest
