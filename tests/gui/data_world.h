// A private world for the widget tests of the data part: own config, temporary and working
// folders, a headless Host that records message boxes and beeps, fresh settings and an empty data
// model. Also the helpers a widget test needs to act as a person (wait for a modal dialog, click a
// header) and to write its screenshot.
#pragma once
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QTreeView>
#include <QWidget>
#include <QtTest>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "app/session.h"
#include "app/settings.h"
#include "data/data_model.h"
#include "data/dialogs.h"
#include "data/record_list.h"
#include "platform/registry.h"
#include "support/data_world.h"
#include "ui/headless_host.h"

class DataWorld {
 public:
  void enter(const std::string& name) {
    const char* base = std::getenv("TNV_TEST_TMP");
    root_ = std::filesystem::path(base ? base : "/tmp/tnv_gui_test") / name;
    oldDir_ = testsupport::enterDataWorld(root_);
    out_.str("");
    host_ = std::make_unique<ui::HeadlessHost>(std::vector<std::string>{}, &out_);
    ui::setHost(host_.get());
  }
  void leave() {
    data::setRecordListRunner(nullptr);
    data::setKindChoiceRunner(nullptr);
    ui::setHost(nullptr);
    std::filesystem::current_path(oldDir_);
    data::model().clear();
  }
  ui::HeadlessHost& host() { return *host_; }

 private:
  std::filesystem::path root_;
  std::filesystem::path oldDir_;
  std::ostringstream out_;
  std::unique_ptr<ui::HeadlessHost> host_;
};

inline std::string demoFile(const char* name) { return std::string(TNV_SOURCE_DIR) + "/demodata/" + name; }

// With TNV_SCREENSHOTS=<folder>, writes <folder>/<name>.png of the widget as it is shown now.
inline void saveScreenshot(QWidget* w, const QString& name) {
  const QByteArray dir = qgetenv("TNV_SCREENSHOTS");
  if (dir.isEmpty()) return;
  QVERIFY(w->grab().save(QString::fromLocal8Bit(dir) + "/" + name + ".png"));
}

// Runs act on the next modal dialog as soon as it is up, as a person who waits for it to appear.
// It watches for the dialog's show event, so nothing polls while the program works.
class ModalWatcher : public QObject {
 public:
  explicit ModalWatcher(std::function<void(QDialog*)> act) : act_(std::move(act)) { qApp->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() == QEvent::Show && act_) {
      auto* dialog = qobject_cast<QDialog*>(object);
      if (dialog && dialog->isModal()) {
        qApp->removeEventFilter(this);
        // Act once the dialog's own event loop runs.
        QTimer::singleShot(0, dialog, [act = std::move(act_), dialog] { act(dialog); });
        deleteLater();
      }
    }
    return false;
  }

 private:
  std::function<void(QDialog*)> act_;
};
// Returns the watcher: delete it to stop waiting for a dialog that must not come.
inline QPointer<ModalWatcher> whenModalShown(std::function<void(QDialog*)> act) {
  return new ModalWatcher(std::move(act));
}

// A left click in the middle of a column header.
inline void clickHeader(QTreeView* view, int column) {
  QHeaderView* header = view->header();
  QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
  QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

// A left click on a row of a list view, with Ctrl or Shift held where a person would.
inline void clickRow(QAbstractItemView* view, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QRect r = view->visualRect(view->model()->index(row, 0));
  QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, r.center());
}
