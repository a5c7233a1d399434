/*
 * Decompresses a bzip2 file into an output file by streaming it through libbz2 in 4,096-byte
 * blocks, one or more concatenated streams in turn. DecompressBzip2File opens both files and
 * passes their handles to Decompress. It removes the output whenever the result is false.
 * Decompress loops in a fixed order: refill the input buffer once it is drained, start a stream
 * when none is open, run one library step, write what it produced, then shift the unread input to
 * the front of the buffer.
 */
#include "Bzip2File.h"

#include <bzlib.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>

namespace {

constexpr std::size_t kBlockBytes = 4096;

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Stores the text only when the caller gave a place for it, and returns false so that a failure
// can be written as `return Fail(...)`.
bool Fail(std::string* error, std::string text) {
    if (error != nullptr) *error = std::move(text);
    return false;
}

// Runs the decompression; the caller removes the output when it fails.
bool Decompress(std::FILE* in, std::FILE* out, std::string* error) {
    char inBuf[kBlockBytes];
    char outBuf[kBlockBytes];
    std::size_t held = 0;      // unread input bytes at the front of inBuf
    bool eof = false;
    int streams = 0;           // streams begun
    bool inStream = false;     // a stream has begun and not reached its end
    bz_stream stream{};
    while (true) {
        // The buffer is refilled only when every held byte has been used. A short read without a
        // read error marks the end of the file, so no further reads are made.
        if (held == 0 && !eof) {
            held = std::fread(inBuf, 1, sizeof inBuf, in);
            if (held < sizeof inBuf) {
                if (std::ferror(in)) return Fail(error, "cannot read the compressed file");
                eof = true;
            }
        }
        if (!inStream) {
            if (held == 0) break;  // the end of the last stream was the end of the file
            // The struct is reset so that each stream starts from a zeroed state.
            stream = bz_stream{};
            if (BZ2_bzDecompressInit(&stream, 0, 0) != BZ_OK)
                return Fail(error, "cannot start the decompression");
            inStream = true;
            ++streams;
        }
        stream.next_in = inBuf;
        stream.avail_in = static_cast<unsigned>(held);
        stream.next_out = outBuf;
        stream.avail_out = sizeof outBuf;
        const int rc = BZ2_bzDecompress(&stream);
        // For example, a held count of 4,096 with 96 bytes left unread gives used = 4,000.
        const std::size_t produced = sizeof outBuf - stream.avail_out;
        const std::size_t used = held - stream.avail_in;
        if (produced > 0 && std::fwrite(outBuf, 1, produced, out) != produced) {
            BZ2_bzDecompressEnd(&stream);
            return Fail(error, "cannot write the decompressed file");
        }
        // Unread bytes move to the front of the buffer, because each pass starts reading at inBuf.
        if (stream.avail_in > 0) std::memmove(inBuf, inBuf + used, stream.avail_in);
        held = stream.avail_in;
        // Bytes left over after a stream ends, such as the start of the next stream, stay held,
        // and the next pass begins a new stream with them.
        if (rc == BZ_STREAM_END) {
            BZ2_bzDecompressEnd(&stream);
            inStream = false;
            continue;
        }
        // The check on streams restricts this to streams after the first. Bad magic in the first
        // stream falls through to the invalid-data failure below.
        if (rc == BZ_DATA_ERROR_MAGIC && streams > 1) {
            // Bytes after a complete stream that are no stream of their own: ignored, as the
            // bzip2 program does.
            BZ2_bzDecompressEnd(&stream);
            return true;
        }
        if (rc != BZ_OK) {
            BZ2_bzDecompressEnd(&stream);
            return Fail(error, "the file is not valid bzip2 data");
        }
        // At the end of the file, a pass that neither consumes nor produces anything means the
        // stream was cut short. Without this check the loop would never end.
        if (eof && held == 0 && used == 0 && produced == 0) {
            BZ2_bzDecompressEnd(&stream);
            return Fail(error, "the compressed file ends in the middle of its data");
        }
    }
    // An empty file breaks out of the loop on the first pass, before any stream has begun.
    if (streams == 0) return Fail(error, "the compressed file is empty");
    return true;
}

}  // namespace

bool DecompressBzip2File(const std::filesystem::path& compressed,
                         const std::filesystem::path& output, std::string* error) {
    // The input is opened first, so a missing input returns before the output is created, and an
    // existing output is left untouched.
    File in(std::fopen(compressed.c_str(), "rb"));
    if (!in) return Fail(error, "cannot open " + compressed.string());
    File out(std::fopen(output.c_str(), "wb"));
    if (!out) return Fail(error, "cannot create " + output.string());
    bool ok = Decompress(in.get(), out.get(), error);
    // release() stops the unique_ptr from closing the file a second time. A failure of fclose,
    // which writes any buffered data, counts as a write failure only when nothing failed earlier.
    if (std::fclose(out.release()) != 0 && ok) ok = Fail(error, "cannot write " + output.string());
    if (!ok) {
        // The error_code overload keeps a failed removal from throwing, so the false result
        // stands.
        std::error_code ec;
        std::filesystem::remove(output, ec);
    }
    return ok;
}
