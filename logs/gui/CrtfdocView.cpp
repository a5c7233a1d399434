/*
 * Edits one report block's text in a QTextEdit, where each code is shown as a coloured token
 * between "<" and ">". The document drives the pane through hints: LoadText fills it from the
 * current block and MarkCodes turns the codes into tokens, while Runs reads the text back as
 * colour runs for CommitText. PaneEdit hands key and mouse events to the view first, and the view
 * keeps tokens whole: it drops typed brackets, makes Backspace and Delete next to a token select
 * it, and widens caret moves and drags to whole tokens through SnapSelection. A right click opens
 * the field picker on plain text or a menu on a token, and the picker's answer inserts a new
 * token. The m_loading flag keeps changes made by code from marking the document modified.
 */
#include "CrtfdocView.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

#include "CReportFinalDoc.h"
#include "CmdTarget.h"
#include "ReportDialogs.h"

namespace {

constexpr int kCmdLastValue = 33001;
constexpr int kCmdChange = 33002;
constexpr int kCmdAverage = 33003;

// The average's pure red stands out from the white pane by only 4.0:1: the pane shows it as a
// deeper red, and reads that back as the average's colour.
constexpr TokenColour kAverageShown{200, 0, 0};

QColor ToQColor(TokenColour c) {
    if (c == ColourOf(TokenKind::kAverage)) c = kAverageShown;
    return QColor(c.r, c.g, c.b);
}

TokenColour FromQColor(const QColor& q) {
    const TokenColour c{q.red(), q.green(), q.blue()};
    // Any colour read back as {200, 0, 0} maps to the average's colour, so a round trip through
    // the pane keeps the token's kind.
    return c == kAverageShown ? ColourOf(TokenKind::kAverage) : c;
}

// The text control of the pane: its events go to the view first.
class PaneEdit : public QTextEdit {
public:
    // The context menu is off so the right button reaches the view's own menu, and rich text is
    // off so pasted text arrives plain.
    explicit PaneEdit(CrtfdocView* view) : QTextEdit(view), m_view(view) {
        setContextMenuPolicy(Qt::NoContextMenu);
        setAcceptRichText(false);
    }

protected:
    void keyPressEvent(QKeyEvent* e) override {
        // When the view returns true the key is swallowed; otherwise the editor handles it as
        // usual.
        if (!m_view->KeyPress(e->key(), e->text())) QTextEdit::keyPressEvent(e);
    }
    void keyReleaseEvent(QKeyEvent* e) override {
        // The view runs after the editor, so it sees the caret where the key has moved it.
        QTextEdit::keyReleaseEvent(e);
        m_view->KeyRelease(e->key());
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton) m_view->MousePress();
        // The right button never reaches the editor, so the caret stays put until OnRButtonUp
        // decides what to select.
        if (e->button() != Qt::RightButton) QTextEdit::mousePressEvent(e);
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        QTextEdit::mouseMoveEvent(e);
        if (e->buttons() & Qt::LeftButton) m_view->MouseMove();
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::RightButton) {
            // A right release is handled only by the view, never by the editor.
            m_view->OnRButtonUp(e->position().toPoint());
            return;
        }
        QTextEdit::mouseReleaseEvent(e);
        if (e->button() == Qt::LeftButton) m_view->MouseRelease();
    }

private:
    CrtfdocView* m_view;
};

// The token ("<" to ">") that position at lies inside, as [begin, end); begin < 0 when none.
std::pair<int, int> TokenAt(const QString& text, int at) {
    // A token is returned only when the caret lies after its "<" and at or before its ">". In
    // "a<x>b", positions 2 and 3 give [1, 4), while position 1 (before "<") and position 4 (after
    // ">") give none, as do 0 and positions past the text.
    if (at <= 0 || at > text.size()) return {-1, -1};
    const int open = static_cast<int>(text.lastIndexOf('<', at - 1));
    if (open < 0) return {-1, -1};
    const int close = static_cast<int>(text.indexOf('>', open + 1));
    if (close < 0 || close < at - 1 || at > close) return {-1, -1};
    // No other bracket between them.
    const int inner = static_cast<int>(text.indexOf('<', open + 1));
    // In "<a<b>" at 1, open is 0 and close is 4, but the "<" at 2 lies between them, so there is
    // no token.
    if (inner >= 0 && inner < close) return {-1, -1};
    return {open, close + 1};
}

}  // namespace

CrtfdocView::CrtfdocView() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_edit = new PaneEdit(this);
    // The tokens' colours are fixed (they tell the fields apart), and so is the ground they are
    // read on: black plain text on white, whatever the desktop's palette.
    QPalette paper = m_edit->palette();
    paper.setColor(QPalette::Base, Qt::white);
    paper.setColor(QPalette::Text, Qt::black);
    m_edit->setPalette(paper);
    layout->addWidget(m_edit);
    connect(m_edit, &QTextEdit::textChanged, this, [this] {
        // Clearing, loading and token marking all set m_loading, so only the user's own edits mark
        // the document modified.
        if (m_loading) return;
        if (CReportFinalDoc* doc = GetDocument()) doc->SetModifiedFlag(true);
    });
}

CrtfdocView::~CrtfdocView() { ClosePicker(); }

CReportFinalDoc* CrtfdocView::GetDocument() const {
    return dynamic_cast<CReportFinalDoc*>(View::GetDocument());
}

void CrtfdocView::OnUpdate(View*, long hint, void* object) {
    CReportFinalDoc* doc = GetDocument();
    switch (hint) {
        case kHintCommit:
            // The pane hands its own text over as runs; CommitText decides what the block keeps.
            if (doc != nullptr) doc->CommitText(Runs());
            break;
        case kHintShow: LoadText(); break;
        case kHintReplaceText: {
            // The text goes in plain: its codes are not turned into tokens, and the document is
            // not marked modified. A null object leaves the pane empty.
            const auto* text = static_cast<const std::string*>(object);
            m_loading = true;
            m_edit->clear();
            if (text != nullptr) Insert({{*text, kPlainColour}});
            m_loading = false;
            break;
        }
        case kHintReadOnly:
            m_readOnly = true;
            m_edit->setReadOnly(true);
            break;
        case kHintEditable:
            m_readOnly = false;
            m_edit->setReadOnly(false);
            break;
        default: break;
    }
}

void CrtfdocView::ClearUndo() {
    // Turning undo off clears the document's undo stack, so this drops all history while leaving
    // undo on for later edits.
    m_edit->setUndoRedoEnabled(false);
    m_edit->setUndoRedoEnabled(true);
}

void CrtfdocView::Insert(const std::vector<PaneRun>& runs) {
    // Each run goes in at the caret with its own foreground colour, and the caret ends after the
    // last run.
    QTextCursor c = m_edit->textCursor();
    for (const PaneRun& r : runs) {
        QTextCharFormat f;
        f.setForeground(ToQColor(r.colour));
        c.insertText(QString::fromStdString(r.text), f);
    }
    m_edit->setTextCursor(c);
}

// The block's lines go into the pane as they stand; then their codes become tokens.
void CrtfdocView::LoadText() {
    CReportFinalDoc* doc = GetDocument();
    m_loading = true;
    m_edit->clear();
    if (doc != nullptr && doc->CurrentLines() != nullptr) {
        std::string text;
        // The lines are joined as they stand, with nothing added between them.
        for (const std::string& line : doc->CurrentLines()->lines) text += line;
        Insert({{text, kPlainColour}});
        MarkCodes();
    }
    // The history is dropped so that undo cannot bring back the previous block's text.
    ClearUndo();
    m_loading = false;
}

void CrtfdocView::MarkCodes() {
    CReportFinalDoc* doc = GetDocument();
    if (doc == nullptr) return;
    std::string plain;
    // Colours are dropped here; only the plain characters go to CodesToTokens.
    for (const PaneRun& r : Runs()) plain += r.text;
    // The flag is saved because LoadText calls this with m_loading already set; restoring it keeps
    // that caller's state.
    const bool loading = m_loading;
    m_loading = true;
    m_edit->clear();
    Insert(CodesToTokens(plain, doc->Names()));
    QTextCursor c = m_edit->textCursor();
    c.movePosition(QTextCursor::Start);
    m_edit->setTextCursor(c);
    m_loading = loading;
    ClearUndo();
}

std::vector<PaneRun> CrtfdocView::Runs() const {
    std::vector<PaneRun> runs;
    // Empty pieces are skipped, and a piece with the same colour as the last run joins it. So
    // "ab", a line end and "cd", all plain, make the single run "ab\ncd".
    auto add = [&runs](const std::string& text, TokenColour colour) {
        if (text.empty()) return;
        if (!runs.empty() && runs.back().colour == colour)
            runs.back().text += text;
        else
            runs.push_back({text, colour});
    };
    for (QTextBlock b = m_edit->document()->begin(); b.isValid(); b = b.next()) {
        // Each text block after the first starts with a plain line end, so the pane's line ends
        // come back.
        if (b != m_edit->document()->begin()) add("\n", kPlainColour);
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (!f.isValid()) continue;
            const QBrush brush = f.charFormat().foreground();
            // A fragment with no foreground brush counts as plain.
            const TokenColour colour =
                brush.style() == Qt::NoBrush ? kPlainColour : FromQColor(brush.color());
            add(f.text().toStdString(), colour);
        }
    }
    return runs;
}

void CrtfdocView::SnapSelection() {
    QTextCursor c = m_edit->textCursor();
    const QString text = m_edit->toPlainText();
    if (!c.hasSelection()) {
        // With no selection, a caret inside a token selects the whole token; anywhere else nothing
        // changes.
        const auto [begin, end] = TokenAt(text, c.position());
        if (begin < 0) return;
        c.setPosition(begin);
        c.setPosition(end, QTextCursor::KeepAnchor);
        m_edit->setTextCursor(c);
        return;
    }
    int start = c.selectionStart();
    int end = c.selectionEnd();
    // Each end that falls inside a token moves outward, so in "a<xy>b" the selection 3 to 4 ("y")
    // becomes 1 to 5 ("<xy>"). The anchor ends at the start, so the new selection runs forward.
    if (const auto t = TokenAt(text, start); t.first >= 0 && t.first < start) start = t.first;
    if (const auto t = TokenAt(text, end); t.first >= 0 && t.first < end) end = t.second;
    c.setPosition(start);
    c.setPosition(end, QTextCursor::KeepAnchor);
    m_edit->setTextCursor(c);
}

bool CrtfdocView::KeyPress(int key, const QString& text) {
    // Typed brackets and the "=" and "+" keys are swallowed in every state, even with a selection
    // or when the pane is read-only.
    if (text == QLatin1String("<") || text == QLatin1String(">")) return true;
    if (key == Qt::Key_Equal || key == Qt::Key_Plus) return true;
    QTextCursor c = m_edit->textCursor();
    // With a selection, or when the pane is read-only, the editor handles the key as usual.
    if (c.hasSelection() || m_readOnly) return false;
    const QString all = m_edit->toPlainText();
    const int at = c.position();
    // Backspace just after ">" selects the token instead of deleting the ">", so a second
    // Backspace removes it whole. In "a<x>" with the caret at 4, TokenAt at 3 gives [1, 4).
    if (key == Qt::Key_Backspace && at > 0 && all[at - 1] == QLatin1Char('>')) {
        const auto [begin, end] = TokenAt(all, at - 1);
        if (begin < 0) return false;
        c.setPosition(begin);
        c.setPosition(end, QTextCursor::KeepAnchor);
        m_edit->setTextCursor(c);
        return true;
    }
    // Delete just before "<" works the same way forwards: the token found at the next position
    // must begin at the caret. The caret ends at the token's start and the anchor at its end.
    if (key == Qt::Key_Delete && at < all.size() && all[at] == QLatin1Char('<')) {
        const auto [begin, end] = TokenAt(all, at + 1);
        if (begin != at) return false;
        c.setPosition(end);
        c.setPosition(begin, QTextCursor::KeepAnchor);
        m_edit->setTextCursor(c);
        return true;
    }
    return false;
}

void CrtfdocView::KeyRelease(int key) {
    // This runs on key release, after the editor has moved the caret.
    if (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down)
        SnapSelection();
}

void CrtfdocView::MousePress() {
    ClosePicker();
    m_pressedNotMoved = true;
}

void CrtfdocView::MouseMove() {
    // Only the first move after a press snaps; later moves of the same drag stay as the editor
    // makes them, and the release snaps again.
    if (!m_pressedNotMoved) return;
    m_pressedNotMoved = false;
    SnapSelection();
}

void CrtfdocView::MouseRelease() {
    m_pressedNotMoved = false;
    SnapSelection();
}

void CrtfdocView::ClosePicker() {
    // m_picker is a QPointer, so it is already null once the dialog has deleted itself.
    if (m_picker) {
        m_picker->close();
        m_picker->deleteLater();
    }
    m_picker = nullptr;
}

void CrtfdocView::OpenFieldPicker(QPoint at) {
    CReportFinalDoc* doc = GetDocument();
    if (doc == nullptr) return;
    ClosePicker();
    // The dialog reports the chosen index and text back through OnFieldChosen.
    m_picker = new FieldPickerDialog(
        doc->Names(), [this](int index, std::string text) { OnFieldChosen(index, text); }, this);
    m_picker->setAttribute(Qt::WA_DeleteOnClose);
    // The picker appears 10 pixels below the click, in screen coordinates.
    m_picker->move(m_edit->viewport()->mapToGlobal(QPoint(at.x(), at.y() + 10)));
    m_picker->show();
}

void CrtfdocView::OnRButtonUp(QPoint p) {
    if (m_readOnly) return;
    ClosePicker();
    QTextCursor c = m_edit->textCursor();
    const int clicked = m_edit->cursorForPosition(p).position();
    // A click inside the current selection keeps that selection; a click anywhere else first moves
    // the caret to the click.
    if (!(c.hasSelection() && clicked >= c.selectionStart() && clicked <= c.selectionEnd())) {
        c.setPosition(clicked);
        m_edit->setTextCursor(c);
    }
    SnapSelection();
    // After snapping, a selection remains only when there already was one or the click fell inside
    // a token. So plain text gets the field picker and a token gets the menu.
    if (!m_edit->textCursor().hasSelection()) {
        OpenFieldPicker(p);
        return;
    }
    // The position is kept for "Change...", which reopens the picker at the same place.
    m_lastRightClick = p;
    // Each right click builds a new menu, which replaces any earlier one.
    m_menu = std::make_unique<QMenu>();
    m_menu->setObjectName(QStringLiteral("819"));
    // The null entry stands for the separator.
    const struct {
        const char* text;
        int id;
    } items[] = {{"Average", kCmdAverage}, {"Last Value", kCmdLastValue}, {nullptr, 0}, {"Change...", kCmdChange}};
    for (const auto& item : items) {
        if (item.text == nullptr) {
            m_menu->addSeparator();
            continue;
        }
        QAction* a = m_menu->addAction(QString::fromLatin1(item.text));
        a->setData(item.id);
        CmdUI ui(item.id);
        // Each item's enabled and checked state come from UpdateCommand at the moment the menu
        // opens.
        UpdateCommand(ui);
        a->setEnabled(ui.Enabled());
        a->setCheckable(ui.Checked() == 1);
        a->setChecked(ui.Checked() == 1);
        const int id = item.id;
        connect(a, &QAction::triggered, this, [this, id] { RunCommand(id); });
    }
    m_menu->popup(m_edit->viewport()->mapToGlobal(p));
}

void CrtfdocView::ColourSelectionInside(TokenColour colour) {
    QTextCursor c = m_edit->textCursor();
    // Only the characters between the first and last of the selection are coloured, which is the
    // name without its brackets; for "<ab>" at 0 to 4 that is 1 to 3. A selection shorter than two
    // characters has no inside.
    if (!c.hasSelection() || c.selectionEnd() - c.selectionStart() < 2) return;
    const int start = c.selectionStart();
    const int end = c.selectionEnd();
    QTextCursor inside(m_edit->document());
    inside.setPosition(start + 1);
    inside.setPosition(end - 1, QTextCursor::KeepAnchor);
    QTextCharFormat f;
    f.setForeground(ToQColor(colour));
    inside.mergeCharFormat(f);
    ClearUndo();
}

void CrtfdocView::RunCommand(int id) {
    switch (id) {
        case kCmdAverage: ColourSelectionInside(ColourOf(TokenKind::kAverage)); break;
        case kCmdLastValue: ColourSelectionInside(ColourOf(TokenKind::kLastValue)); break;
        case kCmdChange: {
            ClosePicker();
            OpenFieldPicker(m_lastRightClick);
            break;
        }
        default: break;
    }
}

void CrtfdocView::UpdateCommand(CmdUI& ui) {
    // "Change..." is always available.
    if (ui.Id() == kCmdChange) {
        ui.Enable(true);
        return;
    }
    const QTextCursor c = m_edit->textCursor();
    const QString selected = c.selectedText();
    // Both items are disabled when the selection holds two or more "<" or fewer than three
    // characters.
    if (selected.count('<') >= 2 || selected.size() < 3) {
        ui.Enable(false);
        return;
    }
    QTextCursor probe(m_edit->document());
    // A cursor's format is that of the character before its position, so start + 2 reads the first
    // character after "<": for "<ab>" at 0 it reads "a".
    probe.setPosition(c.selectionStart() + 2);
    const QBrush brush = probe.charFormat().foreground();
    const TokenKind kind =
        KindOfColour(brush.style() == Qt::NoBrush ? kPlainColour : FromQColor(brush.color()));
    const bool variable = kind == TokenKind::kAverage || kind == TokenKind::kLastValue;
    ui.Enable(variable);
    // Both items are enabled only for average and last-value tokens, and the item matching the
    // token's kind is checked.
    ui.SetCheck(variable && kind == (ui.Id() == kCmdAverage ? TokenKind::kAverage : TokenKind::kLastValue));
}

void CrtfdocView::OnFieldChosen(int index, const std::string& text) {
    // Only indices 1 to 6 insert a token; -1 and any other value leave the pane unchanged.
    if (index == -1 || index < 1 || index > 6) return;
    QTextCursor c = m_edit->textCursor();
    // The start is taken before the selection is removed, because the token goes in where the
    // selection was.
    const int start = c.hasSelection() ? c.selectionStart() : c.position();
    c.removeSelectedText();
    m_edit->setTextCursor(c);
    // The brackets stay plain, and only the name takes the colour of the kind cast directly from
    // the index.
    Insert({{"<", kPlainColour},
            {text, ColourOf(static_cast<TokenKind>(index))},
            {">", kPlainColour}});
    ClearUndo();
    QTextCursor token = m_edit->textCursor();
    const int end = token.position();
    token.setPosition(start);
    token.setPosition(end, QTextCursor::KeepAnchor);
    // The new token ends selected, so replacing 4 to 9 with "<name>" selects 4 to 10.
    m_edit->setTextCursor(token);
}
