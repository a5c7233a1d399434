/*
 * Runs the printf, scanf and strtod families in the "C" locale, whatever locale the calling thread
 * uses. The locale object is made once, on first use. The printf and scanf wrappers switch the
 * thread's locale around each call through InCLocale. CStrToD and CStrToF pass the locale object
 * directly to the _l variants and switch nothing.
 */
#include "CNumbers.h"

#include <locale.h>
#include <stdlib.h>

#include <cstdarg>
#include <cstdlib>

namespace {

// The C locale, made once; null only when the C library cannot make it, and then the calls run
// in whatever locale the thread has.
locale_t CLocale() {
    // A function-local static, so it is created once, on first call, even across threads, and it
    // is never freed.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t{});
    return c;
}

// Runs the calling thread in the C locale for its lifetime.
class InCLocale {
public:
    // uselocale returns the thread's previous locale, which is kept for the destructor to restore.
    // When the C locale is null, nothing is switched or restored.
    InCLocale() : m_old(CLocale() != locale_t{} ? uselocale(CLocale()) : locale_t{}) {}
    ~InCLocale() {
        if (m_old != locale_t{}) uselocale(m_old);
    }
    // Copying is disabled so that the previous locale is restored exactly once.
    InCLocale(const InCLocale&) = delete;
    InCLocale& operator=(const InCLocale&) = delete;

private:
    locale_t m_old;
};

}  // namespace

int CVsnprintf(char* buffer, std::size_t size, const char* format, std::va_list args) {
    InCLocale c;
    return std::vsnprintf(buffer, size, format, args);
}

int CSnprintf(char* buffer, std::size_t size, const char* format, ...) {
    va_list args;
    va_start(args, format);
    // No InCLocale here, because CVsnprintf switches the locale itself.
    const int n = CVsnprintf(buffer, size, format, args);
    va_end(args);
    return n;
}

int CFprintf(std::FILE* file, const char* format, ...) {
    InCLocale c;
    va_list args;
    va_start(args, format);
    const int n = std::vfprintf(file, format, args);
    va_end(args);
    return n;
}

int CPrintf(const char* format, ...) {
    InCLocale c;
    va_list args;
    va_start(args, format);
    const int n = std::vprintf(format, args);
    va_end(args);
    return n;
}

int CSscanf(const char* text, const char* format, ...) {
    InCLocale c;
    va_list args;
    va_start(args, format);
    const int n = std::vsscanf(text, format, args);
    va_end(args);
    return n;
}

int CFscanf(std::FILE* file, const char* format, ...) {
    InCLocale c;
    va_list args;
    va_start(args, format);
    const int n = std::vfscanf(file, format, args);
    va_end(args);
    return n;
}

double CStrToD(const char* text, char** end) {
    const locale_t c = CLocale();
    // The _l variant parses with the given locale without touching the thread's locale. When the C
    // locale is null it falls back to plain strtod in the thread's locale.
    return c != locale_t{} ? strtod_l(text, end, c) : std::strtod(text, end);
}

float CStrToF(const char* text, char** end) {
    const locale_t c = CLocale();
    return c != locale_t{} ? strtof_l(text, end, c) : std::strtof(text, end);
}

double CAtoF(const char* text) { return CStrToD(text, nullptr); }
