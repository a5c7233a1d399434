// The two programs as built: each starts with a GRIB file on its command line and keeps
// running (no crash, no early exit) until it is stopped.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <cstdlib>

#include "GribTestUtil.h"
#include "GuiTestUtil.h"
#include "TestSupport.h"

namespace {

class ProgramStartTest : public ::testing::TestWithParam<const char*> {};

TEST_P(ProgramStartTest, StartsWithAFileAndRuns) {
    TempDataFolder data;
    const char* bin = std::getenv("VELTRANE_BIN_DIR");
    ASSERT_NE(bin, nullptr);
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("VELTRANE_INI", QString::fromStdString((data.Root() / "program.ini").string()));
    program.setProcessEnvironment(env);
    program.start(QString::fromLocal8Bit(bin) + "/" + GetParam(),
                  {QString::fromStdString(Fixture("wind.grb").string())});
    ASSERT_TRUE(program.waitForStarted(kEventWaitMs));
    EXPECT_FALSE(program.waitForFinished(1500)) << "it ended: " << program.readAllStandardError().toStdString();
    EXPECT_EQ(program.state(), QProcess::Running);
    program.kill();
    program.waitForFinished(5000);
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramStartTest, ::testing::Values("grib", "gribtrim"));

}  // namespace
