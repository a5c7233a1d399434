/*
 * Checks that connection settings fall back to defaults when no file exists and round-trip through
 * their separately saved sections. Passwords and account details must go to a secret store, never
 * into the settings file. Each test gets a temporary data folder and an in-memory secret store,
 * installed before the test and removed after it, so one test's secrets are not seen by another.
 */
#include "ConnectionSettings.h"

#include <gtest/gtest.h>

#include <fstream>

#include "WxRelayTestSupport.h"

namespace {

class ConnectionSettingsTest : public ::testing::Test {
protected:
    TempDataFolder m_data;
    MemorySecretStore m_secrets;
    void SetUp() override { SetSecrets(&m_secrets); }
    // Uninstalling the store after each test means no later code reaches a store that was
    // destroyed with the fixture.
    void TearDown() override { SetSecrets(nullptr); }
    std::string FileText() const { return ReadFile(ConnectionSettings::File()); }
};

TEST_F(ConnectionSettingsTest, EmptySettingsGiveTheDefaults) {
    ConnectionSettings s;
    // A value set before Load must be overwritten, which shows that Load resets fields instead of
    // keeping them.
    s.host = "left over";
    s.Load();
    EXPECT_EQ("", s.host);
    EXPECT_EQ(194, s.port);
    EXPECT_EQ(30, s.connectionTimeoutSec);
    EXPECT_EQ(60, s.transferTimeoutSec);
    EXPECT_EQ("Network Connection", s.connection);
    EXPECT_EQ(0, s.linkType);
    EXPECT_EQ(262144, s.linkRate);
    EXPECT_EQ(1, s.attempts);
    EXPECT_EQ(30, s.waitSec);
    EXPECT_EQ(1, s.useIfOpen);
    EXPECT_EQ(0, s.leaveOpen);
    EXPECT_EQ("e", s.units);
    EXPECT_EQ("30", s.width);
    EXPECT_EQ(1, s.tau);
    EXPECT_FALSE(s.UsesDialUp());
    EXPECT_FALSE(std::filesystem::exists(ConnectionSettings::File()));  // nothing written
}

TEST_F(ConnectionSettingsTest, LinkRatesAndBlockSizes) {
    const struct {
        int type;
        int rate;
        int block;
    } cases[] = {{0, 262144, 29127}, {1, 9600, 1066}, {4, 1200, 133}, {5, 400, 44},
                 {7, 57344, 6371},   {11, 1200, 133}, {12, 262144, 29127}, {-1, 262144, 29127}};
    // Each expected block size is the rate divided by nine, rounded down: 9600 gives 1066, and
    // 262144 gives 29127. Types -1 and 12 fall back to the same rate as type 0.
    for (const auto& c : cases) {
        ConnectionSettings s;
        s.linkRate = LinkRateOf(c.type);
        EXPECT_EQ(c.rate, s.linkRate) << c.type;
        EXPECT_EQ(c.block, s.BlockSize()) << c.type;
    }
}

TEST_F(ConnectionSettingsTest, SectionsRoundTripWithSecretsOutsideTheFile) {
    ConnectionSettings s;
    s.gatewayUser = "navigator";
    s.gatewayPassword = "gw-secret";
    s.host = "weather.example.org";
    s.port = 2194;
    s.dialUser = "dialer";
    s.dialPassword = "dial-secret";
    s.connection = "iridium";
    s.linkType = 2;
    s.leaveOpen = 1;
    s.dialCommand = "pon";
    s.hangUpCommand = "poff";
    s.lat = -41;
    s.lon = 174;
    s.info = "0,Ana,Lopes,,,Quay,0,09,11,30,1111,1,,a@b,ana,al,account-secret";
    s.agent = "Veltrane Ltd";
    // Each section is written by its own call; the reload below reads all three back from the one
    // file.
    ASSERT_TRUE(s.SaveGateway());
    ASSERT_TRUE(s.SaveConnection());
    ASSERT_TRUE(s.SaveMisc());

    ConnectionSettings back;
    back.Load();
    EXPECT_EQ("gw-secret", back.gatewayPassword);
    EXPECT_EQ("dial-secret", back.dialPassword);
    EXPECT_EQ(s.info, back.info);
    EXPECT_EQ("weather.example.org", back.host);
    EXPECT_EQ(2194, back.port);
    EXPECT_EQ("iridium", back.connection);
    // The rate was never set to 4800 on s, so the reload derives it from link type 2.
    EXPECT_EQ(4800, back.linkRate);
    EXPECT_EQ("pon", back.dialCommand);
    EXPECT_EQ(-41, back.lat);
    EXPECT_TRUE(back.UsesDialUp());

    // The file may hold the gateway user name, but no password and no part of the account text,
    // including the personal name within it.
    const std::string file = FileText();
    for (const char* secret : {"gw-secret", "dial-secret", "account-secret", "Ana"})
        EXPECT_EQ(std::string::npos, file.find(secret)) << secret;
    EXPECT_NE(std::string::npos, file.find("username=navigator"));
}

// A password left in the clear by an older file is read, and leaves the file at the next save.
TEST_F(ConnectionSettingsTest, PasswordInTheClearMovesToTheSecretStore) {
    std::filesystem::create_directories(ConnectionSettings::File().parent_path());
    std::ofstream(ConnectionSettings::File()) << "[Gateway]\nusername=nav\npassword=old-clear\n";
    ConnectionSettings s;
    s.Load();
    EXPECT_EQ("old-clear", s.gatewayPassword);
    ASSERT_TRUE(s.SaveGateway());
    EXPECT_EQ(std::string::npos, FileText().find("old-clear"));
    // The store keys each secret by section and key.
    EXPECT_EQ("old-clear", m_secrets.secrets["Gateway/password"]);
}

// Without a secret service nothing secret is kept anywhere: the user is asked each time.
TEST_F(ConnectionSettingsTest, WithoutSecretServiceSecretsAreNotKept) {
    // With the store unavailable, SaveGateway still succeeds but the password is kept nowhere, so
    // the reload finds it empty while the user name survives.
    m_secrets.available = false;
    ConnectionSettings s;
    s.gatewayUser = "nav";
    s.gatewayPassword = "not-kept";
    ASSERT_TRUE(s.SaveGateway());
    EXPECT_EQ(std::string::npos, FileText().find("not-kept"));
    ConnectionSettings back;
    back.Load();
    EXPECT_EQ("", back.gatewayPassword);
    EXPECT_EQ("nav", back.gatewayUser);
}

}  // namespace
