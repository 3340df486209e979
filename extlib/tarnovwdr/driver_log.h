// The library's lines in the program's dump log. START_TESCIK hands over the program's log
// function; without it (dump log off) nothing is written.
#pragma once

namespace drv {

typedef void (*LogFunction)(const char* format, ...);

void setLogFunction(LogFunction function);
// Formats a line (end it with CR LF) and hands it over with '%' doubled, since the program's
// log function formats its first argument.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace drv
