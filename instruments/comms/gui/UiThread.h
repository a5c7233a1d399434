#pragma once
// Running a dialog on the user-interface thread when a worker asks for it.

#include <functional>

/// Runs f on the user-interface thread and waits for it (directly when already there or when
/// there is no application object).
void RunOnUiThread(const std::function<void()>& f);
