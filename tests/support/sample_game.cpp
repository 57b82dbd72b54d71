// Game folders for runs of the runtime, and the sample game.
#include "support/sample_game.h"

#include <fstream>

#include "platform/codepage.h"
#include "vm/vm_data_type.h"

namespace omrtest {

namespace {

// System-call numbers the sample uses.
constexpr int32_t kSysExit = 0;
constexpr int32_t kSysMsgBox = 7;
constexpr int32_t kSysPumpMessages = 20;
constexpr int32_t kSysSleep = 21;

}  // namespace

bool WriteStartIni(const std::filesystem::path& folder, std::string_view body) {
  // Binary mode keeps line ends and encoding just as the caller passed them.
  std::ofstream out(folder / "OmrelStart.ini", std::ios::binary | std::ios::trunc);
  out.write(body.data(), std::streamsize(body.size()));
  // Flushing here brings a failed write into the result; left to the destructor, it would go
  // unnoticed.
  return bool(out.flush());
}

std::string StartIniBody(std::string_view gameName, std::string_view bootName,
                         std::string_view extra) {
  std::string body = "; start-up settings\n";
  body += "GameName = \"" + std::string(gameName) + "\"\n";
  body += "CodeName = \"code.zub\"\n";
  body += "BootName = \"" + std::string(bootName) + "\"\n";
  body += extra;
  return body;
}

int BeginMainFunction(ProgramWriter& writer) {
  int main = writer.AddFunction("main", halm3vm::VMT_INT);
  writer.SetMain(main);
  writer.BeginFunction(main);
  return main;
}

void EndMainWithExit(ProgramWriter& writer, int mainFunction) {
  // This 0 is pushed for the exit call; the second one is the int result that main is declared to
  // return.
  writer.Emit("PUSH", {0});
  writer.Emit("CALLSYS", {kSysExit});
  writer.Emit("PUSH", {0});
  writer.Emit("RETURN");
  writer.EndFunction(mainFunction);
}

void EmitMsgBox(ProgramWriter& writer, const std::string& text) {
  int index = writer.AddString(text);
  writer.Emit("S_PUSH", {index});
  writer.Emit("CALLSYS", {kSysMsgBox});
  writer.Emit("S_POP");  // the call gives the string back
}

// Emits an endless loop: sleep with argument 5, pump messages, jump back to the label. Code
// emitted after it is not reached by falling through.
void EmitPumpForever(ProgramWriter& writer, const std::string& label) {
  writer.PlaceLabel(label);
  writer.Emit("PUSH", {5});
  writer.Emit("CALLSYS", {kSysSleep});
  writer.Emit("CALLSYS", {kSysPumpMessages});
  writer.Emit("JUMP", {Label(label)});
}

ProgramWriter PumpingProgram(const std::vector<std::string>& boxes) {
  ProgramWriter writer;
  const int main = BeginMainFunction(writer);
  for (const std::string& box : boxes) EmitMsgBox(writer, box);
  EmitPumpForever(writer);
  // The loop above never gets here, but the function still has to be ended.
  EndMainWithExit(writer, main);
  return writer;
}

bool WriteSampleGame(const std::filesystem::path& folder) {
  std::error_code ec;
  // The error code keeps this from throwing and is not examined: if the folder is missing, opening
  // the ini file in it fails and the function returns false.
  std::filesystem::create_directories(folder, ec);
  // The body is built in UTF-8 and converted as a whole, since WriteStartIni writes bytes
  // unchanged.
  if (!WriteStartIni(folder, platform::FromUtf8(StartIniBody(kSampleGameName, "OmrelSample"))))
    return false;
  ProgramWriter writer;
  int main = BeginMainFunction(writer);
  EmitMsgBox(writer, platform::FromUtf8(kSampleGreeting));
  EndMainWithExit(writer, main);
  return writer.Write(folder / "code.zub");
}

}  // namespace omrtest
