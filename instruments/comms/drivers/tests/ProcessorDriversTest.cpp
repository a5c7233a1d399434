// The drivers as the instrument-system manager builds them once the drivers library has handed
// over its maker.
#include <gtest/gtest.h>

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

}  // namespace
