/*
 * Installs, per request type, a presenter into app::presenters() that builds a Qt dialog on the
 * request's model, runs it modally with exec() and leaves the answer in the model or the request.
 * RemoveDesktopDialogs undoes this by removing the station sounds and clearing the presenters. The
 * station's test window and simple reading window are made without an owner. The other dialogs are
 * owned by whatever window host.owner() returns at the moment of the request.
 */
#include "gui/subsystems.h"

#include <QApplication>

#include "app/program.h"
#include "data/dialogs.h"
#include "gui/editor_choice_dialog.h"
#include "gui/kind_choice_dialog.h"
#include "gui/qt_host.h"
#include "gui/next_step_dialog.h"
#include "gui/port_choice_dialog.h"
#include "gui/record_list_dialog.h"
#include "gui/station_sounds.h"
#include "gui/station_window.h"
#include "online/guided_test_loop.h"
#include "gui/station_dialogs.h"
#include "gui/simple_reading_window.h"
#include "gui/value_test_dialog.h"
#include "office/editors.h"
#include "online/limits_dialog.h"
#include "online/simple_reading_dialog.h"
#include "online/station_commands.h"
#include "report/valuetest/next_step.h"
#include "report/valuetest/value_test_form.h"

namespace gui {
namespace {

// A batch job or "/h" shows no window of ours: the dialog must not hide behind other programs.
void keepInFrontWithoutOwner(QDialog& dialog) {
  // Only an ownerless dialog gets the stay-on-top flag; a dialog with a parent keeps its normal
  // window flags.
  if (!dialog.parentWidget()) dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

}  // namespace

// The lambdas keep a reference to host, so host must outlive the installed presenters, that is,
// until RemoveDesktopDialogs clears them.
void InstallDesktopDialogs(QtHost& host) {
  app::Presenters& views = app::presenters();
  // The test station's windows: top-level, as the station's main window stays minimised.
  views.install<online::TestDialogRequest>([](online::TestDialogRequest& request) {
    StationWindow window(request.state, request.run);
    // When openTest returns false the window is never executed, and request.exitCode keeps the
    // value it came with.
    if (!window.openTest()) return;  // the tester's name was not given
    window.exec();
    // The exit code is read only after exec() has returned, once the user has closed the window.
    request.exitCode = window.exitCode();
  });
  views.install<online::SimpleDialogRequest>([](online::SimpleDialogRequest& request) {
    SimpleReadingWindow window(request.dialog);
    window.exec();
    request.code = window.code();
  });
  views.install<online::LimitsDialog>([&host](online::LimitsDialog& limits) {
    LimitsEditorDialog dialog(limits, host.owner());
    keepInFrontWithoutOwner(dialog);
    dialog.exec();
  });
  InstallStationSounds();
  views.install<data::RecordListModel>([&host](data::RecordListModel& list) {
    RecordListDialog dialog(list, host.owner());
    keepInFrontWithoutOwner(dialog);
    dialog.exec();
  });
  views.install<data::KindChoice>([&host](data::KindChoice& choice) {
    KindChoiceDialog dialog(choice, host.owner());
    keepInFrontWithoutOwner(dialog);
    dialog.exec();
  });
  views.install<report::valuetest::ValueTestForm>([&host](report::valuetest::ValueTestForm& form) {
    ValueTestDialog dialog(form, host.owner());  // modal: the arrow over the fill's wait cursor
    keepInFrontWithoutOwner(dialog);
    dialog.exec();
  });
  views.install<office::EditorChoice>([&host](office::EditorChoice& choice) {
    EditorChoiceDialog dialog(choice, host.owner());
    keepInFrontWithoutOwner(dialog);
    dialog.exec();
  });
  views.install<device::PortSelectionDialog>([&host](device::PortSelectionDialog& model) {
    PortChoiceDialog dialog(model, host.owner());
    keepInFrontWithoutOwner(dialog);
    dialog.exec();
  });
  views.install<report::valuetest::NextStepChoice>([&host](report::valuetest::NextStepChoice& choice) {
    NextStepDialog dialog(choice, host.owner());
    keepInFrontWithoutOwner(dialog);
    dialog.exec();
  });
}

void RemoveDesktopDialogs() {
  RemoveStationSounds();
  // The sounds are removed first, then clear() empties the presenter table, not only the entries
  // installed above.
  app::presenters().clear();
}

}  // namespace gui
