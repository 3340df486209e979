// The sounds of the test station: "false.wav", "ok.wav" and "end.wav". The program carries its own;
// a file of that name in the program directory takes their place when it looks like a sound
// (101 to 199999 bytes, starting with "RIFF"). The desktop plays them; headless each sound is a
// line "Sound: <name>" on standard error.
#pragma once
#include <functional>
#include <string>

namespace online {

// The file in the program directory that overrides the built-in sound, or "" when there is none
// or it fails the checks.
std::string soundOverrideFile(const std::string& programDir, const std::string& name);

// Plays a result sound by name through the installed player.
void PlayStationSound(const std::string& name);
using SoundPlayer = std::function<void(const std::string& name)>;
void setSoundPlayer(SoundPlayer player);  // nullptr: the headless line on standard error

}  // namespace online
