/*
 * Tests the mail sender that hands a message to an outside mail tool. Texts reach the tool
 * unchanged as separate arguments, only plain addresses are passed on, a failing or missing tool
 * counts as a failure, and the program-wide sender can be swapped. The tool used is a small shell
 * script that records each argument it receives in a file, so each test reads back exactly what
 * the tool was given.
 */
#include "MailSender.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "TestSupport.h"

namespace {

// A stand-in for xdg-email that writes each argument it got on a line of its own.
std::filesystem::path WriteRecordingTool(TempDataFolder& tmp, int exitStatus) {
    const auto log = tmp.Path() / "args.txt";
    // The log's path sits in single quotes inside the script, and the caller picks the exit status
    // so a failing tool can be imitated.
    const auto tool = tmp.Write("fake-email",
                                "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" +
                                    log.string() + "'\nexit " + std::to_string(exitStatus) + "\n");
    // Owner-only permissions with execute set; without execute the sender could not start the
    // script.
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
    // The expected list shows the call: --utf8, then --subject and --body each followed by its
    // text as one argument, then the address as a mailto: link last.
    EXPECT_EQ(ReadFile(tmp.Path() / "args.txt"),
              "--utf8\n--subject\ngrib request\n--body\n" + m.body + "\nmailto:query@example.org\n");
    // Neither the current folder nor the temporary folder gains the file the body's $(...) would
    // create, so nothing ran the body as a command.
    EXPECT_FALSE(std::filesystem::exists("pwned"));
    EXPECT_FALSE(std::filesystem::exists(tmp.Path() / "pwned"));
}

TEST(MailSenderTest, PlainMailAddresses) {
    const struct {
        std::string address;
        bool plain;
    } cases[] = {
        {"query@saildocs.com", true},
        {"first.last+grib@mail-1.example.org", true},
        {"root@localhost", true},
        {std::string(64, 'a') + "@example.org", true},
        {std::string(65, 'a') + "@example.org", false},
        {"query@saildocs.com?attach=/home/nav/.ssh/id_rsa", false},
        {"query@saildocs.com&cc=other@example.org", false},
        {"query@saildocs.com,other@example.org", false},
        {"query@saildocs.com other@example.org", false},
        {"query@saildocs.com\n", false},
        {"query@saildocs.com%3Fattach=x", false},
        {"query@saildocs.com#x", false},
        {"Query <query@saildocs.com>", false},
        {"\"q\"@saildocs.com", false},
        {"a@b@c.com", false},
        {"@saildocs.com", false},
        {"query@", false},
        {"query", false},
        {"", false},
        {".query@saildocs.com", false},
        {"que..ry@saildocs.com", false},
        {"query@saildocs..com", false},
        {"query@-saildocs.com", false},
        {"query@saildocs.com.", false},
        {"qu\xc3\xa9ry@saildocs.com", false},
    };
    // Taken: letters, digits, dots, plus and dash in a local part of up to 64 characters, and
    // dotted labels in the domain. Refused: anything that could add link parameters or recipients
    // (?, &, comma, blank, newline, %, #), display names and quotes, a second @, empty parts,
    // leading, doubled or trailing dots, a label starting with a dash, and bytes past ASCII.
    for (const auto& c : cases) EXPECT_EQ(IsPlainMailAddress(c.address), c.plain) << c.address;
}

// "mailto:" followed by an address with parameters of its own once reached the mail tool, which
// takes them as the link's parameters ("?attach=" adds a file to the message).
TEST(MailSenderTest, AddressWithLinkParametersIsNotHandedToTheTool) {
    TempDataFolder tmp;
    XdgEmailSender sender(WriteRecordingTool(tmp, 0).string());
    const MailMessage m{"grib request", "grib:40N,50N,010W,005E|2,2|0|WIND\n\n",
                        "query@saildocs.com?attach=/home/nav/.ssh/id_rsa"};
    // The address is checked before the tool is started, so the refusal leaves no args.txt behind.
    EXPECT_EQ(sender.Send(m), MailSender::kFailure);
    EXPECT_FALSE(std::filesystem::exists(tmp.Path() / "args.txt")) << "the tool was not started";
}

TEST(MailSenderTest, FailingOrMissingToolIsAFailure) {
    TempDataFolder tmp;
    // Exit status 3 from the tool is reported as kFailure.
    XdgEmailSender failing(WriteRecordingTool(tmp, 3).string());
    EXPECT_EQ(failing.Send({"s", "b", "a@b"}), MailSender::kFailure);
    XdgEmailSender missing((tmp.Path() / "no-such-tool").string());
    // Neither a path that does not exist nor an unknown bare name counts as available, and sending
    // through them fails.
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
    // SetMailSender returns the sender it replaced, and the test puts that sender back so later
    // code sees the default again.
    auto previous = SetMailSender(std::make_unique<Fake>());
    EXPECT_EQ(TheMailSender().Send({}), MailSender::kUserAbort);
    SetMailSender(std::move(previous));
    EXPECT_NE(dynamic_cast<XdgEmailSender*>(&TheMailSender()), nullptr);
}
