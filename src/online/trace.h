// Every step of the tester link and the decoders writes a line to the dump log. The lines also go
// to a capture string when a test installs one, so that tests can check the exact log text.
#pragma once
#include <string>

namespace online {

void Trace(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Installs (or with nullptr removes) a string that collects every traced line as written.
void setTraceCaptureForTesting(std::string* capture);

}  // namespace online
