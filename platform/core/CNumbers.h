#pragma once
// Numbers as files, sentences, network messages, reports and the screen carry them: written and
// read as the C locale does (a point before the decimals, no grouping), whatever locale the
// program's desktop or a library's host program has set. Each call is the C library's own, run
// in the C locale on the calling thread only; the process's locale is left as it is, so that the
// system's own texts (strerror) still come in the desktop's language.

#include <cstdarg>
#include <cstddef>
#include <cstdio>

/// std::snprintf in the C locale.
int CSnprintf(char* buffer, std::size_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
/// std::vsnprintf in the C locale.
int CVsnprintf(char* buffer, std::size_t size, const char* format, std::va_list args)
    __attribute__((format(printf, 3, 0)));
/// std::fprintf in the C locale.
int CFprintf(std::FILE* file, const char* format, ...) __attribute__((format(printf, 2, 3)));
/// std::printf in the C locale.
int CPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
/// std::sscanf in the C locale.
int CSscanf(const char* text, const char* format, ...) __attribute__((format(scanf, 2, 3)));
/// std::fscanf in the C locale.
int CFscanf(std::FILE* file, const char* format, ...) __attribute__((format(scanf, 2, 3)));
/// std::strtod and std::strtof in the C locale (end may be null).
double CStrToD(const char* text, char** end);
float CStrToF(const char* text, char** end);
/// std::atof in the C locale.
double CAtoF(const char* text);
