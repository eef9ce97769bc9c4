#pragma once
// Starts the program when the user logs on. Windows: a value named after the
// application under HKCU\Software\Microsoft\Windows\CurrentVersion\Run;
// elsewhere: $XDG_CONFIG_HOME/autostart/<name>.desktop. No Qt here, so the
// Windows file runs in the Windows test program.
#include <string>

namespace zorva {

struct RunAtLogOnEntry {
  std::wstring name;            // the application's name; the value or file name
  std::wstring executablePath;  // absolute path of the program, started without arguments
};

// The Run value: the path in double quotes, so that a path with spaces
// ("C:\Program Files\...") cannot start "C:\Program.exe" instead.
std::wstring runAtLogOnCommand(const std::wstring& executablePath);

// True when a stored Run value starts this program: quoted, or the bare path
// that older builds wrote. Paths compare without regard to ASCII case.
bool runAtLogOnCommandMatches(const std::wstring& stored, const std::wstring& executablePath);

// The Exec value of a desktop entry that starts the program: quoted and
// escaped per the desktop-entry rules, with "%" doubled.
std::wstring desktopEntryExec(const std::wstring& executablePath);

bool isRunAtLogOnRegistered(const RunAtLogOnEntry& entry);
// Each is true when the registration is as asked afterwards.
bool registerRunAtLogOn(const RunAtLogOnEntry& entry);
bool unregisterRunAtLogOn(const RunAtLogOnEntry& entry);

}  // namespace zorva
