#pragma once
// The report editor: "report.d" as a tree of log files and their interval blocks (CLeftView)
// beside the selected block's text (CrtfdocView), in one frame. Saving writes "report.d",
// keeps the previous one as "report$.d" and has the running report engine reload.
//
// The document tells its views with these hints: 10 commit the pane's text into the current
// block, 11 show the current block, 12 replace the pane's text by a given one (the object is a
// std::string), 13 make the pane read-only, 14 editable.

#include <functional>
#include <string>

#include "ChildFrame.h"
#include "Document.h"
#include "ReportText.h"
#include "ReportTokens.h"
#include "VariableNames.h"

class CLeftView;
class CrtfdocView;

enum ReportHint : long {
    kHintCommit = 10,
    kHintShow = 11,
    kHintReplaceText = 12,
    kHintReadOnly = 13,
    kHintEditable = 14,
};

class CReportFinalDoc : public Document {
public:
    CReportFinalDoc();

    /// Reads the variable names and "report.d"; always succeeds.
    bool OnNewDocument() override;
    void ReadReport();
    /// Writes "report.d" (and "report$.d"), then asks for the engine's reload. A failure is
    /// told and nothing is reloaded; false then.
    bool WriteReport();
    /// Save (57603): commits the pane, writes, clears the modified flag.
    void OnFileSave();
    /// Asks "Save changes to <title>?" for a modified document: Yes saves, No drops the
    /// changes, Cancel keeps the window.
    bool SaveModified() override;
    bool CanCloseFrame(ChildFrame* frame) override;
    void OnCloseDocument() override;

    ReportFileItem* AddFile(const std::string& typed);
    void RemoveFile(const ReportFileItem* item);
    /// Makes a block's lines (or none) the ones the pane shows.
    void SetCurrentLines(ReportIntervalItem* interval);
    ReportIntervalItem* CurrentLines() const { return m_current; }
    /// The current block takes text as its only line (committed as the pane commits it).
    void SetText(const std::string& text);
    /// The pane's text becomes the current block's only line, its tokens turned into codes, and
    /// no block is current any more. A "<" without a ">" after it commits nothing: the block
    /// keeps its earlier text and stays current, and the user is told.
    void CommitText(const std::vector<PaneRun>& runs);
    std::string ProposeFileName() const { return m_report.ProposeFileName(); }

    ReportText& Report() { return m_report; }
    const VariableNames& Names() const { return m_names; }
    int OpenAtExit() const { return m_openAtExit; }

    /// Told the open-at-exit flag as the document closes (the application's window layout).
    static std::function<void(Document*, int reopen)> s_closed;
    /// Told after "report.d" was written: the main frame reloads the report engine.
    static std::function<void()> s_saved;

private:
    ReportText m_report;
    VariableNames m_names;
    ReportIntervalItem* m_current = nullptr;
    int m_openAtExit = 1;
};

/// The editor's frame: the tree on the left (200 pixels) beside the text pane. The pop-up menu's
/// "Average" (33003), "Last Value" (33001) and "Change..." (33002) go to the text pane.
class RepMainFrame : public ChildFrame {
public:
    RepMainFrame();
    bool OnCreateClient() override;
    CLeftView* Tree() const;
    CrtfdocView* Pane() const { return m_pane; }

private:
    CrtfdocView* m_pane = nullptr;
};
