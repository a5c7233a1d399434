// The library loaded at run time and called through its exported names only, from a program
// that is not linked against it.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "fleetpos.h"

namespace {

// Uses libfleetpos.so in the directory named by VELTRANE_BIN_DIR when that file exists, otherwise
// the path in FLEETPOS_LIBRARY_FILE.
std::string LibraryPath() {
    if (const char* bin = std::getenv("VELTRANE_BIN_DIR")) {
        const std::filesystem::path beside = std::filesystem::path(bin) / "libfleetpos.so";
        if (std::filesystem::exists(beside)) return beside.string();
    }
    return FLEETPOS_LIBRARY_FILE;
}

class FleetposLoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        // RTLD_NOW resolves every symbol at load, so an unresolved dependency fails here with
        // dlerror's text rather than at the first call. RTLD_LOCAL keeps the library's symbols out
        // of the global scope.
        m_handle = dlopen(LibraryPath().c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(nullptr, m_handle) << dlerror();
    }
    void TearDown() override {
        // A failed assert in SetUp leaves m_handle null, and then there is nothing to close.
        // dlclose returns 0 on success.
        if (m_handle != nullptr) {
            EXPECT_EQ(0, dlclose(m_handle));
        }
    }
    void* m_handle = nullptr;
};

TEST_F(FleetposLoadTest, CallsThroughExportedNames) {
    // decltype of the header's declarations gives pointer types with the exact C signatures. Each
    // lookup is null when the name is not exported.
    auto store = reinterpret_cast<decltype(&FP_storestring)>(dlsym(m_handle, "FP_storestring"));
    auto boatId = reinterpret_cast<decltype(&FP_getboatID)>(dlsym(m_handle, "FP_getboatID"));
    auto getData = reinterpret_cast<decltype(&FP_getdata)>(dlsym(m_handle, "FP_getdata"));
    ASSERT_NE(nullptr, store);
    ASSERT_NE(nullptr, boatId);
    ASSERT_NE(nullptr, getData);

    ASSERT_EQ(11, store("5;Kite;45,15.25S;170,30W;2130;24dec05;180;22.5;1040;0;DR\r\n"));
    EXPECT_STREQ("Kite", boatId());
    int16_t placing = 0, deadReckoned = 0;
    int32_t lat = 0, lon = 0;
    SYSTEMTIME time{};
    // further starts at -1, so the expected 0 shows field 9 was converted.
    float wind = 0, speed = 0, distance = 0, further = -1;
    getData(&placing, &lat, &lon, &deadReckoned, &time, &wind, &speed, &distance, &further);
    EXPECT_EQ(5, placing);
    // 15.25 minutes is 15.25 * 6000 = 91500 units and 30 minutes is 180000. S and W make both
    // negative.
    EXPECT_EQ(-(45 * 360000 + 91500), lat);
    EXPECT_EQ(-(170 * 360000 + 180000), lon);
    EXPECT_EQ(1, deadReckoned);
    EXPECT_EQ(2005, time.wYear);
    EXPECT_EQ(12, time.wMonth);
    EXPECT_EQ(24, time.wDay);
    EXPECT_EQ(21, time.wHour);
    EXPECT_EQ(30, time.wMinute);
    EXPECT_EQ(180.0f, wind);
    EXPECT_EQ(22.5f, speed);
    EXPECT_EQ(1040.0f, distance);
    EXPECT_EQ(0.0f, further);
}

// The tokenizer and the field conversions stay inside the library.
TEST_F(FleetposLoadTest, InternalNamesAreNotExported) {
    for (const char* name : {"_Z11SplitFieldsPcPS_PKci", "_Z11SplitFieldsPcPS_PKcim",
                             "_Z16ParseReportAnglePKc", "SplitFields", "ParseReportAngle"}) {
        // Each listed spelling must come back null from a lookup on this handle.
        EXPECT_EQ(nullptr, dlsym(m_handle, name)) << name;
    }
}

}  // namespace
