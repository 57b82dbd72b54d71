// The debug line of a failed save, once per kind and reason.
#include "platform/save_failure.h"

#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <utility>

#include "platform/codepage.h"
#include "platform/debug_output.h"
#include "platform/path_resolver.h"

namespace platform {

namespace {

const char* KindText(SaveKind kind) {
  switch (kind) {
    case SaveKind::kSnapshot:
      return Sys("レジュームセーブ");
    case SaveKind::kGroupSave:
      return Sys("グループセーブ");
    case SaveKind::kStore:
      return Sys("セーブファイル");
    case SaveKind::kValueFile:
      return Sys("値ファイル");
    case SaveKind::kTextFile:
      return Sys("テキストファイル");
  }
  return "";
}

}  // namespace

void SaySaveFailure(SaveKind kind, std::string_view path, int error) {
  static std::mutex s_lock;
  static std::set<std::pair<SaveKind, int>> s_said;
  {
    std::lock_guard hold(s_lock);
    if (!s_said.emplace(kind, error).second) return;
  }
  const std::string file = HostPathText(path);
  // strerror's texts are ASCII under the "C" locale the runtime keeps.
  const char* reason = error != 0 ? std::strerror(error) : Sys("保存するデータを作れません");
  DebugPrintLine(Sys("%sの保存に失敗しました【 %s 】: %s"), KindText(kind), file.c_str(), reason);
}

}  // namespace platform
