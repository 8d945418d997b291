#pragma once
// What both editions' setup file benches do with a file: its contents, and
// the program's load and save of it.
#include <cstdint>
#include <string>
#include <vector>

namespace palvero::bench {

// A setup file of size bytes whose four key codes are rows of the FTM-300's
// table, so that every decode finds its row as in a real file.
std::vector<std::uint8_t> SetupFileContents(std::int64_t size);

// The program's way, microseconds: open, load, decode the four keys, choose
// them again, save, close (through TSetupFile, as the windows do).
double ProgramRun(const std::string& path);

}  // namespace palvero::bench
