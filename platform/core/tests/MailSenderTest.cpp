#include "MailSender.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "TestSupport.h"

namespace {

// A stand-in for xdg-email that writes each argument it got on a line of its own.
std::filesystem::path WriteRecordingTool(TempDataFolder& tmp, int exitStatus) {
    const auto log = tmp.Path() / "args.txt";
    const auto tool = tmp.Write("fake-email",
                                "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" +
                                    log.string() + "'\nexit " + std::to_string(exitStatus) + "\n");
    chmod(tool.c_str(), 0700);
    return tool;
}

}  // namespace

TEST(MailSenderTest, TextsReachTheMailToolAsSeparateArgumentsUntouched) {
    TempDataFolder tmp;
    const auto tool = WriteRecordingTool(tmp, 0);
    XdgEmailSender sender(tool.string());
    ASSERT_TRUE(sender.Available());
    // Quotes, a command substitution and a leading dash stay plain text.
    const MailMessage m{"grib request", "send GFS:60N,59N,22E,24E|1,1|0,3..48 $(touch pwned); 'x'",
                        "query@example.org"};
    EXPECT_EQ(sender.Send(m), MailSender::kSuccess);
    EXPECT_EQ(ReadFile(tmp.Path() / "args.txt"),
              "--utf8\n--subject\ngrib request\n--body\n" + m.body + "\nmailto:query@example.org\n");
    EXPECT_FALSE(std::filesystem::exists("pwned"));
    EXPECT_FALSE(std::filesystem::exists(tmp.Path() / "pwned"));
}

TEST(MailSenderTest, FailingOrMissingToolIsAFailure) {
    TempDataFolder tmp;
    XdgEmailSender failing(WriteRecordingTool(tmp, 3).string());
    EXPECT_EQ(failing.Send({"s", "b", "a@b"}), MailSender::kFailure);
    XdgEmailSender missing((tmp.Path() / "no-such-tool").string());
    EXPECT_FALSE(missing.Available());
    EXPECT_EQ(missing.Send({"s", "b", "a@b"}), MailSender::kFailure);
    XdgEmailSender unknown("veltrane-no-such-mail-tool");
    EXPECT_FALSE(unknown.Available());
}

TEST(MailSenderTest, ProgramSenderCanBeReplaced) {
    struct Fake : MailSender {
        bool Available() const override { return true; }
        Result Send(const MailMessage&) override { return kUserAbort; }
    };
    auto previous = SetMailSender(std::make_unique<Fake>());
    EXPECT_EQ(TheMailSender().Send({}), MailSender::kUserAbort);
    SetMailSender(std::move(previous));
    EXPECT_NE(dynamic_cast<XdgEmailSender*>(&TheMailSender()), nullptr);
}
