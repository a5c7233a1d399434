#pragma once
// A test of the program on a copy of the sample data folder with NMEA instruments (instrument
// system 6) on a pseudo-terminal at COM2, 4800 baud, and the waypoint store closed so that the
// program opens the copy's.

#include <gtest/gtest.h>

#include "Profile.h"
#include "ProgramRun.h"
#include "PtyFixture.h"
#include "TestSupport.h"
#include "WaypointStore.h"

class NmeaProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_waypointStore.Close();
        CopySampleDataFolder(m_data);
        m_data.Write("instrsys.d", "6\n");
        ASSERT_TRUE(m_line.Ok());
        m_line.MapCom(2);
        WriteProfileString("comms", "port", "2,4800,N,8,1");
    }
    TempDataFolder m_data;
    PtyLine m_line;
    RecordingUi m_ui;
};
