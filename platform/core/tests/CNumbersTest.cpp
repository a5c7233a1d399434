/*
 * Tests the number and ASCII case helpers under real locales set by ScopedLocale. It also scans
 * the source tree for direct calls of the C library's locale-sensitive formatting, parsing and
 * case functions. Each locale test first checks that the locale took effect, so a machine without
 * that locale fails with the reason instead of passing for the wrong cause.
 */
#include "CNumbers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "TestSupport.h"
#include "TextUtil.h"

namespace {

// Every call of the helpers reads and writes a point while the process is in a decimal-comma
// locale, as a desktop program's toolkit sets it at its start.
TEST(CNumbersTest, ReadAndWriteAPointInADecimalCommaLocale) {
    ScopedLocale finnish;
    ASSERT_TRUE(finnish.Ok()) << finnish.Why();
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", 7.5);
    // This shows the locale really writes a comma, so the point checks below prove something.
    ASSERT_STREQ(text, "7,50") << "the desktop's own formatting writes a comma";

    CSnprintf(text, sizeof text, "%.2f %5.1f", 7.5, -0.25);
    // The expected text takes -0.25 as rounding to -0.2 at one decimal, padded to five characters
    // after the separating blank.
    EXPECT_STREQ(text, "7.50  -0.2");
    float f = 0;
    double d = 0;
    EXPECT_EQ(CSscanf("7.5 59.125", "%f %lf", &f, &d), 2);
    EXPECT_EQ(f, 7.5f);
    EXPECT_EQ(d, 59.125);
    char* end = nullptr;
    const char* number = "12.75,3";
    EXPECT_EQ(CStrToD(number, &end), 12.75);
    EXPECT_EQ(end, number + 5) << "the point belongs to the number, the comma does not";
    EXPECT_EQ(CStrToF("0.5", nullptr), 0.5f);
    // Reading stops at the trailing E, which has no exponent digits after it, so the value is
    // -3.25.
    EXPECT_EQ(CAtoF("-3.25E"), -3.25);

    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    CFprintf(file, "%.3f\n", 1.5);
    std::rewind(file);
    EXPECT_EQ(CFscanf(file, "%lf", &d), 1);
    EXPECT_EQ(d, 1.5);
    std::fclose(file);

    // A second round after all the calls: the helpers still write a point and plain snprintf still
    // writes a comma.
    CSnprintf(text, sizeof text, "%.1f", 2.5);
    EXPECT_STREQ(text, "2.5");
    std::snprintf(text, sizeof text, "%.1f", 2.5);
    EXPECT_STREQ(text, "2,5") << "the helpers leave the process's locale as it was";
}

TEST(CNumbersTest, AsciiCaseHoldsOnATurkishDesktop) {
    ScopedLocale turkish("tr_TR.UTF-8");
    ASSERT_TRUE(turkish.Ok()) << turkish.Why();
    EXPECT_EQ(AsciiUpper('i'), 'I');
    EXPECT_EQ(AsciiLower('I'), 'i');
    EXPECT_EQ(AsciiUpper('z'), 'Z');
    EXPECT_EQ(AsciiUpper(0xE4), 0xE4) << "bytes past ASCII stay";
    // Letters and the digit compare equal under the ASCII rule, whatever the locale does with 'i'.
    EXPECT_TRUE(EqualsNoCase("FILE1", "file1"));
}

// Numbers go through the helpers above everywhere, so that no file, sentence or shown number
// takes the desktop's decimal comma: the C library's own calls of that kind are not used.
TEST(CNumbersTest, TheSourceTreeFormatsAndReadsNumbersThroughTheHelpers) {
    // Matches a call, a name followed by optional blanks and '(', of any printf or scanf family
    // member, strtod/strtof/strtold, atof, stod/stof/stold, toupper or tolower, with or without
    // std::. A word character or colon just before the name stops the match, so CSnprintf and
    // other namespaces' members are not reported.
    const std::regex raw(
        R"((^|[^\w:])(std::)?(v?s?n?printf|v?f?printf|v?s?scanf|v?f?scanf|strto(d|f|ld)|atof|)"
        R"(sto(d|f|ld)|toupper|tolower)\s*\()");
    const auto root = SourceDir();
    int files = 0;
    std::vector<std::string> found;
    for (auto it = std::filesystem::recursive_directory_iterator(root);
         it != std::filesystem::recursive_directory_iterator(); ++it) {
        const auto& p = it->path();
        const auto name = p.filename().string();
        // Build folders and hidden folders are not entered at all.
        if (it->is_directory() && (name.starts_with("build") || name.starts_with("."))) {
            it.disable_recursion_pending();
            continue;
        }
        if (p.extension() != ".cpp" && p.extension() != ".h") continue;
        // The helpers' own source and this test must name the raw calls, so both are skipped.
        if (name == "CNumbers.cpp" || name == "CNumbersTest.cpp") continue;
        ++files;
        std::ifstream in(p);
        std::string line;
        for (int n = 1; std::getline(in, line); ++n) {
            // Everything from the first // on is dropped so that comments may name the calls.
            const auto comment = line.find("//");
            const std::string code = line.substr(0, comment);
            // A cheap substring check lets most lines skip the regex.
            const bool maybe = code.find("printf") != std::string::npos ||
                               code.find("scanf") != std::string::npos ||
                               code.find("sto") != std::string::npos ||
                               code.find("atof") != std::string::npos ||
                               code.find("upper") != std::string::npos ||
                               code.find("lower") != std::string::npos;
            if (maybe && std::regex_search(code, raw))
                found.push_back(std::filesystem::relative(p, root).string() + ":" +
                                std::to_string(n) + ": " + line);
        }
    }
    // Too few files means SourceDir pointed somewhere else and the search proved nothing.
    EXPECT_GT(files, 500) << "the source tree is at " << root;
    for (const auto& f : found) ADD_FAILURE() << f;
}

}  // namespace
