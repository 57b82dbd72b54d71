// An error box for a failure that can repeat every frame: shown once, then written to the debug
// output until the operation succeeds again, so a failing scene never locks a person out.
#pragma once

namespace tarvolin {

class CFailureBox {
 public:
  // Shows the box the first time in a row, writes a debug line after that; false always.
  bool Fail(const char* message);
  void Succeed() { m_failing = false; }
  bool Failing() const { return m_failing; }

 private:
  bool m_failing = false;
};

}  // namespace tarvolin
