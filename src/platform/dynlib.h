// Loading a shared library by file name from the program directory and looking up functions by
// name, as the program does for every outside or own library, once per use.
#pragma once
#include <string>

namespace platform {

class DynamicLibrary {
 public:
  DynamicLibrary() = default;
  ~DynamicLibrary();
  DynamicLibrary(const DynamicLibrary&) = delete;
  DynamicLibrary& operator=(const DynamicLibrary&) = delete;
  DynamicLibrary(DynamicLibrary&& o) noexcept;
  DynamicLibrary& operator=(DynamicLibrary&& o) noexcept;

  // Loads <programDir>/<fileName> (or fileName itself when it holds a '/'). False when missing.
  bool load(const std::string& fileName);
  bool loaded() const { return handle_ != nullptr; }
  void* symbol(const std::string& name) const;
  template <typename Fn>
  Fn function(const std::string& name) const {
    return reinterpret_cast<Fn>(symbol(name));
  }
  void unload();
  const std::string& error() const { return error_; }

 private:
  void* handle_ = nullptr;
  std::string error_;
};

}  // namespace platform
