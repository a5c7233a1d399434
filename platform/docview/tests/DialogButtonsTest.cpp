/*
 * Checks that OkCancelButtons gives the dialog a button box parented to it. Its button named "1"
 * calls the dialog's accept, which may refuse. Its button named "2" ends the dialog with Rejected
 * and never calls accept.
 */
#include <gtest/gtest.h>

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

#include "DialogButtons.h"

namespace {

// A dialog whose accept may refuse, as dialogs that check their fields do.
class CheckingDialog : public QDialog {
public:
    // m_valid decides whether accept really closes the dialog; m_asked counts how many times
    // accept was called.
    bool m_valid = true;
    int m_asked = 0;
    void accept() override {
        ++m_asked;
        if (m_valid) QDialog::accept();
    }
};

TEST(DialogButtons, OkAndCancelCarryTheirNumbersAndEndTheDialog) {
    struct Case {
        const char* button;
        bool valid;
        int result;
        bool visibleAfter;
        int asked;
    };
    // When accept refuses, the result stays Rejected, because the dialog was never accepted, and
    // the dialog stays visible.
    const Case cases[] = {
        {"1", true, QDialog::Accepted, false, 1},
        {"1", false, QDialog::Rejected, true, 1},  // the dialog's own check keeps it open
        {"2", true, QDialog::Rejected, false, 0},
    };
    for (const Case& c : cases) {
        CheckingDialog dlg;
        dlg.m_valid = c.valid;
        QDialogButtonBox* box = OkCancelButtons(&dlg);
        EXPECT_EQ(box->parent(), &dlg);
        dlg.show();
        // Buttons are looked up by object name, "1" or "2".
        auto* button = dlg.findChild<QPushButton*>(c.button);
        ASSERT_NE(button, nullptr) << c.button;
        button->click();
        EXPECT_EQ(dlg.result(), c.result) << c.button << c.valid;
        EXPECT_EQ(dlg.isVisible(), c.visibleAfter) << c.button << c.valid;
        EXPECT_EQ(dlg.m_asked, c.asked) << c.button << c.valid;
    }
}

}  // namespace
