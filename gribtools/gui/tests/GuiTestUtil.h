#pragma once
// Helpers of the GRIB programs' window tests.

#include <QString>
#include <filesystem>
#include <functional>
#include <string>

class QWidget;

/// Runs act on the next modal window (a dialog the code under test is about to run) as soon as
/// it shows; the test fails when none shows within the time.
void WhenModal(std::function<void(QWidget*)> act, int timeoutMs = 5000);
/// Lets posted events and deferred deletions run.
void Settle();
/// Grabs a window to a PNG file in /tmp (for a look at it).
void GrabToPng(QWidget* window, const std::string& name);
/// A copy of a GRIB fixture in folder.
std::filesystem::path CopyFixture(const std::string& name, const std::filesystem::path& folder);
