/*
 * Builds CalibrationFunction objects from calibration files written into a temporary data folder,
 * then checks Evaluate, GetValue, Adjust, ReadText and WriteText against worked numbers. A file's
 * first line is a kind number followed by two points, x1 y1 x2 y2. Expression kinds add term lines
 * such as TABLE, CONSTANT and VARIABLE, which are applied to the running value in order. Tests
 * that read instrument variables load the variable file first and reset the variable globals at
 * the end. Write failures are forced with a file name so long that no temporary file can be made
 * beside it.
 */
#include "CalibrationFunction.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "AtomicFile.h"
#include "CalibrationKinds.h"
#include "ProcessingTestSupport.h"
#include "TestSupport.h"

namespace {

// One evaluation check, written as a whole file. In "expression table inside", the identity line
// gives 5, and the TABLE term with key -1 looks up (0,1)-(10,2) at that value, giving 1.5, so the
// result is 5 × 1.5 = 7.5. Outside the points the end segments are extended: 20 gives 20 × 3 = 60,
// and -10 gives -10 × 0 = 0.
struct EvalCase {
    const char* name;
    const char* file;
    // The result must be finite and lie within 1e-4 of this value.
    float x;
    float expected;
};

// Worked examples and the edge of each kind's rule.
const EvalCase kEvalCases[] = {
    {"linear", "1 0 0 10 20\n", 3.0f, 6.0f},
    {"linear CRLF", "1 0 0 10 20\r\n", -1.0f, -2.0f},
    {"bearing 360 wraps to 0", "2 0 350 10 370\n", 5.0f, 0.0f},
    {"bearing below 0", "2 0 -10 10 0\n", 0.0f, 350.0f},
    {"relative angle 190", "3 0 0 1 1\n", 190.0f, -170.0f},
    {"relative angle 180", "3 0 0 1 1\n", 180.0f, -180.0f},
    {"expression table inside", "4 0 0 1 1\nTABLE -1 *\n0 1\n10 2\n", 5.0f, 7.5f},
    {"expression table extends last segment", "4 0 0 1 1\nTABLE -1 *\n0 1\n10 2\n", 20.0f, 60.0f},
    {"expression table extends first segment", "4 0 0 1 1\nTABLE -1 *\n0 1\n10 2\n", -10.0f, 0.0f},
    {"expression single point", "4 0 0 1 1\ntable -1 +\n3 7\n", 2.0f, 9.0f},
    {"expression table with no points gives 0", "4 0 0 2 4\nTABLE -1 *\nCONSTANT 3 +\n", 5.0f,
     3.0f},
    {"expression constants in order", "4 0 1 1 3\nCONSTANT 2 *\nconst 1 -\n", 2.0f, 9.0f},
    {"CONSTANTS counts as a constant", "4 0 0 1 1\nCONSTANTS 4 =\n", 2.0f, 4.0f},
    {"VAR is skipped", "4 0 0 1 1\nVAR 4 =\nCONSTANT 1 +\n", 2.0f, 3.0f},
    {"unknown operator leaves value", "4 0 0 1 1\nCONSTANT 5 ?\n", 2.0f, 2.0f},
    {"one token ends the terms", "4 0 0 1 1\nCONSTANT 1 +\nend\nCONSTANT 100 +\n", 2.0f, 3.0f},
    {"points without a table end the terms", "4 0 0 1 1\n1 2\nCONSTANT 100 +\n", 2.0f, 2.0f},
    {"empty lines are skipped", "4 0 0 1 1\n\nCONSTANT 1 +\n\n", 2.0f, 3.0f},
    {"division by a zero constant leaves value", "4 0 0 1 1\nCONSTANT 0 /\n", 2.0f, 2.0f},
    {"bearing expression wraps after each term", "5 0 0 1 1\nCONSTANT 20 +\n", 350.0f, 10.0f},
    {"relative expression wraps", "6 0 0 1 1\nCONSTANT 20 +\n", 170.0f, -170.0f},
    {"unknown kind is the identity", "9 0 0 10 20\n", 3.0f, 3.0f},
    {"equal x values give the identity", "1 5 1 5 9\n", 3.0f, 3.0f},
    {"equal table x values take a side", "4 0 0 1 1\nTABLE -1 =\n0 0\n5 1\n5 3\n", 6.0f,
     3.0f},
};

// Each case overwrites the same file and builds a fresh function, so nothing carries over from one
// case to the next.
TEST(CalibrationFunctionTest, EvaluatesEveryKindFromItsFile) {
    TempDataFolder data;
    for (const auto& c : kEvalCases) {
        const auto file = data.Write("Calibs/cal.txt", c.file);
        // A second argument of 1 asks for the file to be parsed; the pass-through test below
        // passes 0.
        CalibrationFunction f(file, 1);
        // Unknown kind 9 and the equal-x lines still count as loaded.
        EXPECT_EQ(f.IsLoaded(), 1) << c.name;
        const float v = f.Evaluate(c.x);
        // This guards the equal-x cases, where no slope can be formed and the identity must come
        // back instead.
        EXPECT_TRUE(std::isfinite(v)) << c.name;
        EXPECT_NEAR(v, c.expected, 1e-4) << c.name;
    }
}

TEST(CalibrationFunctionTest, MissingFileIsIdentityAndReportsNoValue) {
    TempDataFolder data;
    // No file is written, so the function has nothing to load.
    CalibrationFunction f(data.Path() / "Calibs" / "none.txt", 1);
    EXPECT_EQ(f.IsLoaded(), 0);
    EXPECT_EQ(f.Evaluate(12.5f), 12.5f);
    float v = -1;
    EXPECT_EQ(f.GetValue(&v, 0, 0), 0);
    // With nothing loaded, every query fails and ReadText gives the text "0".
    EXPECT_FALSE(f.Adjust(3.0f, 0, 0));
    EXPECT_EQ(f.ReadText(), "0");
}

TEST(CalibrationFunctionTest, FolderInPlaceOfTheFileReadsAsNoFile) {
    TempDataFolder data;
    const auto file = data.Write("Calibs/cal.txt", "1 0 0 1 2\n");
    CalibrationFunction f(file, 1);
    // Writing a path beneath cal.txt makes a folder of that name where the file was.
    std::filesystem::remove(file);
    data.Write("Calibs/cal.txt/in the way", "");
    EXPECT_EQ(f.ReadText(), "0");
    // WriteText fails too, and the function built at construction stays in use.
    EXPECT_FALSE(f.WriteText("1 0 0 1 3\n"));
    // Reading the folder threw from the stream library, which ended the program.
    EXPECT_FALSE(f.Adjust(5.0f, kAdjustValueAtFirstPoint, 0));
    // The line "1 0 0 1 2" has slope 2, so 2 maps to 4.
    EXPECT_FLOAT_EQ(f.Evaluate(2.0f), 4.0f);  // still the function it was built with
}

TEST(CalibrationFunctionTest, HandleWithoutParsingPassesValuesThrough) {
    TempDataFolder data;
    // Passing 0 gives a handle that does not parse, even though the line is valid.
    CalibrationFunction f(data.Write("Calibs/cal.txt", "1 0 0 1 2\n"), 0);
    EXPECT_EQ(f.Evaluate(4.0f), 4.0f);
    float v = 0;
    EXPECT_EQ(f.GetValue(&v, 1, 0), 0);
}

TEST(CalibrationFunctionTest, TableCursorWalksBothWays) {
    TempDataFolder data;
    const auto file = data.Write("Calibs/t.txt",
                                 "4 0 0 1 1\nTABLE -1 =\n0 0\n1 10\n2 40\n3 90\n4 160\n");
    CalibrationFunction f(file, 1);
    // Keys up and down across every segment; each answer is the straight interpolation.
    const float keys[] = {0.5f, 3.5f, 1.5f, 2.5f, 0.1f, 3.9f, -1.0f, 5.0f, 2.0f};
    const float ys[] = {0, 10, 40, 90, 160};
    for (float k : keys) {
        // n is the upper point of the segment used. Keys at or below 1 use the first segment, so
        // -1 extends it down to -10. Keys at or above 3 use the last segment. Any other key uses
        // ceil(k): for example 2.5 gives n = 3 and 40 + 0.5 × 50 = 65.
        int n = k <= 1 ? 1 : (k >= 3 ? 4 : static_cast<int>(std::ceil(k)));
        const float expected = ys[n - 1] + (k - (n - 1)) * (ys[n] - ys[n - 1]);
        EXPECT_NEAR(f.Evaluate(k), expected, 1e-4) << "key " << k;
    }
}

TEST(CalibrationFunctionTest, GetValueReportsTheCoefficientOfEachAdjustKind) {
    TempDataFolder data;
    // This is the line y = 2 + x: the value at the first point is 2 and the gain is (12 − 2) / 10
    // = 1.
    CalibrationFunction f(data.Write("Calibs/cal.txt", "1 0 2 10 12\n"), 1);
    float v = 0;
    EXPECT_EQ(f.GetValue(&v, kAdjustValueAtFirstPoint, 0), 1);
    EXPECT_FLOAT_EQ(v, 2.0f);
    EXPECT_EQ(f.GetValue(&v, kAdjustGain, 0), 1);
    EXPECT_FLOAT_EQ(v, 1.0f);
    // The slope is 5 / 10 = 0.5, so the inverse gain is 2.
    CalibrationFunction g(data.Write("Calibs/g.txt", "1 0 0 10 5\n"), 1);
    EXPECT_EQ(g.GetValue(&v, kAdjustInverseGain, 0), 1);
    EXPECT_FLOAT_EQ(v, 2.0f);
}

TEST(CalibrationFunctionTest, ZeroSlopeHasNoInverseGain) {
    TempDataFolder data;
    // A flat line: its slope is 0, so it has no inverse.
    CalibrationFunction f(data.Write("Calibs/cal.txt", "1 0 4 10 4\n"), 1);
    float v = -1;
    EXPECT_EQ(f.GetValue(&v, kAdjustInverseGain, 0), 0);
    // A refused query leaves the output untouched.
    EXPECT_EQ(v, -1);
    EXPECT_EQ(f.Evaluate(7.0f), 4.0f);
}

struct AdjustCase {
    const char* name;
    int kind;
    float value;
    // Numbers are written with four decimals in nine-character fields after the kind.
    const char* firstLine;  // expected first line after the rewrite
    float x, expected;      // a check of the function in memory
};

const AdjustCase kAdjustCases[] = {
    {"value at first point", kAdjustValueAtFirstPoint, 5.0f,
     "1   0.0000   5.0000  10.0000  15.0000", 4.0f, 9.0f},
    {"gain", kAdjustGain, 2.0f, "1   0.0000   2.0000  10.0000  22.0000", 4.0f, 10.0f},
    {"inverse gain keeps y2", kAdjustInverseGain, 0.5f, "1   0.0000   2.0000   5.0000  12.0000",
     4.0f, 10.0f},
};

TEST(CalibrationFunctionTest, AdjustRewritesTheFirstLineAndKeepsTheRest) {
    TempDataFolder data;
    for (const auto& c : kAdjustCases) {
        // The later lines, one ending in CRLF and one with no final newline, must survive byte for
        // byte.
        const auto file = data.Write("Calibs/cal.txt", "1 0 2 10 12\nkept line\r\nlast");
        CalibrationFunction f(file, 1);
        EXPECT_TRUE(f.Adjust(c.value, c.kind, 0)) << c.name;
        EXPECT_EQ(data.Read("Calibs/cal.txt"), std::string(c.firstLine) + "\nkept line\r\nlast")
            << c.name;
        EXPECT_NEAR(f.Evaluate(c.x), c.expected, 1e-4) << c.name;
        // The rewritten file gives the same function.
        CalibrationFunction again(file, 1);
        // The tolerance is wider here because the rewritten text carries only four decimals.
        EXPECT_NEAR(again.Evaluate(c.x), c.expected, 1e-3) << c.name;
        // No temporary file is left beside it.
        EXPECT_EQ(CountFiles(data.Path() / "Calibs"), 1u) << c.name;
    }
}

TEST(CalibrationFunctionTest, RefusedAdjustChangesNothing) {
    TempDataFolder data;
    const std::string text = "1 0 2 10 12\nrest\n";
    const auto file = data.Write("Calibs/cal.txt", text);
    CalibrationFunction f(file, 1);
    // The refusal must leave both the file and the function in memory as they were: y = 2 + x, so
    // 1 still maps to 3.
    EXPECT_FALSE(f.Adjust(0.00001f, kAdjustInverseGain, 0));
    EXPECT_EQ(data.Read("Calibs/cal.txt"), text);
    EXPECT_FLOAT_EQ(f.Evaluate(1.0f), 3.0f);
}

// A failed rewrite of an adjustment is posted to the navigator (the file and the system's
// reason): it happens under the lock of the instruments' pass. A new text's failure is the
// caller's to tell.
TEST(CalibrationFunctionTest, FailedRewriteKeepsTheOldFileAndFunction) {
    TempDataFolder data;
    RecordingUi ui;
    const std::string text = "1 0 2 10 12\n";
    // A name so long that no temporary file can be made beside it: every rewrite fails.
    const auto file = data.Write("Calibs/" + LongFileName(), text);
    CalibrationFunction f(file, 1);
    EXPECT_FALSE(f.Adjust(5.0f, kAdjustValueAtFirstPoint, 0));
    const auto messages = ui.TakeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, CannotWriteMessage(file, std::strerror(ENAMETOOLONG)));
    EXPECT_TRUE(messages[0].posted);
    EXPECT_EQ(ReadFile(file), text);
    EXPECT_FLOAT_EQ(f.Evaluate(0.0f), 2.0f);
    std::string why;
    // For a new text, the reason comes back through the out string instead of a message.
    EXPECT_FALSE(f.WriteText("1 0 0 1 1\n", &why));
    EXPECT_EQ(why, std::strerror(ENAMETOOLONG));
    EXPECT_EQ(ReadFile(file), text);
    EXPECT_FLOAT_EQ(f.Evaluate(0.0f), 2.0f);
}

// The first case reads var 3 and var 9. The value 5 plus var 3 (2) gives 7; the table is looked up
// at var 9 (10), giving 1.5; so the result is 7 × 1.5 = 10.5.
TEST(CalibrationFunctionTest, TermsReadInstrumentVariables) {
    TempDataFolder data;
    LoadVariableFile(data);
    SetVar(3, 2.0f);
    SetVar(9, 10.0f);
    struct {
        const char* name;
        const char* file;
        float x, expected;
    } cases[] = {
        {"variable then table on another variable",
         "4 0 0 1 1\nVARIABLE 3 +\nTABLE 9 *\n0 1\n20 2\n", 5.0f, 10.5f},
        {"variable outside the table leaves the value", "4 0 0 1 1\nVARIABLE 500 +\n", 5.0f, 5.0f},
        {"table keyed on a variable outside the table", "4 0 0 1 1\nTABLE 500 =\n0 1\n9 3\n",
         5.0f, 5.0f},
    };
    for (const auto& c : cases) {
        CalibrationFunction f(data.Write("Calibs/cal.txt", c.file), 1);
        EXPECT_NEAR(f.Evaluate(c.x), c.expected, 1e-4) << c.name;
    }
    // The variables are global, so they are reset here for the tests that follow.
    ResetVariableGlobals();
}

TEST(CalibrationFunctionTest, PresentReadingIsMadeToReadTheValue) {
    TempDataFolder data;
    LoadVariableFile(data);
    // This line starts as the identity.
    CalibrationFunction f(data.Write("Calibs/cal.txt", "1 0 0 10 10\n"), 1);
    SetVar(1, 5.0f);
    float v = 0;
    // The last argument names the variable read as the present reading; variable 500 gives no
    // value.
    ASSERT_EQ(f.GetValue(&v, kAdjustPresentReading, 1), 1);
    EXPECT_FLOAT_EQ(v, 5.0f);
    EXPECT_EQ(f.GetValue(&v, kAdjustPresentReading, 500), 0);
    // The line now passes through (0, 0) and (5, 6).
    EXPECT_TRUE(f.Adjust(6.0f, kAdjustPresentReading, 1));
    // A reading of 5 must now show 6, so the slope becomes 1.2 and y2 = 1.2 × 10 = 12.
    EXPECT_EQ(data.Read("Calibs/cal.txt"), "1   0.0000   0.0000  10.0000  12.0000\n");
    EXPECT_FLOAT_EQ(f.Evaluate(5.0f), 6.0f);
    // A reading at the first point cannot set the slope.
    SetVar(1, 0.005f);
    EXPECT_FALSE(f.Adjust(3.0f, kAdjustPresentReading, 1));
    // The file is unchanged after the refusal.
    EXPECT_EQ(data.Read("Calibs/cal.txt"), "1   0.0000   0.0000  10.0000  12.0000\n");
    ResetVariableGlobals();
}

TEST(CalibrationFunctionTest, ReadTextGivesCrLfLinesCutToTheBuffer) {
    TempDataFolder data;
    CalibrationFunction f(data.Write("Calibs/cal.txt", "1 0 0 1 1\nCONSTANT 1 +\r\nx"), 1);
    // A bare LF becomes CRLF, an existing CRLF is kept as it is, and a last line with no line end
    // stays bare.
    EXPECT_EQ(f.ReadText(), "1 0 0 1 1\r\nCONSTANT 1 +\r\nx");
    std::string big;
    while (big.size() < 3000) big += "0123456789\n";
    CalibrationFunction g(data.Write("Calibs/big.txt", big), 1);
    const std::string text = g.ReadText();
    // The upper bound is the cut at the buffer. The lower bound shows that the cut lands within a
    // line's length of that limit.
    EXPECT_LE(text.size(), 2047u);
    EXPECT_GT(text.size(), 2030u);
    EXPECT_EQ(text.substr(0, 12), "0123456789\r\n");
}

TEST(CalibrationFunctionTest, WriteTextReplacesTheFileAndRebuilds) {
    TempDataFolder data;
    const auto file = data.Write("Calibs/cal.txt", "1 0 0 1 1\n");
    CalibrationFunction f(file, 1);
    // The text is stored exactly as given, CRLF included, and the function is rebuilt from it:
    // slope 3, so 2 maps to 6.
    EXPECT_TRUE(f.WriteText("1 0 0 1 3\r\n"));
    EXPECT_EQ(data.Read("Calibs/cal.txt"), "1 0 0 1 3\r\n");
    EXPECT_FLOAT_EQ(f.Evaluate(2.0f), 6.0f);
}

}  // namespace
