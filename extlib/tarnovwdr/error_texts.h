// The German texts of the library's error codes, one function per range (reading 1..39, export
// conversion 40..59, master data 60..79); each returns nullptr for a code it does not know.
#pragma once

namespace drv {

const char* readErrorText(int code);
const char* exportErrorText(int code);
const char* masterDataErrorText(int code);

}  // namespace drv
