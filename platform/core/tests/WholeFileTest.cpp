#include "WholeFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "TestSupport.h"

TEST(WholeFileTest, ReadsEveryByteOrNothingWhenTheFileCannotBeRead) {
    TempDataFolder tmp;
    // Past the reader's buffer, with a NUL and a CR LF in it.
    std::string bytes(10000, 'x');
    bytes[5] = '\0';
    bytes.replace(4095, 2, "\r\n");
    tmp.Write("whole.d", bytes);
    std::filesystem::create_directory(tmp.Path() / "folder.d");
    tmp.Write("empty.d", "");

    const struct {
        const char* name;
        std::optional<std::string> expected;
    } cases[] = {
        {"whole.d", bytes},
        {"empty.d", std::string()},
        {"missing.d", std::nullopt},
        {"folder.d", std::nullopt},  // opens, but cannot be read
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadWholeFile(tmp.Path() / c.name), c.expected);
    }
}
