// A module loaded as a plug-in that offers no "CreateInterface".
extern "C" __attribute__((visibility("default"))) int NotADrawPlugin() { return 0; }
