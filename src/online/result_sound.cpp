/*
 * Checks for a replacement sound file and plays result sounds through a replaceable player kept in
 * a function-local static.
 */
#include "online/result_sound.h"

#include <fstream>
#include <iostream>

#include "online/trace.h"

namespace online {

// programDir is joined without a separator. The file is opened at its end to read its size, then
// rewound to test the four-byte "RIFF" tag; any failure gives an empty path.
std::string soundOverrideFile(const std::string& programDir, const std::string& name) {
  std::string path = programDir + name;
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return {};
  std::streamoff size = in.tellg();
  if (size < 101 || size > 199999) return {};
  char head[4] = {};
  in.seekg(0);
  if (!in.read(head, 4) || std::string(head, 4) != "RIFF") return {};
  return path;
}

namespace {
SoundPlayer& player() {
  static SoundPlayer p;
  return p;
}
}  // namespace

void setSoundPlayer(SoundPlayer p) { player() = std::move(p); }

void PlayStationSound(const std::string& name) {
  Trace("PlayResultSound %s\r\n", name.c_str());
  // An empty player falls back to a line on standard error.
  if (player()) player()(name);
  else std::cerr << "Sound: " << name << std::endl;
}

}  // namespace online
