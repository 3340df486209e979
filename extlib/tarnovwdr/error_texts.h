// The German texts of the library's error codes, one function per range (error_codes.h): reading
// 1..39, converting export files 40..59, sending master data 60..79. Each returns nullptr for a
// code it has no text for. DEVERRMESSAGEFUN shows them.
#pragma once

namespace drv {

const char* readErrorText(int code);
const char* exportErrorText(int code);
const char* masterDataErrorText(int code);

}  // namespace drv
