/*
 * Tests how SerialSettings turns a "port,baud,parity,data bits,stop bits" text into codes and
 * back. It also tests how PortSettingsCaption and PortSettingsChoice link a profile key and those
 * codes to the dialog's caption and list indexes.
 */
#include "SerialSettings.h"

#include <gtest/gtest.h>

#include "PortSettingsPrompt.h"

// Codes: 1200→0, 2400→1, 4800→2, 9600→3, 19200→4. Parity N→0, O→1, E→2, by upper-case first letter
// only. dataBitsLess5 is bits minus 5, so 8→3. Any field count other than five keeps the defaults
// 2,9600,E,7,1. An unknown baud becomes 9600 while the other fields are kept.
TEST(SerialSettingsTest, SettingsTextReadsFiveFieldsOrKeepsTheDefaults) {
    struct Case {
        const char* text;
        int port, baudCode, parity, dataBitsLess5, twoStop;
        const char* back;
    } cases[] = {
        {"2,9600,E,7,1", 2, 3, 2, 2, 0, "2,9600,E,7,1"},
        {"3, 4800, N, 8, 2", 3, 2, 0, 3, 1, "3,4800,N,8,2"},
        {"3,4800,N,8", 2, 3, 2, 2, 0, "2,9600,E,7,1"},        // four fields: defaults
        {"3,4800,N,8,1,9", 2, 3, 2, 2, 0, "2,9600,E,7,1"},    // six fields: defaults
        {"", 2, 3, 2, 2, 0, "2,9600,E,7,1"},
        {"1,57600,O,8,1", 1, 3, 1, 3, 0, "1,9600,O,8,1"},     // unknown baud: 9600
        {"0,1200,e,8,1", 1, 0, 0, 3, 0, "1,1200,N,8,1"},      // port 0 -> 1; lower-case e: none
        {"4,19200,Even,8,0", 4, 4, 2, 3, 1, "4,19200,E,8,2"}, // stop 0: two stop bits
        {"5,2400,O,7,1", 5, 1, 1, 2, 0, "5,2400,O,7,1"},
    };
    for (const auto& c : cases) {
        const SerialSettings s = SerialSettings::FromText(c.text);
        EXPECT_EQ(s.port, c.port) << c.text;
        EXPECT_EQ(s.baudCode, c.baudCode) << c.text;
        EXPECT_EQ(s.parity, c.parity) << c.text;
        EXPECT_EQ(s.dataBitsLess5, c.dataBitsLess5) << c.text;
        EXPECT_EQ(s.twoStopBits, c.twoStop) << c.text;
        EXPECT_EQ(s.ToText(), c.back) << c.text;
    }
}

TEST(SerialSettingsTest, AnOverLongSettingsTextIsCutNotOverrun) {
    // A thousand '9's form one field, so the defaults stay; the text must be cut, not read past
    // its buffer.
    const std::string text(1000, '9');
    const SerialSettings s = SerialSettings::FromText(text);
    EXPECT_EQ(s.ToText(), "2,9600,E,7,1");
}

TEST(SerialSettingsTest, CommunicationsDialogPresetsAndTakesBackTheFields) {
    struct Case {
        const char* key;
        const char* caption;
    } cases[] = {{"port", "Communications: Instrument System"},
                 {"comgps", "Communications: GPS"},
                 {"laser", "Communications: Laser"},
                 {"obPort", "Communications: Two Boat Telemetry"},
                 {"obport", ""},
                 {"PORT", ""}};
    // Keys match only with exact case; any other key gives an empty caption.
    for (const auto& c : cases) EXPECT_EQ(PortSettingsCaption(c.key), c.caption) << c.key;

    const SerialSettings s = SerialSettings::FromText("3,4800,O,8,2");
    // Port 3 becomes index 2. The baud index follows the code (4800→2), O→1, 8 bits→1 (so 7→0),
    // and two stop bits→1.
    PortSettingsChoice choice = PortSettingsChoice::From(s, "comgps");
    EXPECT_EQ(choice.portIndex, 2);
    EXPECT_EQ(choice.baudIndex, 2);
    EXPECT_EQ(choice.parityIndex, 1);
    EXPECT_EQ(choice.dataBitsIndex, 1);
    EXPECT_EQ(choice.stopIndex, 1);
    EXPECT_EQ(choice.caption, "Communications: GPS");

    choice.portIndex = 0;
    choice.dataBitsIndex = 0;
    // Port index 0 is COM1 and data-bits index 0 is 7 bits, giving "1,4800,O,7,2".
    EXPECT_EQ(choice.ToSettings(s).ToText(), "1,4800,O,7,2");
    // COM12 is not in the list: OK without a selection gives port 0.
    choice.portIndex = -1;
    // No selection (index -1) gives port 0.
    EXPECT_EQ(choice.ToSettings(s).port, 0);
}
