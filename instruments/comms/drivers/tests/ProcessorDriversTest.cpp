// The drivers as the instrument-system manager builds them once the drivers library has handed
// over its maker.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>

#include "AtomicFile.h"
#include "DriverFixture.h"
#include "HerculesInput.h"
#include "InstrumentDriver.h"
#include "KrxLink.h"
#include "OckamInput.h"
#include "ProcessorDrivers.h"

namespace {

class ProcessorDriversTest : public DriverFixture {};

TEST_F(ProcessorDriversTest, EachProcessorTypeBuildsItsDriverQuietly) {
    InstallProcessorDrivers();  // a second call changes nothing
    for (int type : {kHercules, kOckam, kKrx}) {
        {
            InstrumentSystem system(type);
            EXPECT_TRUE(m_ui.TakeTexts().empty()) << type;
            InstrumentDriver* driver = system.Driver();
            ASSERT_NE(driver, nullptr) << type;
            EXPECT_EQ(dynamic_cast<HerculesInput*>(driver) != nullptr, type == kHercules);
            EXPECT_EQ(dynamic_cast<OckamInput*>(driver) != nullptr, type == kOckam);
            EXPECT_EQ(system.KrxDriver() != nullptr, type == kKrx);
            m_line.Send("$IIHDM,123.4,M\r\n");
            system.Poll();
            system.SendOutputs();
            EXPECT_EQ(system.CalibrationCount(), 0);
            EXPECT_EQ(system.BoundCount(), 0);
            EXPECT_EQ(system.GpsPaneFlag(), type == kKrx ? 1 : 0);
        }
        m_line.Drain(5);
    }
    EXPECT_EQ(Var(6), 0.0f) << "no processor reads an NMEA sentence";
    for (int type : {kSimulation, kNmea, kSilvaNmea}) {
        InstrumentSystem system(type);
        EXPECT_EQ(system.Driver(), nullptr) << type;
    }
}

// What the instrument window changes is kept in each processor's files: the output rows, the
// position bounds, the calibration lists. Where a folder stood in a file's place the change held
// for this session only, without a word. The navigator is now told the file and the system's
// reason, once; the folder stays.
TEST_F(ProcessorDriversTest, AWindowChangeWhoseFileCannotBeWrittenIsTold) {
    m_data.Write("bgcalib.d", "BoatSpeed B 1 5 2 1.05\n");
    m_data.Write("ockcalib.d", "BspCal B 1 2 1.05\n");
    constexpr int kNoList = -1;
    const struct Case {
        int type;
        const char* file;
        int listMode;  ///< the calibration list shown before the change
        std::function<void(InstrumentSystem&)> act;
    } cases[] = {
        {kHercules, "bgout.d", kNoList, [](InstrumentSystem& s) { s.SaveOutputs(); }},
        {kHercules, "bgbounds.d", kNoList,
         [](InstrumentSystem& s) { s.SetBound(s.BoundCount(), 2.0f); }},
        {kHercules, "bgcalib.d", 0, [](InstrumentSystem& s) { s.SetCalibration(0, 1.1f); }},
        {kOckam, "ockout.d", kNoList, [](InstrumentSystem& s) { s.SaveOutputs(); }},
        {kOckam, "okbounds.d", kNoList,
         [](InstrumentSystem& s) { s.SetBound(s.BoundCount(), 30.0f); }},
        {kOckam, "ockcalib.d", 2, [](InstrumentSystem& s) { s.SetCalibration(0, 1.1f); }},
        {kKrx, "KRXout.d", kNoList, [](InstrumentSystem& s) { s.SaveOutputs(); }},
        {kKrx, "krxbnd2.d", kNoList, [](InstrumentSystem& s) { s.SetBound(s.BoundCount(), 2.0f); }},
    };
    for (const Case& c : cases) {
        {
            InstrumentSystem system(c.type);
            if (c.listMode != kNoList) system.LoadCalibrations(c.listMode);
            m_ui.TakeTexts();
            const std::filesystem::path file = m_data.Path() / c.file;
            const std::string before = ReadFile(file);
            std::filesystem::remove(file);
            std::filesystem::create_directory(file);
            c.act(system);
            EXPECT_EQ(m_ui.TakeTexts(),
                      std::vector<std::string>{CannotWriteMessage(file, std::strerror(EISDIR))})
                << c.file;
            EXPECT_TRUE(std::filesystem::is_directory(file)) << c.file;
            std::filesystem::remove(file);
            if (!before.empty()) m_data.Write(c.file, before);
        }
        m_line.Drain(5);
    }
}

}  // namespace
