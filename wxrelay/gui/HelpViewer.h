#pragma once
// The library's help: a topic "<help file>::<page>" opened in the desktop's viewer.

#include <string>

/// Opens the topic's help file, looked for in the topic's folder (a relative folder is taken
/// beside the library, then beside the program); true when a viewer was started. The process's
/// current folder is left as it was.
bool ShowHelpTopic(const std::string& topic);
