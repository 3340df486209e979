// The word processor the installer proposes to the program: the first Word document class with an
// open command, else the first Writer one, else the first WordPad one. On this platform the
// classes come from the class view (key tree classes by their Windows names, and the MIME types
// of Word, OpenDocument text and RTF documents with the desktop's default application).
#pragma once
#include <vector>

#include "setup/installation.h"

namespace platform {
class ClassView;
}

namespace setup {

// Fills inst.editors (at most one entry remains by these rules) and selects entry 0.
void InitEditorList(Installation& inst, const platform::ClassView& classes);

}  // namespace setup
