// The desktop's secret store through libsecret, under a private session bus with a secret
// service daemon (tests/RunWithSecretService.sh). Without one every test is skipped with the
// reason.

#include <gtest/gtest.h>

#include "ConnectionSettings.h"
#include "Profile.h"
#include "SecretStore.h"
#include "TestSupport.h"

namespace {

// SetUp probes with a throwaway store and skips the test when no secret service is available.
class SecretStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!MakeDesktopSecretStore("probe")->Available())
            GTEST_SKIP() << "no secret service answers on the session bus";
    }
    TempDataFolder m_data;
};

// Secrets are kept apart by settings file: b.ini cannot load what a.ini stored. Storing an empty
// value removes the secret rather than keeping an empty one.
TEST_F(SecretStoreTest, KeepsAndForgetsSecretsPerSettingsFile) {
    auto store = MakeDesktopSecretStore("/settings/a.ini");
    auto other = MakeDesktopSecretStore("/settings/b.ini");
    ASSERT_TRUE(store->Store("Gateway/password", "tide-2024"));
    EXPECT_EQ("tide-2024", store->Load("Gateway/password").value_or(""));
    EXPECT_FALSE(other->Load("Gateway/password").has_value());
    ASSERT_TRUE(store->Store("Gateway/password", ""));
    EXPECT_FALSE(store->Load("Gateway/password").has_value());
}

// The passwords and the personal fields of info, here the first name and the account password,
// must not appear in the settings file, while the user name does. Load brings them back from the
// secret store unchanged.
TEST_F(SecretStoreTest, SettingsKeepPasswordsOutOfTheFile) {
    ConnectionSettings s;
    s.gatewayUser = "navigator";
    s.gatewayPassword = "gw pass phrase";
    s.dialPassword = "dial-pass";
    s.info = "0,Ana,Lopes,,,Quay,0,09,11,30,1111,1,,a@b,ana,al,account-pass";
    ASSERT_TRUE(s.SaveGateway());
    ASSERT_TRUE(s.SaveConnection());
    ASSERT_TRUE(s.SaveMisc());
    const std::string file = ReadFile(ConnectionSettings::File());
    EXPECT_NE(std::string::npos, file.find("navigator"));
    for (const char* secret : {"gw pass phrase", "dial-pass", "account-pass", "Ana"})
        EXPECT_EQ(std::string::npos, file.find(secret)) << secret;
    // The program's own profile holds none of it either.
    const std::string profile = ReadFile(AppProfilePath());
    EXPECT_EQ(std::string::npos, profile.find("gw pass phrase"));

    ConnectionSettings back;
    back.Load();
    EXPECT_EQ("gw pass phrase", back.gatewayPassword);
    EXPECT_EQ("dial-pass", back.dialPassword);
    EXPECT_EQ(s.info, back.info);
}

}  // namespace
