#pragma once
// Helpers of the GRIB programs' window tests.

#include <QString>
#include <filesystem>
#include <functional>
#include <string>

class QWidget;

/// The longest the window tests wait for an event they expect (a dialog shown, a window active,
/// a program started): it only bounds how long a failing test waits, so it is ample for a
/// machine many times slower than usual.
inline constexpr int kEventWaitMs = 60000;

/// Runs act on the next modal window (a dialog the code under test is about to run) as soon as
/// it shows; the test fails when none shows within the time.
void WhenModal(std::function<void(QWidget*)> act, int timeoutMs = kEventWaitMs);
/// Lets posted events and deferred deletions run.
void Settle();
/// Grabs a window; when the environment variable VELTRANE_TEST_PICTURES names a folder, saves
/// the picture there as a PNG file of that name, for a contributor to look at.
void GrabToPng(QWidget* window, const std::string& name);
/// A copy of a GRIB fixture in folder.
std::filesystem::path CopyFixture(const std::string& name, const std::filesystem::path& folder);
