#pragma once
// The output sentences of one NMEA output definition file ("h1000out.xml", "SilvaNmeaOut.xml",
// "NKENmeaOut.xml"): each sentence is a fixed code followed by outputs; each output formats the
// current value of a variable (or, in turn, of several) with a fixed text behind it.
//
// The file is a small line-based dialect of XML:
//
//   <nmeaout>
//     <sentence code="$IIVHW,,T,,M,">
//       <output ID="01" dec="1" abs="0" append=",N," name="Boat speed">
//         <src>  1 </src>
//       </output>
//     </sentence>
//   </nmeaout>
//
// Leading blanks and one '<' are skipped and the rest of a line is split at '<' and '>'. The
// first line with a token opens the root; below it elements are told apart by depth (1 sentence,
// 2 output, 3 source), each starting on a line of its own. A token after a start tag on the
// same line is the element's text: an output's name, or a source's variable number (negative
// numbers are not added). A token "/name" closes the open element of that name. Declarations,
// comments, entities and tags over several lines are not understood. dec is a digit (decimals),
// 'd' (whole number, three digits) or 'h' (time of day hhmmss).

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct NmeaOutputItem {
    int id = 0;          ///< the output channel number shown in the output rows
    int abs = 0;         ///< non-zero: the magnitude of the value
    char dec = '1';      ///< '0'..'9' decimals, 'd' three-digit whole number, 'h' hhmmss
    std::string append;  ///< written after the value
    std::string name;
    int sourceCursor = 0;
    std::vector<int> sources; ///< variable numbers, in file order
};

struct NmeaOutputSentence {
    std::string code;     ///< the start of the sentence, verbatim ("$IIVHW,")
    int firstOutput = -1; ///< index into the outputs, -1 while it has none
    int outputCount = 0;
};

class NmeaOutput {
public:
    /// Longest sentence, checksum, carriage return and line feed included.
    static constexpr std::size_t kMaxSentence = 127;
    static constexpr std::size_t kMaxFileLine = 127;

    /// Reads the file; 1 when read, 0 when it does not exist or cannot be opened.
    int Load(const std::filesystem::path& path);
    /// Writes the definitions back to their file (through a temporary file); false when it could
    /// not be written (the old file stays), with the system's reason in *why when given. Rewinds
    /// every cursor.
    bool Save(std::string* why = nullptr);

    /// The next sentence with its checksum and CR LF, or nullopt after the last. value gives a
    /// variable's current value. A value of -999 (no value) is sent as an empty field. A
    /// sentence that would be longer than kMaxSentence is skipped.
    std::optional<std::string> NextSentence(const std::function<float(int)>& value);
    void Rewind();
    /// Every output shows its next source (outputs without sources stay).
    void AdvanceSources();
    /// The next (output ID, source variable) pair, one per source of each output in file order,
    /// or one pair with variable -1 for an output without sources; false after the last.
    bool NextRow(int& channel, int& variable);
    /// Output number from 1. old != -1: the first source equal to old becomes newVar, or is
    /// removed when newVar is -1. old == -1 and newVar >= 0: newVar is appended.
    void ReplaceSource(int oldVar, int newVar, int outputNumber);
    /// Removes variable from output from (numbers from 1), appends it to output to.
    void MoveSource(int variable, int fromOutput, int toOutput);
    /// The name of output number (from 1); nullopt out of range.
    std::optional<std::string> OutputName(int number) const;
    /// The length of the name of output number (from 0!); 0 out of range.
    int OutputNameLength(int number) const;

    const std::vector<NmeaOutputSentence>& Sentences() const { return m_sentences; }
    const std::vector<NmeaOutputItem>& Outputs() const { return m_outputs; }
    const std::string& RootName() const { return m_root; }
    const std::filesystem::path& Path() const { return m_path; }

    /// The text one output adds to a sentence for the value v.
    static std::string FormatOutput(const NmeaOutputItem& item, float v);

private:
    NmeaOutputItem* Output(int number); ///< from 1; null out of range

    std::filesystem::path m_path;
    std::string m_root;
    int m_sentenceCursor = -1;
    int m_outputCursor = -1;
    int m_rowSource = 0;
    std::vector<NmeaOutputSentence> m_sentences;
    std::vector<NmeaOutputItem> m_outputs;
};
