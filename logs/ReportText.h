#pragma once
// The report editor's model of "report.d" (format in ReportLines.h): its log files in order,
// each with its label (the text of the ".F" line after ".F": the file name with a blank in front,
// and " ON" when it starts switched on) and its interval blocks (the text after ".I" and the
// block's lines, each with its line end). Unlike the report engine, the editor keeps every file
// of the definition, also beyond the sixteenth; lines it cannot place (before the first ".F",
// between a ".F" and its first ".I") are dropped.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class VariableNames;

class ReportIntervalItem {
public:
    explicit ReportIntervalItem(std::string text) : m_text(std::move(text)) {}

    const std::string& IntervalText() const { return m_text; }
    void SetIntervalText(std::string text) { m_text = std::move(text); }
    /// The block's lines, each with its line end; after an edit in the pane, one element.
    std::vector<std::string> lines;
    /// Set for an interval made in the editor until the tree first shows it.
    bool TakeNewFlag() {
        const bool was = m_new;
        m_new = false;
        return was;
    }
    void SetNewFlag() { m_new = true; }

private:
    std::string m_text;
    bool m_new = false;
};

class ReportFileItem {
public:
    explicit ReportFileItem(std::string label) : m_label(std::move(label)) {}

    const std::string& Label() const { return m_label; }
    void SetLabel(std::string label) { m_label = std::move(label); }
    /// A new interval with the one line "Add your own logging information here.\n", marked new.
    ReportIntervalItem* AddInterval(std::string text);
    void RemoveInterval(const ReportIntervalItem* item);
    const std::vector<std::unique_ptr<ReportIntervalItem>>& Intervals() const {
        return m_intervals;
    }

private:
    friend class ReportText;
    std::string m_label;
    std::vector<std::unique_ptr<ReportIntervalItem>> m_intervals;
};

class ReportText {
public:
    /// Reads a report definition; a file that cannot be opened gives no files.
    void Read(const std::filesystem::path& file);
    /// The definition as "report.d" holds it.
    std::string Text() const;
    /// Writes the definition to file, keeping the file it replaces as backup ("report$.d"):
    /// the new text goes through a temporary file and a rename, so a failed write leaves the
    /// old definition in place. False when it could not be written, with why naming the file
    /// and the system's reason ("cannot write <file>: <reason>").
    bool Write(const std::filesystem::path& file, const std::filesystem::path& backup,
               std::string* why) const;

    /// A new file with a label made from a typed name (see FileLabelFrom).
    ReportFileItem* AddFile(const std::string& typed);
    void RemoveFile(const ReportFileItem* item);
    const std::vector<std::unique_ptr<ReportFileItem>>& Files() const { return m_files; }

    /// The label offered for a new file: the highest-numbered label's number + 1 ("race1.log
    /// ON", "race2.log ON" give "race3.log ON"); without numbers the last label with a 1 before
    /// its ending ("trip.log" gives "trip1.log"); with no labels "File1.log".
    std::string ProposeFileName() const;

private:
    std::vector<std::unique_ptr<ReportFileItem>> m_files;
};

/// A typed file name as a label: a blank in front when it has none, ".log" at its end when it
/// holds no period.
std::string FileLabelFrom(std::string typed);
/// An interval typed over a label is taken when the whole number at its start (after blanks and
/// a sign) is not 0: "15abc" yes, "0" and "abc" no.
bool IntervalLabelAccepted(const std::string& typed);

/// The entries of the quick set-up's "Variables to Log", in order: "Pos[dddmm.mm]",
/// "Pos[ddd.dd]", "dd/mm/yy", "mm/dd/yy", "hhmmss" or a variable name.
struct QuickSetupTexts {
    std::string header;  ///< the entries joined by ","
    std::string row;     ///< their codes (a variable as "<name>") joined by ","
};
QuickSetupTexts QuickSetupTextsFor(const std::vector<std::string>& entries);

