#pragma once

namespace drv {
const char* readErrorText(int code);
const char* exportErrorText(int code);
const char* masterDataErrorText(int code);
}  // namespace drv
