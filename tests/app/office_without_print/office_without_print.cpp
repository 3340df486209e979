// An office helper library of an older release: it starts, but has no Word print function.
extern "C" __attribute__((visibility("default"))) int START_TESCIK(void (*)(const char*, ...)) { return 1; }
