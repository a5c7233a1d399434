/*
 * Holds the variable names, the report definition read from report.d, and m_current, the interval
 * block shown in the pane. Views are driven through UpdateAllViews hints. CommitText clears
 * m_current, so code that commits and then keeps showing a block saves m_current first and
 * restores it afterwards. RepMainFrame places the tree and the text pane side by side in a
 * splitter and forwards three commands to the pane.
 */
#include "CReportFinalDoc.h"

#include <QMainWindow>
#include <QSplitter>

#include "CLeftView.h"
#include "CrtfdocView.h"
#include "DataFolder.h"
#include "DocTemplate.h"
#include "UiServices.h"

namespace {
constexpr int kSave = 57603;
constexpr int kLastValue = 33001;
constexpr int kChange = 33002;
constexpr int kAverage = 33003;
}  // namespace

// Optional hooks: s_closed gets the document and m_openAtExit when it closes, and s_saved runs
// after each successful write.
std::function<void(Document*, int)> CReportFinalDoc::s_closed;
std::function<void()> CReportFinalDoc::s_saved;

CReportFinalDoc::CReportFinalDoc() {
    OnCommand(kSave, [this](int) { OnFileSave(); });
}

bool CReportFinalDoc::OnNewDocument() {
    // Names are loaded before the report, as the text conversions need them.
    m_names.Load(DataFile("j_vars06.d"));
    ReadReport();
    return true;
}

void CReportFinalDoc::ReadReport() {
    // The current block is dropped before reading, since it may point into the definition being
    // replaced.
    m_current = nullptr;
    m_report.Read(DataFile("report.d"));
}

bool CReportFinalDoc::WriteReport() {
    std::string why;
    // On failure the reason is shown and the document stays modified.
    if (!m_report.Write(DataFile("report.d"), DataFile("report$.d"), &why)) {
        Ui().MessageBox(why, MB_OK | MB_ICONWARNING);
        return false;
    }
    if (s_saved) s_saved();
    return true;
}

void CReportFinalDoc::OnFileSave() {
    ReportIntervalItem* current = m_current;
    // Commits the pane's edits first, then restores and re-shows the block so the pane keeps it
    // after saving.
    UpdateAllViews(nullptr, kHintCommit);
    m_current = current;
    UpdateAllViews(nullptr, kHintShow);
    if (WriteReport()) SetModifiedFlag(false);
}

bool CReportFinalDoc::SaveModified() {
    if (!IsModified()) return true;
    switch (Ui().MessageBox("Save changes to " + GetTitle() + "?", MB_YESNOCANCEL)) {
        case IDYES:
            // A definition that could not be written keeps its window, with the changes.
            OnFileSave();
            // Closing goes ahead only if the save really cleared the modified flag. Cancel, or any
            // other answer, keeps the window.
            return !IsModified();
        case IDNO: return true;
        default: return false;
    }
}

bool CReportFinalDoc::CanCloseFrame(ChildFrame* frame) {
    // Every close through this frame passes 0 to s_closed.
    m_openAtExit = 0;
    return SaveModified() && Document::CanCloseFrame(frame);
}

void CReportFinalDoc::OnCloseDocument() {
    if (s_closed) s_closed(this, m_openAtExit);
    Document::OnCloseDocument();
}

ReportFileItem* CReportFinalDoc::AddFile(const std::string& typed) { return m_report.AddFile(typed); }

void CReportFinalDoc::RemoveFile(const ReportFileItem* item) {
    m_report.RemoveFile(item);
    SetCurrentLines(nullptr);
}

void CReportFinalDoc::SetCurrentLines(ReportIntervalItem* interval) {
    m_current = interval;
    UpdateAllViews(nullptr, kHintShow);
}

void CReportFinalDoc::SetText(const std::string& text) {
    if (m_current == nullptr) return;
    // The block's lines become this single text. The pane is then given the text and committed, so
    // the stored line is what CommitText makes of it.
    m_current->lines.assign(1, text);
    std::string shown = text;
    UpdateAllViews(nullptr, kHintReplaceText, &shown);
    ReportIntervalItem* current = m_current;
    UpdateAllViews(nullptr, kHintCommit);
    m_current = current;
    UpdateAllViews(nullptr, kHintShow);
}

void CReportFinalDoc::CommitText(const std::vector<PaneRun>& runs) {
    if (m_current == nullptr) return;
    const auto text = TokensToCodes(runs, m_names);
    // Unconvertible text leaves the block's lines and m_current unchanged.
    if (!text) {
        Ui().MessageBox("The log text has a \"<\" without a \">\" after it: it was not taken, "
                        "and the block keeps its earlier text.",
                        MB_OK | MB_ICONWARNING);
        return;
    }
    m_current->lines.assign(1, *text);
    m_current = nullptr;
}

// ---------------------------------------------------------------- frame

RepMainFrame::RepMainFrame() {
    // The three commands, and their enable states, go to the pane once it exists.
    for (int id : {kAverage, kLastValue, kChange})
        OnCommand(
            id,
            [this](int command) {
                if (m_pane != nullptr) m_pane->RunCommand(command);
            },
            [this](CmdUI& ui) {
                if (m_pane != nullptr) m_pane->UpdateCommand(ui);
            });
}

// Null when the active view is not the tree.
CLeftView* RepMainFrame::Tree() const { return dynamic_cast<CLeftView*>(GetActiveView()); }

bool RepMainFrame::OnCreateClient() {
    if (!ChildFrame::OnCreateClient()) return false;
    View* tree = GetActiveView();
    if (tree == nullptr) return false;
    auto* splitter = new QSplitter(Qt::Horizontal);
    // The central widget is taken out so the tree view can be moved into the splitter.
    Inner()->takeCentralWidget();
    splitter->addWidget(tree);
    m_pane = new CrtfdocView;
    splitter->addWidget(m_pane);
    // The pane shares the tree's document, so both receive the same hints.
    m_pane->SetDocument(tree->GetDocument());
    splitter->setSizes({200, 100});
    splitter->setStretchFactor(1, 1);
    Inner()->setCentralWidget(splitter);
    return true;
}
