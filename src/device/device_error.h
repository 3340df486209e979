// What every job on the device driver library shares: the error detail the library fills during
// a conversion, the library's own message for an error code, the check that a file may be
// written, and the hand-over to a tester's exchange program.
#pragma once
#include <string>

namespace device {

extern "C" {
typedef int (*DevErrMessageFn)(void* owner, const char* program, int code, const char* text1,
                               const char* text2, int detail);
typedef int (*XmlEtcFn)(void* owner, char* path, int mode, int flag);
}

// The error detail of the current job; reset to 0 before each job.
int& ErrorDetail();
void ResetErrorDetail();

// DEVERRMESSAGEFUN(owner, "TARNOVW", code, text1, text2, error detail); nothing when the library
// or the function is missing.
void ShowDeviceError(int code, const std::string& text1, const std::string& text2);

// 0 when path can be written (it exists and is writable, or it can be created and is removed
// again); otherwise the cannot-be-written message is shown and -1 returned.
int MakeFileWritable(const std::string& path);

// XML_ETC(owner, path buffer, mode, flag): mode 1 KALORIN M, 5 DORANEX4. The buffer holds a
// folder or file on the way in and the export file on the way out. 0 when the library or the
// function is missing (the user is told that "XML_ETC" cannot be opened).
int RunXmlEtc(std::string& path, int mode, int flag);

}  // namespace device
