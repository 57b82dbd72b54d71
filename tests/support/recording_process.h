// A process service for tests: records each program the runtime would start, with its
// arguments, and starts nothing. Installed for its lifetime.
#pragma once

#include <string>
#include <vector>

#include "platform/path_open.h"

namespace omrtest {

class RecordingProcessService : public platform::ProcessService {
 public:
  RecordingProcessService() { m_previous = platform::SetProcessService(this); }
  ~RecordingProcessService() override { platform::SetProcessService(m_previous); }
  RecordingProcessService(const RecordingProcessService&) = delete;
  RecordingProcessService& operator=(const RecordingProcessService&) = delete;

  bool Start(const std::vector<std::string>& argv) override {
    m_started.push_back(argv);
    return m_answer;
  }

  std::vector<std::vector<std::string>> m_started;
  bool m_answer = true;  // what Start answers: false stands for a program that cannot start

 private:
  platform::ProcessService* m_previous = nullptr;
};

}  // namespace omrtest
