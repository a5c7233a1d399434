// A library in the current server's place that lacks its entry point.

extern "C" __attribute__((visibility("default"))) int NotTheServer() { return 0; }
