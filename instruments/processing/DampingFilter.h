#pragma once
// Damping filters: smooth (or otherwise transform over time) the stream of values of one
// instrument variable, one step every 0.2 s.
//
// Each filter lives in a small text file: the kind number, then its parameters. A smoothing
// factor k is shown to the user as the time constant 0.2 / k seconds, a window of N samples as
// N / 5 seconds. Kinds:
//   1-3   exponential (plain, bearing, relative angle): k
//   4     alpha-beta: k1 k2                     5  difference of two exponentials: k1 k2
//   6     moving average of N samples           7-9  third-order low pass (plain, bearing, rel): T
//   10    four-stage band pass: p0..p6          11-13  non-linear exponential: k s
//   14    running standard deviation: k         15  oscillation period: k1 k2
//   16,17 moving average of bearings / relative angles: N
// any other number, or no file, passes values through.
//
// A DampingFilter is both the handle its owner keeps and the base of every kind; the handle
// forwards to the kind built from the file and rebuilds it when a parameter change asks for it.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

class DampingFilter {
public:
    /// file: full path of the filter file; parse non-zero builds the filter from it.
    DampingFilter(std::filesystem::path file, short parse);
    virtual ~DampingFilter();
    DampingFilter(const DampingFilter&) = delete;
    DampingFilter& operator=(const DampingFilter&) = delete;

    /// The main parameter as the user sees it (seconds); 1 when out was written, 0 when the kind
    /// has none.
    virtual int GetParameter(float* out);
    /// Sets the main parameter from a time in seconds and rewrites the file with one line.
    /// Non-zero when the filter must be rebuilt from its file before the next step (it then
    /// starts again from its first step).
    virtual int SetParameter(float value);
    /// One step: the filtered value of x.
    virtual float Filter(float x);

    /// Builds the kind the file's first number names (pass-through when the file cannot be read).
    std::unique_ptr<DampingFilter> Create();
    /// Rebuilds the filter from its file when a rebuild is pending.
    void Reload();

    /// The whole file with CR LF line ends ("0" when it cannot be read), cut to the dialogs'
    /// 2,048-character buffer.
    std::string ReadText() const;
    /// Replaces the file with text; the new file takes effect at the next step. False (nothing
    /// changed) when the file could not be written, with the system's reason in *why when given.
    bool WriteText(std::string_view text, std::string* why = nullptr);

    int IsLoaded() const { return m_flags & kLoaded; }
    bool ReloadPending() const { return (m_flags & kReloadPending) != 0; }
    const std::filesystem::path& FileName() const { return m_fileName; }
    /// The kind object in use (for tests and the instrument window); null before parsing.
    const DampingFilter* Inner() const { return m_inner.get(); }

protected:
    static constexpr std::uint16_t kLoaded = 1;
    static constexpr std::uint16_t kReloadPending = 2;

    std::filesystem::path m_fileName;
    std::unique_ptr<DampingFilter> m_inner;
    std::uint16_t m_flags = 0;
};
