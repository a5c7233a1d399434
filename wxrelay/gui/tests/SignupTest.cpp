/*
 * Tests of the sign-up form and of SignupFlow against the fixture's fake service. FillForm fills
 * the form's controls by object name. Answers to message boxes are scripted through f.ui, while
 * WhenModal timers act on the terms and form dialogs while the flow waits in their modal loops.
 * The checks cover four things: the required-field message, the stored record that keeps only the
 * card's last digits, the register line sent to the service for both a success answer and no
 * answer, and leaving quietly when the user does not agree.
 */
#include "SignupDialogs.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

#include "GuiTestSupport.h"
#include "WxRelayTestSupport.h"

namespace {

// An empty alternateUser leaves a required field blank, which the incomplete-form test relies on.
void FillForm(QWidget* form, const char* alternateUser) {
    const std::pair<const char*, const char*> fields[] = {
        {"1037", "Ana"},          {"1038", "Lopes"},     {"1044", "4111111111111111"},
        {"1047", "555 0100"},     {"1045", "ana@example.org"}, {"1048", "ana"},
        {"1050", alternateUser},  {"1046", "pw"}};
    for (const auto& [id, text] : fields)
        form->findChild<QLineEdit*>(id)->setText(QString::fromUtf8(text));
    // The address uses a bare LF here; the submitted wire form turns it into CRLF.
    form->findChild<QPlainTextEdit*>("1041")->setPlainText("Quay 4, Marina\nLymington");
}

class SignupTest : public ::testing::Test {
protected:
    WxRelayFixture f;
    void SetUp() override {
        // The agent name saved here is what the flow later puts after "register" on the wire.
        ConnectionSettings s = f.Settings();
        s.agent = "Veltrane Ltd";
        s.SaveGateway();
        s.SaveConnection();
        s.SaveMisc();
    }
};

TEST_F(SignupTest, IncompleteFormStaysOpen) {
    SignupDialog form;
    // Every field but the alternate user is filled, so OnOK refuses the form, shows the message
    // and builds no wire form.
    FillForm(&form, "");
    form.OnOK();
    EXPECT_EQ(std::vector<std::string>{"All \"*\" fields must have a value. Please correct your "
                                       "error and re-submit form"},
              f.ui.TakeTexts());
    EXPECT_NE(QDialog::Accepted, form.result());
    EXPECT_TRUE(form.WireForm().empty());
}

TEST_F(SignupTest, SubmittedFormIsKeptWithoutTheCardNumber) {
    {
        SignupDialog form;
        FillForm(&form, "alopes");
        form.OnOK();
        EXPECT_EQ(QDialog::Accepted, form.result());
        // rfind with position 0 checks that the wire form starts with this prefix.
        EXPECT_EQ(0u, form.WireForm().rfind("@@@@0@@@@Ana@@@@Lopes@@@@", 0));
        EXPECT_NE(std::string::npos, form.WireForm().find("Quay 4, Marina\r\nLymington"));
        // The full card number goes into the wire form.
        EXPECT_NE(std::string::npos, form.WireForm().find("4111111111111111"));
    }
    ConnectionSettings s;
    s.Load();
    // The stored info keeps only the last four digits, as a field between commas.
    EXPECT_EQ(std::string::npos, s.info.find("4111111111111111"));
    EXPECT_NE(std::string::npos, s.info.find(",1111,"));
    // The next form is filled from it, all but the card number.
    SignupDialog again;
    EXPECT_EQ("Ana", again.findChild<QLineEdit*>("1037")->text());
    EXPECT_EQ("alopes", again.findChild<QLineEdit*>("1050")->text());
    EXPECT_EQ("Quay 4, Marina\nLymington", again.findChild<QPlainTextEdit*>("1041")->toPlainText());
    // A new form is prefilled from the stored record. The card field starts empty and shows the
    // kept digits only as placeholder text.
    EXPECT_EQ("", again.findChild<QLineEdit*>("1044")->text());
    EXPECT_TRUE(again.findChild<QLineEdit*>("1044")->placeholderText().contains("1111"));
}

// The whole flow: note, terms, form, the plain-text notice, the application on the wire.
TEST_F(SignupTest, FlowSendsTheApplicationAndReportsTheAnswer) {
    // The answer '1' from the service gives the success message; no answer gives the failure
    // message.
    const struct {
        std::optional<char> answer;
        const char* message;
    } cases[] = {
        {'1', "Registration has succeeded. You will receive an e-mail with instructions as soon "
              "\nas your application is processed. Thank you for choosing Zelor Corvane(tm)."},
        {std::nullopt, "Registration failed. Please read the help file for possible problems."},
    };
    // Counts sessions across loop turns, because each turn adds one session to the same fake
    // service.
    std::size_t sessions = 0;
    for (const auto& c : cases) {
        f.service.registerAnswer = c.answer;
        // IDOK answers the opening note and IDYES the plain-text notice. Those two, plus the
        // result, make the three texts checked below.
        f.ui.ScriptAnswers({IDOK, IDYES});
        // Both timers are set before SignupFlow runs, because the flow blocks in each dialog's
        // modal loop and the timers act from inside it. Returning false lets a timer skip dialogs
        // of other types.
        WhenModal<QDialog>([](QDialog* w) {
            auto* terms = dynamic_cast<TermsDialog*>(w);
            if (terms == nullptr) return false;
            // Choosing radio button 1046 is what makes accepting the terms count as agreement.
            terms->findChild<QRadioButton*>("1046")->setChecked(true);
            terms->accept();
            return true;
        });
        WhenModal<QDialog>([](QDialog* w) {
            auto* form = dynamic_cast<SignupDialog*>(w);
            if (form == nullptr) return false;
            FillForm(form, "alopes");
            form->OnOK();
            return true;
        });
        SignupFlow(nullptr);
        const auto texts = f.ui.TakeTexts();
        ASSERT_EQ(3u, texts.size());
        EXPECT_EQ(0u, texts[0].rfind("Important NOTE:", 0));
        EXPECT_EQ(c.message, texts[2]);
        ASSERT_TRUE(f.service.WaitSessions(++sessions));
        // The register line puts the agent name before the wire form, and the address's line break
        // appears as one space.
        EXPECT_EQ(0u, f.service.Sessions().back().lines[0].rfind(
                          "register Veltrane Ltd@@@@0@@@@Ana@@@@Lopes@@@@@@@@@@@@Quay 4, Marina "
                          "Lymington@@@@0@@@@",
                          0));
    }
}

TEST_F(SignupTest, DisagreeingEndsTheFlowQuietly) {
    // Only the opening note needs an answer, because the flow ends at the terms.
    f.ui.ScriptAnswers({IDOK});
    WhenModal<QDialog>([](QDialog* w) {
        auto* terms = dynamic_cast<TermsDialog*>(w);
        if (terms == nullptr) return false;
        terms->accept();  // "I do NOT agree" is still chosen
        return true;
    });
    SignupFlow(nullptr);
    EXPECT_EQ(1u, f.ui.TakeTexts().size());  // only the opening note
    EXPECT_TRUE(f.service.Sessions().empty());
}

}  // namespace
