// A patch module that lacks the RunPatch export: the run must end with 0.
extern "C" __attribute__((visibility("default"))) int SomethingElse() { return 5; }
