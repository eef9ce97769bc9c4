// What several tests of this program share: the installed program's path
// the registry values name, and writing a file's bytes as given.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

inline const std::wstring kExe = L"C:\\Program Files\\ZorvaVPN\\ZorvaVPN.exe";

inline void writeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}
