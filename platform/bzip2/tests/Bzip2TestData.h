#pragma once
// bzip2 data for tests, made with the library's one-shot compression (a path independent of the
// streaming decompression under test).

#include <string>

std::string CompressBzip2(const std::string& plain);
