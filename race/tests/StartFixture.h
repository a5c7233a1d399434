#pragma once
// The start display's world for its tests: a data folder of its own with the sample variables
// and start polar and six waypoints, a recording UI, a clock at 10:00:00 UTC on 1 June 2024, no
// magnetic variation, a 40 ft boat, and a start model laid out at 600 x 400 pixels with a line
// 200 m long running east from its port end at 60 N 24 E (the line's wind from the north).

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Clock.h"
#include "StartModel.h"
#include "TestSupport.h"

class StartFixture : public ::testing::Test {
protected:
    StartFixture();
    ~StartFixture() override;

    static constexpr long long kTenOClock = 1717236000;  ///< 2024-06-01 10:00:00 UTC

    /// Fonts of fixed measures: every font 16 pixels high with 2 of leading, 8 wide on average.
    static StartFontSet Fonts();
    /// The model laid out at 600 x 400 with the line set (UpdateLine done).
    void LayOut(int w = 600, int h = 400);
    /// Sets the boat (the GPS fix in use) to a position.
    static void PutBoat(const position& p);
    /// A position dn NM north and de NM east of the line's middle.
    position NearLine(double dn, double de) const;
    /// One update pass.
    StartDrawList Pass();
    void SetVar(int n, float x);
    float Var(int n) const;
    /// The number of start display variable i.
    static int StartVar(int i);
    void AdvanceSeconds(long long s);
    /// Waits for the start-timer thread to finish what it was given.
    static void Settle();

    TempDataFolder m_data;
    RecordingUi m_ui;
    ManualClock m_clock;
    position m_port, m_starboard;
    std::unique_ptr<StartModel> m_model;
};
