#pragma once
// The dialog fields where a navigator types a decimal number, as a table. Each row types a text
// with a decimal comma, which the field reads as meant without a word, and then a text that says
// no one number, which leaves the field as it was, with the field's own message or none.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TestSupport.h"

/// What a field held before a text was typed into it, and after.
struct HeldValues {
    double before = 0;
    double after = 0;
};

struct TypedDecimalField {
    const char* name;
    const char* typed;                 ///< with a decimal comma, e.g. "7,5"
    double want;                       ///< what the field then holds
    const char* refused;               ///< a text that says no one number, e.g. "1,000.5"
    std::vector<std::string> refusal;  ///< the field's message for it (none: refused silently)
    std::function<HeldValues(const std::string&)> type;  ///< types a text into the field
    double tolerance = 1e-5;  ///< how near want a value measured from what the field moved is
};

/// Checks every row of fields, with the messages the fields show taken from ui.
inline void ExpectTypedDecimalFields(const std::vector<TypedDecimalField>& fields,
                                     RecordingUi& ui) {
    for (const TypedDecimalField& f : fields) {
        const HeldValues typed = f.type(f.typed);
        EXPECT_NEAR(typed.after, f.want, f.tolerance) << f.name << ": " << f.typed;
        EXPECT_EQ(ui.TakeTexts(), std::vector<std::string>{}) << f.name << ": " << f.typed;
        const HeldValues refused = f.type(f.refused);
        EXPECT_EQ(refused.after, refused.before) << f.name << ": " << f.refused;
        EXPECT_EQ(ui.TakeTexts(), f.refusal) << f.name << ": " << f.refused;
    }
}
