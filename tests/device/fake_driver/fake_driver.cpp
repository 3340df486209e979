// A driver library for the port list tests: FINDCOMPORTS reports the indices listed in the
// variable TNV_FAKE_PORTS ("2,11,3"), or -- with "bad" -- more than the capacity.
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" {

int START_TESCIK(void*) { return 1; }
int SET_RUN_MODE(int) { return 0; }

int FINDCOMPORTS(int flag, int* ports, int capacity) {
  const char* list = std::getenv("TNV_FAKE_PORTS");
  if (!list) return 0;
  if (std::strcmp(list, "bad") == 0) {
    for (int i = 0; i < capacity; ++i) ports[i] = i * 7 - 3;  // a few outside 0..255 as well
    return capacity + 100;
  }
  int n = 0;
  std::string s = list;
  size_t pos = 0;
  while (pos < s.size() && n < capacity) {
    size_t comma = s.find(',', pos);
    if (comma == std::string::npos) comma = s.size();
    ports[n++] = std::atoi(s.substr(pos, comma - pos).c_str());
    pos = comma + 1;
  }
  return n;
}
}
