// Where the two dialogs of the data part meet the screen. The desktop front end installs runners
// that show the record list and the kind choice for a model and return when the model is finished;
// without them (tests, batch jobs, the headless program) the defaults below decide.
#pragma once
#include <functional>

namespace data {

class RecordListModel;
class KindChoice;

// Shows the record list until the model is finished (OK or cancel).
using RecordListRunner = std::function<void(RecordListModel& list)>;
// Shows the kind choice until it is finished.
using KindChoiceRunner = std::function<void(KindChoice& choice)>;

// nullptr restores the default.
void setRecordListRunner(RecordListRunner runner);
void setKindChoiceRunner(KindChoiceRunner runner);

// Runs the installed runner, or the default: the record list takes every row (LUXATOR 5 mode: the
// focused one) and OK; the kind choice asks through the Host with one button per kind and
// "&Abbrechen" (answer scripts name the kind; by default the first kind is taken).
void runRecordList(RecordListModel& list);
void runKindChoice(KindChoice& choice);

}  // namespace data
