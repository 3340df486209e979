// The dialogs of the core are plain models (the record list, the kind choice, the value test, the
// next step, the port choice). A front end installs one view per model type; the core shows a model
// through the registry and decides itself, as in a batch job, when no view is installed.
#pragma once
#include <functional>
#include <map>

namespace app {

class Presenters {
  // One key per model type; it works for types only declared where the view is installed.
  using Key = const void*;
  template <class Model>
  static Key keyOf() {
    static const char key = 0;
    return &key;
  }

 public:
  // Installs (or replaces) the view of a model type; an empty view removes it.
  template <class Model>
  void install(std::function<void(Model&)> view) {
    if (!view) {
      views_.erase(keyOf<Model>());
      return;
    }
    views_[keyOf<Model>()] = [view = std::move(view)](void* model) { view(*static_cast<Model*>(model)); };
  }
  template <class Model>
  void remove() {
    views_.erase(keyOf<Model>());
  }
  template <class Model>
  bool has() const {
    return views_.count(keyOf<Model>()) != 0;
  }
  // Shows the model in its view until the view returns; false when no view is installed.
  template <class Model>
  bool show(Model& model) const {
    auto it = views_.find(keyOf<Model>());
    if (it == views_.end()) return false;
    auto view = it->second;  // a view may install another one while it runs
    view(&model);
    return true;
  }
  void clear() { views_.clear(); }

 private:
  std::map<Key, std::function<void(void*)>> views_;
};

}  // namespace app
