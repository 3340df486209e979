#include "gui/station_sounds.h"

#include <QSoundEffect>
#include <QUrl>
#include <map>
#include <memory>

#include "online/result_sound.h"
#include "platform/paths.h"

// The program's own sounds live in a resource of the static GUI library, which must be named once.
static void initStationSoundResource() { Q_INIT_RESOURCE(station_sounds); }

namespace gui {

std::string stationSoundSource(const std::string& name) {
  std::string file = online::soundOverrideFile(platform::programDir(), name);
  return file.empty() ? "qrc:/sounds/" + name : file;
}

namespace {
// One effect per sound, kept loaded: the station plays the same three again and again. The sound
// plays while the dialog goes on polling.
std::map<std::string, std::unique_ptr<QSoundEffect>>& effects() {
  static std::map<std::string, std::unique_ptr<QSoundEffect>> e;
  return e;
}

void play(const std::string& name) {
  std::string source = stationSoundSource(name);
  auto& effect = effects()[source];
  if (!effect) {
    effect = std::make_unique<QSoundEffect>();
    QString s = QString::fromUtf8(source.c_str());
    effect->setSource(s.startsWith(QStringLiteral("qrc:")) ? QUrl(s) : QUrl::fromLocalFile(s));
  }
  effect->play();
}
}  // namespace

void InstallStationSounds() {
  initStationSoundResource();
  online::setSoundPlayer(play);
}

void RemoveStationSounds() {
  online::setSoundPlayer(nullptr);
  effects().clear();
}

}  // namespace gui
