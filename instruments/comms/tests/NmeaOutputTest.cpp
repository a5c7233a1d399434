// Output definitions: the file dialect, sentence building and the output rows.

#include "CNumbers.h"
#include "NmeaOutput.h"

#include <gtest/gtest.h>

#include <map>

#include "CommsFixture.h"
#include "NmeaChecksum.h"

namespace {

// Fixture for the NMEA output tests: definitions are written as text into the fixture's data
// folder and loaded from there, and sentence values come from a map that each test fills.
class NmeaOutputTest : public CommsFixture {
protected:
    // Writes the text as out.xml and expects Load to return 1. The object is returned even when
    // that check fails, so the later assertions still report what went wrong.
    NmeaOutput Load(const std::string& text) {
        NmeaOutput out;
        EXPECT_EQ(out.Load(m_data.Write("out.xml", text)), 1);
        return out;
    }
    // Values keyed by source number, as given in the src elements.
    std::map<int, float> m_values;
    std::function<float(int)> Values() {
        // The lambda captures this rather than a copy of the map, so values set after the call are
        // still seen. An unknown source gives -999, which the format cases below expect to come
        // out as an empty field.
        return [this](int n) { return m_values.count(n) ? m_values[n] : -999.0f; };
    }
};

// One sentence with two outputs. Each output takes its value from its src number, formats it with
// dec decimals and then adds its append text.
const char* kVhw = R"(<nmeaout>
  <sentence code="$IIVHW,">
    <output ID="01" dec="1" abs="0" append=",N," name="Boat speed">
      <src>  1 </src>
    </output>
    <output ID="02" dec="1" abs="0" append=",K" name="Speed km/h">
      <src> 40 </src>
    </output>
  </sentence>
</nmeaout>
)";

}  // namespace

// 6.24 with dec 1 gives 6.2, then ",N," and 11.6 then ",K", after the sentence code. The checksum
// takes two upper-case hex digits after '*', and the sentence ends in CRLF.
TEST_F(NmeaOutputTest, SentenceTextAndChecksum) {
    NmeaOutput out = Load(kVhw);
    m_values = {{1, 6.24f}, {40, 11.6f}};
    const auto s = out.NextSentence(Values());
    ASSERT_TRUE(s.has_value());
    const std::string body = "$IIVHW,6.2,N,11.6,K";
    char sum[4];
    // The checksum covers the body without its leading '$'.
    CSnprintf(sum, sizeof sum, "%02X", NmeaChecksum(body.substr(1)));
    EXPECT_EQ(*s, body + "*" + sum + "\r\n");
    EXPECT_EQ(CheckNmeaChecksum(*s), NmeaChecksumState::kGood);
    // Only one sentence is defined, so the next call yields nothing until Rewind starts the list
    // again.
    EXPECT_FALSE(out.NextSentence(Values()).has_value());
    out.Rewind();
    EXPECT_TRUE(out.NextSentence(Values()).has_value());
}

// Worked cases: with 'h', 45296.7 s is 12 h 34 min 56.7 s, which gives "123456", so the seconds
// are cut and not rounded. With 'd' and abs 1, -7.6 becomes 008, a positive value rounded to three
// padded digits. With '0', 12.6 rounds to 13.
TEST_F(NmeaOutputTest, ValueFormats) {
    struct Case {
        char dec;
        int abs;
        float value;
        int sources;
        const char* text;
    } cases[] = {
        {'h', 0, 45296.7f, 1, "123456,X"},
        {'d', 1, -7.6f, 1, "008,X"},
        {'d', 0, 5.0f, 1, "005,X"},
        {'2', 0, -3.14159f, 1, "-3.14,X"},
        {'0', 0, 12.6f, 1, "13,X"},
        {'1', 0, 5.0f, 0, ",X"},              // no sources: the append text alone
        {'1', 1, -999.0f, 1, ",X"},           // no value: an empty field, never 999
        {'d', 0, -999.0f, 1, ",X"},
        {'h', 0, -999.0f, 1, ",X"},
        {'h', 0, 1e30f, 1, ",X"},             // seconds beyond a whole number: no time of day
        {'h', 0, -1e30f, 1, ",X"},
        {'9', 0, 3.0e38f, 1, "300000000000000000000000000000000000000.000000000,X"},
    };
    for (const auto& c : cases) {
        NmeaOutputItem item;
        item.dec = c.dec;
        item.abs = c.abs;
        item.append = ",X";
        // The source list stays empty unless the case asks for one, and an output without sources
        // writes only its append text.
        if (c.sources) item.sources = {5};
        const std::string expect = c.text;
        const std::string got = NmeaOutput::FormatOutput(item, c.value);
        // Only 3.0e38 is above 1e30f (1e30f itself is not), and only its first four digits are
        // compared, because a float cannot hold that decimal exactly.
        if (c.value > 1e30f) EXPECT_EQ(got.substr(0, 4), "3000") << c.dec;
        else EXPECT_EQ(got, expect) << c.dec << " " << c.value;
    }
}

// Each of the 20 XDR outputs writes "12345.678,C,TEMPERATURE" (23 characters), about 460 in all,
// far above 127. The test expects that sentence to be skipped and the HDM sentence to come first.
// The root element here is named "root", not "nmeaout".
TEST_F(NmeaOutputTest, NoSentenceIsLongerThan127Characters) {
    std::string xml = "<root>\n  <sentence code=\"$IIXDR,\">\n";
    for (int i = 0; i < 20; ++i)
        xml += "    <output ID=\"01\" dec=\"3\" abs=\"0\" append=\",C,TEMPERATURE\" name=\"t\">\n"
               "      <src>  1 </src>\n    </output>\n";
    xml += "  </sentence>\n  <sentence code=\"$IIHDM,\">\n"
           "    <output ID=\"02\" dec=\"1\" abs=\"0\" append=\",M\" name=\"h\">\n"
           "      <src>  6 </src>\n    </output>\n  </sentence>\n</root>\n";
    NmeaOutput out = Load(xml);
    m_values = {{1, 12345.678f}, {6, 123.4f}};
    const auto s = out.NextSentence(Values());
    ASSERT_TRUE(s.has_value());
    EXPECT_LE(s->size(), 127u);
    // Thirteen characters cover the code, the value 123.4 and the start of the ",M" append.
    EXPECT_EQ(s->substr(0, 13), "$IIHDM,123.4,") << "the over-long sentence is left out";
}

// NextRow gives one (output ID, source) pair per source, and an output with no sources gives a
// single row with -1. Outputs() is indexed in load order, so [1] is ID 2, [2] is ID 3 and [3] is
// ID 4.
TEST_F(NmeaOutputTest, OutputRowsAndSourceEdits) {
    NmeaOutput out = Load(R"(<defs>
  <sentence code="$A,">
    <output ID="01" dec="1" abs="0" append="," name="one">
      <src>  1 </src>
      <src>  2 </src>
    </output>
    <output ID="02" dec="1" abs="0" append="," name="two">
      <src>  3 </src>
      <src>  4 </src>
      <src>  5 </src>
    </output>
  </sentence>
  <sentence code="$B,">
    <output ID="03" dec="1" abs="0" append="" name="three">
      <src>  6 </src>
    </output>
    <output ID="04" dec="1" abs="0" append="" name="four"></output>
  </sentence>
</defs>
)");
    std::vector<std::pair<int, int>> rows;
    int ch = 0, var = 0;
    out.Rewind();
    while (out.NextRow(ch, var)) rows.emplace_back(ch, var);
    const std::vector<std::pair<int, int>> expected = {{1, 1}, {1, 2}, {2, 3}, {2, 4},
                                                       {2, 5}, {3, 6}, {4, -1}};
    EXPECT_EQ(rows, expected);

    // Source 4 leaves output 2 and is added at the end of output 3's list.
    out.MoveSource(4, 2, 3);
    EXPECT_EQ(out.Outputs()[1].sources, (std::vector<int>{3, 5}));
    EXPECT_EQ(out.Outputs()[2].sources, (std::vector<int>{6, 4}));
    // Output 2 becomes {3, 9}; replacing 3 with -1 removes it, leaving {9}. Replacing -1 with 7 on
    // output 4, which had no sources, adds 7.
    out.ReplaceSource(5, 9, 2);
    out.ReplaceSource(3, -1, 2);
    out.ReplaceSource(-1, 7, 4);
    out.ReplaceSource(8, 1, 99);  // no such output: nothing
    EXPECT_EQ(out.Outputs()[1].sources, (std::vector<int>{9}));
    EXPECT_EQ(out.Outputs()[3].sources, (std::vector<int>{7}));
    EXPECT_EQ(out.OutputName(1).value(), "one");
    EXPECT_EQ(out.OutputNameLength(0), 3);
    EXPECT_FALSE(out.OutputName(0).has_value());
    EXPECT_FALSE(out.OutputName(5).has_value());
    EXPECT_EQ(out.OutputNameLength(4), 0);
}

// On load, a missing dec becomes '1', a missing abs becomes 0 and a missing append becomes empty.
// Element text, when present, wins over the name attribute. An empty src reads as 0, and a
// negative one is dropped. On save, IDs are written with two digits and every attribute is
// written. Tab indentation is rewritten in the two-space form, and a sentence with no outputs is
// kept.
TEST_F(NmeaOutputTest, TextTokensAndSavingBackInTheFixedForm) {
    NmeaOutput out = Load(R"(<defs>
	<sentence code="$IIMWD,">
    <output ID="7" dec="d" append=",T," name="old">Wind dir
      <src></src>
      <src> 12 </src>
      <src>-3</src>
    </output>
    <output ID="8" abs="1" name="x"></output>
  </sentence>
  <sentence code="$IIEMPTY,">
  </sentence>
</defs>
)");
    // The empty sentence adds no output, so two remain.
    ASSERT_EQ(out.Outputs().size(), 2u);
    EXPECT_EQ(out.RootName(), "defs");
    EXPECT_EQ(out.Outputs()[0].name, "Wind dir");
    EXPECT_EQ(out.Outputs()[0].sources, (std::vector<int>{0, 12})) << "empty text is 0, negatives go";
    EXPECT_EQ(out.Outputs()[1].name, "");
    EXPECT_EQ(out.Outputs()[1].dec, '1');
    EXPECT_EQ(out.Outputs()[1].append, "");
    // Save writes back to the file it was loaded from.
    ASSERT_TRUE(out.Save());
    EXPECT_EQ(m_data.Read("out.xml"),
              "<defs>\n"
              "  <sentence code=\"$IIMWD,\">\n"
              "    <output ID=\"07\" dec=\"d\" abs=\"0\" append=\",T,\" name=\"Wind dir\">\n"
              "      <src>  0 </src>\n"
              "      <src> 12 </src>\n"
              "    </output>\n"
              "    <output ID=\"08\" dec=\"1\" abs=\"1\" append=\"\" name=\"\">\n"
              "    </output>\n"
              "  </sentence>\n"
              "  <sentence code=\"$IIEMPTY,\">\n"
              "  </sentence>\n"
              "</defs>\n");
}

// Each sample file must load, come back byte for byte after Save, and give sentences within 127
// characters with a good checksum.
TEST_F(NmeaOutputTest, SampleDefinitionsLoadAndSaveUnchanged) {
    for (const char* name : {"h1000out.xml", "SilvaNmeaOut.xml", "NKENmeaOut.xml"}) {
        CopySampleFile(name);
        NmeaOutput out;
        ASSERT_EQ(out.Load(m_data.Path() / name), 1) << name;
        EXPECT_GE(out.Sentences().size(), 3u) << name;
        const std::string before = m_data.Read(name);
        ASSERT_TRUE(out.Save());
        EXPECT_EQ(m_data.Read(name), before) << name;
        // m_values is empty here, so every source reads -999 and every field must be empty rather
        // than a number.
        while (const auto s = out.NextSentence(Values())) {
            EXPECT_LE(s->size(), 127u);
            EXPECT_EQ(CheckNmeaChecksum(*s), NmeaChecksumState::kGood) << *s;
            EXPECT_EQ(s->find("999"), std::string::npos) << "no value goes out as a number: " << *s;
        }
    }
    // A file that does not exist makes Load return 0.
    NmeaOutput missing;
    EXPECT_EQ(missing.Load(m_data.Path() / "nothere.xml"), 0);
}
