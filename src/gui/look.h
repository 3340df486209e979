// The painted look of the program's dialogs: a dark background picture scaled to each dialog,
// buttons painted from picture faces with light text, light static texts, the header band over the
// menu dialog's group boxes 1268 to 1271, the logo strip 1267 and the service symbol of 1217.
//
// One object applies it to every dialog of the program without code in the dialogs: it is the
// application's style (buttons, group boxes, colours) and an application-wide event filter (the
// backgrounds and the named controls, found by their object names "ctl<id>"). The standard dialogs
// of the system (message boxes, file dialogs) keep their look, as does every window that sets the
// property "tnvStandardLook", and all windows in the remote variant.
#pragma once
#include <QImage>
#include <QObject>
#include <QPixmap>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "app/background_cache.h"
#include "app/bitmap_scaler.h"

class QPainter;
class QWidget;

namespace gui {

// The pictures of the look, from the program directory (drawn by tools/lookart). A missing
// picture leaves its part in plain colours.
struct LookPictures {
  app::Image24 background;  // the dialog background, scaled to each dialog
  QImage backgroundImage;   // the same, drawn stretched when scaling is not possible
  QPixmap buttonPressed, buttonFocus, buttonNormal;
  QPixmap logo, header;
  QPixmap service;          // the service symbol with its mask applied

  static LookPictures load(const std::string& programDir);
};

class Look : public QObject {
  Q_OBJECT
 public:
  // standardLook: true while every window must keep the standard look (the remote variant).
  explicit Look(std::function<bool()> standardLook);
  ~Look() override;

  // Whether the look applies to this widget's window.
  bool applies(const QWidget* widget) const;
  // The widget the background is painted on: a dialog, the central widget of a main window, or a
  // widget with the property "tnvLookBackground".
  static bool paintsBackground(const QWidget* widget);

  const LookPictures& pictures() const;
  // How often a background has been scaled so far (a repaint at the same size takes the cache).
  int scalings() const { return scalings_; }
  size_t cachedBackgrounds() const { return cache_.size(); }

  void drawButton(QPainter& painter, const QRect& rect, const QString& text, bool pressed, bool focus,
                  bool enabled) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void paintBackground(QWidget* widget);
  void paintGroupBoxes(QWidget* parent);
  void paintLogo(QWidget* widget);
  void paintServiceSymbol(QWidget* widget);
  void forgetWhenDestroyed(QWidget* widget);

  std::function<bool()> standardLook_;
  mutable std::unique_ptr<LookPictures> pictures_;
  app::BackgroundCache<QPixmap> cache_;
  std::set<const QObject*> watched_;
  int scalings_ = 0;
};

// Installs the look for the whole program (the desktop front end does this once at start) and
// removes it again. The remote variant keeps the standard look.
Look* InstallLook();
void RemoveLook();
Look* TheLook();

}  // namespace gui
