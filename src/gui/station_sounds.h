// The station's sounds on the desktop, played with Qt Multimedia: the sound file of that name in
// the program directory when it passes the checks, else the program's own sound.
#pragma once
#include <string>

namespace gui {

void InstallStationSounds();
void RemoveStationSounds();
// The source the player uses for a sound: a local file or the program's own ("qrc:/sounds/...").
std::string stationSoundSource(const std::string& name);

}  // namespace gui
