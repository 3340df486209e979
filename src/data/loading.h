// Loading a data file: read it whole, check and split it, let the user choose the data kind when it
// holds several, and hand the records to the record list (or, in a batch job, take them all).
#pragma once
#include <string>
#include <vector>

#include "ui/host.h"

namespace data {

// Load data file: 1 on success (the path becomes the current data file), 0 on failure (the user
// has been told why; no file is loaded). The data file filter in force (setting lfi_PP) decides
// whether a "VDE0100" file holds kind 0 or kind 1 records.
int LoadDataFile(const std::string& path);

// Choose data kind for the records just split: 1 when one kind remains (it becomes the file's kind
// and the records of other kinds go), 0 when none remains or the user cancelled.
int ChooseDataKind();

// The filters of the data file dialogs, in the order of the filter string.
std::vector<ui::FileFilter> dataFileFilters();

}  // namespace data
