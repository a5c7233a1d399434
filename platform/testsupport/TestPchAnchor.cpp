// The program that compiles the test programs' precompiled header (TestPch.h); its main comes
// from the test main library and it holds no test.
