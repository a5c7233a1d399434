/*
 * Compresses a string with libbz2's one-shot call. The output buffer is sized from the input
 * (20,000 bytes gives 20,900) and then trimmed to the length written.
 */
#include "Bzip2TestData.h"

#include <bzlib.h>

#include <stdexcept>

std::string CompressBzip2(const std::string& plain) {
    std::string out(plain.size() + plain.size() / 100 + 700, '\0');
    unsigned length = static_cast<unsigned>(out.size());
    if (BZ2_bzBuffToBuffCompress(out.data(), &length, const_cast<char*>(plain.data()),
                                 static_cast<unsigned>(plain.size()), 9, 0, 0) != BZ_OK)
        throw std::runtime_error("bzip2 compression failed");
    out.resize(length);
    return out;
}
