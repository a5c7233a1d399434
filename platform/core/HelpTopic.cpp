/*
 * Splits a help topic into its folder and its address. The folder is taken from before the last
 * '/' or '\' ahead of the last ':'. The address keeps only the help file's name and the page, with
 * "/" put after "::". Example: "help/zlx.chm::Page.htm" gives folder "help" and address
 * "zlx.chm::/Page.htm".
 */
#include "HelpTopic.h"

HelpTopic ParseHelpTopic(const std::string& topic) {
    HelpTopic h;
    // The folder: what stands before the last separator of the part up to the last ':'.
    const auto lastColon = topic.rfind(':');
    const std::string head = lastColon == std::string::npos ? topic : topic.substr(0, lastColon);
    const auto sep = head.find_last_of("/\\");
    if (sep != std::string::npos) h.folder = head.substr(0, sep);

    if (lastColon == std::string::npos) {
        // Without a colon, only '/' is a separator here, so "a\b.htm" stays whole as the address.
        const auto slash = topic.rfind('/');
        h.address = slash == std::string::npos ? topic : topic.substr(slash + 1);
        return h;
    }
    std::string address = topic;
    if (lastColon + 1 >= address.size() || address[lastColon + 1] != '/')
        address.insert(lastColon + 1, "/");
    // The search stops at lastColon, so the "/" just inserted after it is not found. A separator
    // at index 0 is left in place.
    const auto before = address.find_last_of("/\\", lastColon);
    if (before != std::string::npos && before > 0) address.erase(0, before + 1);
    h.address = address;
    return h;
}
