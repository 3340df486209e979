/*
 * Gives access to the run's session. Also reads the value test's word lists from a text file of
 * lines like "O:word".
 */
#include "app/session.h"

#include <cstdio>

#include "app/program.h"

namespace app {

Session& session() { return program().session; }

namespace {

bool isBlankOrControl(unsigned char c) { return c <= 0x20; }

}  // namespace

ValueTestWordLists ReadValueTestWordLists(const std::string& path) {
  ValueTestWordLists lists;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return lists;
  char piece[39];
  // fgets reads up to each line end, at most 38 characters: a longer line gives further pieces.
  while (std::fgets(piece, sizeof piece, f)) {
    std::string p = piece;
    // A piece must start with a known letter followed by a colon. The later pieces of a long line
    // are therefore dropped unless they happen to look like that.
    if (p.size() < 2 || p[1] != ':') continue;
    std::vector<std::string>* list = nullptr;
    switch (p[0]) {
      case 'O': list = &lists.O; break;
      case 'A': list = &lists.A; break;
      case 'Z': list = &lists.Z; break;
      case 'Q': list = &lists.Q; break;
      default: continue;
    }
    std::string text = p.substr(2);
    // Blanks and control bytes, including the line end, are trimmed from both sides, so "O:
    // Foo\r\n" gives "Foo". The word is then cut to 30 characters, and each list keeps at most 100
    // words.
    size_t b = 0, e = text.size();
    while (b < e && isBlankOrControl(static_cast<unsigned char>(text[b]))) ++b;
    while (e > b && isBlankOrControl(static_cast<unsigned char>(text[e - 1]))) --e;
    text = text.substr(b, e - b);
    if (text.empty()) continue;
    if (text.size() > 30) text.resize(30);
    if (list->size() < 100) list->push_back(text);
  }
  std::fclose(f);
  return lists;
}

}  // namespace app
