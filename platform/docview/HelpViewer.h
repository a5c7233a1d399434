#pragma once
// Help: a topic "<help file>::<page>" opened in the desktop's viewer. The program's windows and
// the transfer library's dialogs open their help through here.

#include <string>

/// Opens the topic's help file, looked for in the topic's folder (a relative folder is taken
/// beside the module that asks, the program or the transfer library, then beside the program);
/// true when a viewer was started. Says nothing; the process's current folder is left as it was.
bool ShowHelpTopic(const std::string& topic);

/// The help a person asked for with a Help button or menu: the topic as ShowHelpTopic opens it,
/// or, when no help is installed, one message that says so.
bool OpenHelp(const std::string& topic);
