/*
 * Owns at most one handle from dlopen. load finds the file and opens it, symbol looks names up in
 * that handle, and unload, the destructor and move assignment close it. A moved-from object keeps
 * no handle, so each handle is closed only once.
 */
#include "platform/dynlib.h"

#include <dlfcn.h>

#include <utility>

#include "platform/paths.h"

namespace platform {

DynamicLibrary::~DynamicLibrary() { unload(); }

DynamicLibrary::DynamicLibrary(DynamicLibrary&& o) noexcept
    : handle_(std::exchange(o.handle_, nullptr)), error_(std::move(o.error_)) {}

DynamicLibrary& DynamicLibrary::operator=(DynamicLibrary&& o) noexcept {
  if (this != &o) {
    // Closes the library this object holds first, so its handle is not lost when the other's is
    // taken over.
    unload();
    handle_ = std::exchange(o.handle_, nullptr);
    error_ = std::move(o.error_);
  }
  return *this;
}

bool DynamicLibrary::load(const std::string& fileName) {
  unload();
  // A bare name with no '/' is joined to programDir() as it stands; any path with a '/' is opened
  // unchanged.
  std::string path = fileName.find('/') == std::string::npos ? programDir() + fileName : fileName;
  handle_ = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_) {
    const char* e = ::dlerror();
    // dlerror can return null, so a fixed text is kept instead.
    error_ = e ? e : "dlopen failed";
  }
  return handle_ != nullptr;
}

void* DynamicLibrary::symbol(const std::string& name) const {
  if (!handle_) return nullptr;
  return ::dlsym(handle_, name.c_str());
}

void DynamicLibrary::unload() {
  if (handle_) ::dlclose(handle_);
  handle_ = nullptr;
}

}  // namespace platform
