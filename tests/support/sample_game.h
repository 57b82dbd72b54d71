// Game folders for runs of the runtime: a start-up ini and a program file written by the test
// program writer, among them the sample game that greets and exits.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "support/program_writer.h"

namespace omrtest {

// The sample game's greeting (UTF-8; the program holds it in the system code page).
inline constexpr char kSampleGreeting[] = "Hello from the sample game! ようこそ";
inline constexpr char kSampleGameName[] = "Omrel Sample";

// Writes "OmrelStart.ini" with the given body (system code page bytes). False when it cannot be
// written.
bool WriteStartIni(const std::filesystem::path& folder, std::string_view body);

// The ini body of a game: GameName, CodeName "code.zub", BootName, and what follows.
std::string StartIniBody(std::string_view gameName, std::string_view bootName,
                         std::string_view extra = {});

// A program whose main function is begun (its entry is set); callers emit its code and then
// call EndMainWithExit.
int BeginMainFunction(ProgramWriter& writer);
// Ends the main function: system.Exit with 0, then a return that is never reached.
void EndMainWithExit(ProgramWriter& writer, int mainFunction);

// Emits system.MsgBox of a text (system code page): the text is shown, then its string dropped.
void EmitMsgBox(ProgramWriter& writer, const std::string& text);

// Emits frames pumped until the pump answers false (system.Sleep 5, system.PumpMessages), as a
// game waits for its player; the loop starts at the given label.
void EmitPumpForever(ProgramWriter& writer, const std::string& label = "frame");

// A program that shows each box (system code page) in turn, then pumps frames until the pump
// answers false, as a game waits for its player.
ProgramWriter PumpingProgram(const std::vector<std::string>& boxes = {});

// The sample game: its ini and a program that shows the greeting through system.MsgBox and
// ends with system.Exit. False when a file cannot be written.
bool WriteSampleGame(const std::filesystem::path& folder);

}  // namespace omrtest
