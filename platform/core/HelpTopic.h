#pragma once
// A help topic as the program and the transfer library name it: "<help file>::<topic page>",
// optionally with a folder before the help file's name
// ("help/zlx.chm::File_Transfer_and_Status_Dialog.htm").

#include <string>

struct HelpTopic {
    std::string folder;   ///< the help file's folder, empty when the topic names none
    std::string address;  ///< "<help file>::/<topic page>", or the page alone without "::"
};

HelpTopic ParseHelpTopic(const std::string& topic);
