/*
 * Checks how ParseHelpTopic splits a topic into the folder before the help file and the address to
 * open.
 */
#include "HelpTopic.h"

#include <gtest/gtest.h>

namespace {

TEST(HelpTopicTest, AddressesAndFolders) {
    const struct {
        const char* topic;
        const char* folder;
        const char* address;
    } cases[] = {
        {"zlx.chm::File_Transfer_and_Status_Dialog.htm", "",
         "zlx.chm::/File_Transfer_and_Status_Dialog.htm"},
        {"zlx.chm::/File_Transfer_and_Status_Dialog.htm", "",
         "zlx.chm::/File_Transfer_and_Status_Dialog.htm"},
        {"help/zlx.chm::Settings.htm", "help", "zlx.chm::/Settings.htm"},
        {"/opt/veltrane/help/zlx.chm::a.htm", "/opt/veltrane/help", "zlx.chm::/a.htm"},
        {"pages/index.htm", "pages", "index.htm"},
        {"index.htm", "", "index.htm"},
    };
    // With "::", whatever path comes before the help file becomes the folder, and the address
    // gains a slash after "::" when it has none. A plain page splits at its last slash.
    for (const auto& c : cases) {
        const HelpTopic h = ParseHelpTopic(c.topic);
        EXPECT_EQ(c.folder, h.folder) << c.topic;
        EXPECT_EQ(c.address, h.address) << c.topic;
    }
}

}  // namespace
