/*
 * Dialogs of the passage planning set-up. PlanningSetupDialog owns a VPlnStpDoc loaded from the
 * plan file and maps its radios, buttons and leg list onto the document; the grid file chooser,
 * the vector table editor and the isochrone configuration are reached through std::function hooks
 * set in its constructor. VectorTableDialog edits the document's wind or current list between
 * BeginListEdit and a commit or cancel, placing its VVecTabView and buttons by hand from the cell
 * size the view reports. The remaining dialogs fill from a record, a router or a caller's array
 * and write back on OK.
 */
#include "PlanningDialogs.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QCursor>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStyle>
#include <QTreeWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "DataFolder.h"
#include "DialogButtons.h"
#include "DialogControls.h"
#include "HelpViewer.h"
#include "IsochroneConfigDialog.h"
#include "IsochroneRouter.h"
#include "RangeCheck.h"
#include "UiServices.h"
#include "VariableTable.h"
#include "Waypoint.h"
#include "WaypointStore.h"

namespace {

// Help topic opened by the Help button of Planning Setup.
constexpr char kPlanningSetupHelp[] = "Veltrane.chm::Planning_Setup.htm";

// An empty string for a variable with no short name.
std::string ShortName(int variable) {
    const char* s = g_variables.ShortName(variable);
    return s != nullptr ? s : "";
}

// The framework's question before changes are dropped.
int AskToSave(const std::string& what) {
    return Ui().MessageBox("Save changes to " + what + "?", MB_YESNOCANCEL | MB_ICONQUESTION);
}

// A grid file, starting at the one chosen before or else in the data folder.
std::optional<std::string> ChooseGridFile(QWidget* parent, const std::string& start) {
    // An empty start opens the data folder.
    const std::string from = start.empty() ? DataFolder().string() : start;
    const QString f = QFileDialog::getOpenFileName(parent, {}, Q(from),
                                                   "GRIB files (*.cgf);;All files (*)");
    // A cancelled dialog gives an empty name, which is no choice.
    if (f.isEmpty()) return std::nullopt;
    return f.toStdString();
}

}  // namespace

// ---------------------------------------------------------------- Planning Setup

PlanningSetupDialog::PlanningSetupDialog(QWidget* parent)
    : QDialog(parent), m_doc(std::make_unique<VPlnStpDoc>()) {
    setWindowTitle("Planning Setup");
    // Each hook is tested before use, so an empty hook makes its button do nothing.
    m_chooseFile = [this](const std::string& start) { return ChooseGridFile(this, start); };
    m_editTable = [this](VPlnStpDoc& doc, bool current) {
        // A current table gets the short names of variables 32 and 33 as captions, a wind table
        // those of 11 and 10.
        VectorTableDialog d(doc, "time", ShortName(current ? 32 : 11), ShortName(current ? 33 : 10),
                            current ? "Current table" : "wind", this);
        d.exec();
    };
    m_configure = [this](VPlnStpDoc& doc) {
        IsochroneConfigDialog d(doc, this);
        d.exec();
    };
    auto* grid = new QGridLayout(this);
    m_legs = Named(new QComboBox, kLegList);
    grid->addWidget(new QLabel("leg"), 0, 0);
    grid->addWidget(m_legs, 0, 1, 1, 3);
    grid->addWidget(new QLabel("range"), 1, 0);
    grid->addWidget(Named(new QLabel, kRangeText), 1, 1);
    grid->addWidget(new QLabel("bearing"), 1, 2);
    grid->addWidget(Named(new QLabel, kBearingText), 1, 3);
    // The index i of each radio is the current source value kept in m_currentSource and compared
    // in Refresh.
    const std::pair<int, const char*> currents[] = {{kTidal, "use &tidal database"},
                                                    {kCurrentGrib, "use &current GRIB"},
                                                    {kServer, "use &Local Knowledge server"},
                                                    {kCurrentTable, "&use current table"}};
    int row = 2;
    for (int i = 0; i < 4; ++i) {
        auto* r = Named(new QRadioButton(currents[i].second), currents[i].first);
        grid->addWidget(r, row++, 0, 1, 2);
        connect(r, &QRadioButton::clicked, this, [this, i] { OnCurrentSource(i); });
    }
    auto* winds = new QWidget;
    auto* wl = new QVBoxLayout(winds);
    const std::pair<int, const char*> windRadios[] = {{kWindGrib, "use wind &GRIB forecast"},
                                                      {kWindTable, "use &wind table"}};
    for (int i = 0; i < 2; ++i) {
        auto* r = Named(new QRadioButton(windRadios[i].second), windRadios[i].first);
        wl->addWidget(r);
        connect(r, &QRadioButton::clicked, this, [this, i] { OnWindSource(i); });
    }
    // The wind radios sit in their own widget, so their automatic exclusivity is separate from
    // that of the current radios.
    grid->addWidget(winds, 2, 2, 2, 2);
    const std::pair<int, const char*> buttons[] = {
        {kWindFile, "wind &file ..."},       {kCurrentFile, "current &file ..."},
        {kPredictWind, "predict &wind ..."}, {kPredictCurrent, "predict current ..."},
        {kConfigure, "con&figure ..."},      {kReset, "&reset"}};
    for (int i = 0; i < 6; ++i) {
        auto* b = Named(new QPushButton(buttons[i].second), buttons[i].first);
        // Six buttons two to a row below the radios: i / 2 adds to the row and (i % 2) * 2 picks
        // column 0 or 2, each spanning two columns.
        grid->addWidget(b, row + i / 2, (i % 2) * 2, 1, 2);
        const int id = buttons[i].first;
        connect(b, &QPushButton::clicked, this, [this, id] {
            switch (id) {
            case kWindFile: OnChooseFile(false); break;
            case kCurrentFile: OnChooseFile(true); break;
            case kPredictWind:
            case kPredictCurrent:
                // The document's list is prepared for editing before the table dialog opens on it.
                if (id == kPredictWind) m_doc->EditWindList();
                else m_doc->EditCurrentList();
                if (m_editTable) m_editTable(*m_doc, id == kPredictCurrent);
                break;
            case kConfigure:
                if (m_configure) m_configure(*m_doc);
                break;
            case kReset: OnReset(); break;
            }
        });
    }
    // Past the three rows of buttons.
    row += 3;
    grid->addWidget(Named(new QLabel, kWindFileText), row++, 0, 1, 4);
    grid->addWidget(Named(new QLabel, kCurrentFileText), row++, 0, 1, 4);
    auto* finish = Named(new QCheckBox("Route to finish"), kRouteToFinish);
    grid->addWidget(finish, row++, 0, 1, 2);
    connect(finish, &QCheckBox::toggled, this, [this](bool on) {
        // m_loading keeps the check that Refresh sets from counting as a user change.
        if (m_loading) return;
        m_doc->routeToFinish = on ? 1 : 0;
        // The steps follow: on to the finish, or back to the leg alone, at the step in hand.
        m_doc->SuggestStepCount();
        m_doc->SetModified();
    });
    QDialogButtonBox* box = OkCancelButtons(this);
    auto* help = Named(box->addButton(QStringLiteral("&Help"), QDialogButtonBox::HelpRole), kHelp);
    connect(help, &QPushButton::clicked, this, [] { OpenHelp(kPlanningSetupHelp); });
    grid->addWidget(box, row, 0, 1, 4);

    // The plan as the file holds it, reduced to what can be used now.
    m_doc->Load();
    m_currentSource = m_doc->currentMode;
    // With no server the radio is disabled and a stored server choice falls back to the tidal
    // database.
    if (!IsCurrentServerLoaded()) {
        findChild<QRadioButton*>(QString::number(kServer))->setEnabled(false);
        if (m_currentSource == VPlnStpDoc::kServer) m_currentSource = VPlnStpDoc::kDiamonds;
    }
    // A GRIB source with no file falls back too; in every other case the document's current file
    // name is kept for display.
    if (m_currentSource == VPlnStpDoc::kGrid && m_doc->currentFile.empty())
        m_currentSource = VPlnStpDoc::kDiamonds;
    else
        m_currentFileText = m_doc->currentFile;
    // Any source outside 0 to 3 also falls back.
    if (m_currentSource < 0 || m_currentSource > 3) m_currentSource = VPlnStpDoc::kDiamonds;
    // No wind file selects the wind table (1); a file selects the GRIB forecast (0).
    m_windSource = m_doc->windFile.empty() ? 1 : 0;
    if (m_windSource == 0) m_windFileText = m_doc->windFile;
    FillLegList();
    // A navigator picks a leg to have its steps suggested, also the leg already shown: a
    // change of the selection alone would miss that.
    connect(m_legs, &QComboBox::activated, this, [this](int line) {
        if (!m_loading) OnLegChosen(line);
    });
    ShowLegRangeBearing();
    Refresh();
    if (parent != nullptr) {
        // Centred on the mouse, kept 20 pixels inside the main window.
        adjustSize();
        // The main window's frame shrunk by 20 pixels on each side.
        const QRect main = parent->window()->frameGeometry().adjusted(20, 20, -20, -20);
        QRect r(QPoint(0, 0), size());
        r.moveCenter(QCursor::pos());
        // Right and bottom are fixed before left and top, so a dialog larger than the window keeps
        // its top-left corner inside.
        if (r.right() > main.right()) r.moveRight(main.right());
        if (r.bottom() > main.bottom()) r.moveBottom(main.bottom());
        if (r.left() < main.left()) r.moveLeft(main.left());
        if (r.top() < main.top()) r.moveTop(main.top());
        move(r.topLeft());
    }
}

// Defined here, where VPlnStpDoc is complete, as the unique_ptr needs for its deleter.
PlanningSetupDialog::~PlanningSetupDialog() = default;

void PlanningSetupDialog::FillLegList() {
    // Set while the list is rebuilt, so that handlers ignore the changes.
    m_loading = true;
    m_legs->clear();
    // The first line is always the leg from the boat.
    m_legs->addItem(Q(std::string("boat to ") + g_navWaypoint.Name()));
    Waypoint w = g_navWaypoint;
    const int steps = g_waypointStore.RouteStepCount();
    // Walks a copy of the navigation waypoint along the route; the walk ends at the last step, or
    // when LoadNext fails or does not move forward, so a route that loops cannot hang it.
    while (w.GetRouteIndex() < steps - 1) {
        std::string line = std::string(w.Name()) + " to ";
        const int before = w.GetRouteIndex();
        if (!w.LoadNext() || w.GetRouteIndex() <= before) break;
        m_legs->addItem(Q(line + w.Name()));
    }
    m_legCount = m_legs->count();
    // The stored leg offset is clamped into the list; the list has at least the boat line, so the
    // upper bound is never below 0.
    m_legs->setCurrentIndex(std::clamp(m_doc->legOffset, 0, m_legCount - 1));
    m_loading = false;
}

void PlanningSetupDialog::ShowLegRangeBearing() {
    // The range is formatted as variable 30 and the bearing as variable 29.
    findChild<QLabel*>(QString::number(kRangeText))->setText(Q(g_variables.Format(m_doc->legRange, 30, 5)));
    findChild<QLabel*>(QString::number(kBearingText))
        ->setText(Q(g_variables.Format(m_doc->legBearing, 29, 5)));
}

void PlanningSetupDialog::Refresh() {
    // Guards the checkbox handler while the controls are set from the state.
    m_loading = true;
    const int currentIds[] = {kTidal, kCurrentGrib, kServer, kCurrentTable};
    for (int i = 0; i < 4; ++i)
        findChild<QRadioButton*>(QString::number(currentIds[i]))->setChecked(i == m_currentSource);
    findChild<QRadioButton*>(QString::number(kWindGrib))->setChecked(m_windSource == 0);
    findChild<QRadioButton*>(QString::number(kWindTable))->setChecked(m_windSource == 1);
    // Predict current needs the current table (3) and the current file button needs the current
    // GRIB (1); predict wind needs the wind table and the wind file button the GRIB forecast.
    findChild<QWidget*>(QString::number(kPredictCurrent))->setEnabled(m_currentSource == 3);
    findChild<QWidget*>(QString::number(kPredictWind))->setEnabled(m_windSource == 1);
    findChild<QWidget*>(QString::number(kWindFile))->setEnabled(m_windSource == 0);
    findChild<QWidget*>(QString::number(kCurrentFile))->setEnabled(m_currentSource == 1);
    findChild<QLabel*>(QString::number(kWindFileText))->setText(Q(m_windFileText));
    findChild<QLabel*>(QString::number(kCurrentFileText))->setText(Q(m_currentFileText));
    findChild<QCheckBox*>(QString::number(kRouteToFinish))->setChecked(m_doc->routeToFinish != 0);
    m_loading = false;
}

void PlanningSetupDialog::OnLegChosen(int line) {
    if (line <= 0)
        m_doc->StartFromNow();
    else
        m_doc->legOffset = line;
    SuggestForLeg();
}

void PlanningSetupDialog::OnCurrentSource(int source) {
    // Refresh puts the radios back to the source in use.
    if (source == VPlnStpDoc::kServer && !IsCurrentServerLoaded()) {
        Ui().MessageBox("Local Knowledge current server not loaded", MB_OK);
        Refresh();
        return;
    }
    m_currentSource = source;
    // Only the GRIB source brings the current file name back into view.
    if (source == VPlnStpDoc::kGrid) m_currentFileText = m_doc->currentFile;
    m_doc->SetModified();
    Refresh();
}

void PlanningSetupDialog::OnWindSource(int source) {
    m_windSource = source;
    // Choosing the table clears the shown file name but keeps the document's wind file.
    m_windFileText = source == 0 ? m_doc->windFile : std::string();
    m_doc->SetModified();
    Refresh();
}

void PlanningSetupDialog::OnChooseFile(bool current) {
    if (!m_chooseFile) return;
    // A reference into the document, so the chosen name is stored there directly.
    std::string& file = current ? m_doc->currentFile : m_doc->windFile;
    const auto chosen = m_chooseFile(file);
    if (!chosen) return;
    file = *chosen;
    (current ? m_currentFileText : m_windFileText) = *chosen;
    m_doc->SetModified();
    Refresh();
}

void PlanningSetupDialog::OnReset() {
    m_doc->StartFromNow();
    SuggestForLeg();
}

// The leg is computed before the steps are suggested for it.
void PlanningSetupDialog::SuggestForLeg() {
    m_doc->ComputeLeg();
    m_doc->SuggestSteps();
    m_doc->SetModified();
    m_loading = true;
    // std::max keeps the upper bound at least 0, since std::clamp needs the lower bound not above
    // the upper one.
    m_legs->setCurrentIndex(std::clamp(m_doc->legOffset, 0, std::max(0, m_legCount - 1)));
    m_loading = false;
    ShowLegRangeBearing();
}

// Only a changed plan is written, so that OK leaves an unchanged "plan3.d" as it is. A plan that
// cannot be written is told and the dialog stays open with it, so that nothing is lost and the
// router does not run on the old plan unknown to the user.
bool PlanningSetupDialog::SavePlan() {
    std::string why;
    // Both sources are passed in, as the dialog keeps them outside the document.
    if (m_doc->Save(m_windSource, m_currentSource, &why)) return true;
    Ui().MessageBox("cannot write " + DataFile("plan3.d").string() + ": " + why,
                    MB_OK | MB_ICONERROR);
    return false;
}

void PlanningSetupDialog::accept() {
    if (!SavePlan()) return;
    QDialog::accept();
}

void PlanningSetupDialog::reject() {
    // An unchanged plan closes without a question.
    if (m_doc->IsModified()) {
        const int answer = AskToSave("new plan");
        if (answer == IDCANCEL) return;
        // Yes with a failed save keeps the dialog open; No closes without saving.
        if (answer == IDYES && !SavePlan()) return;
    }
    QDialog::reject();
}

// ---------------------------------------------------------------- Vector Table

VectorTableDialog::VectorTableDialog(VPlnStpDoc& doc, const std::string& timeCaption,
                                     const std::string& firstCaption,
                                     const std::string& secondCaption, const std::string& title,
                                     QWidget* parent)
    : QDialog(parent), m_doc(doc), m_captions{timeCaption, firstCaption, secondCaption} {
    setWindowTitle(Q(title));
    // No layout is used: SetTableSize places the title bar and every other child.
    m_titleBar = Named(new QLabel(Q(title), this), kTitle);
    m_titleBar->setAlignment(Qt::AlignCenter);
    m_titleBar->setFrameShape(QFrame::Panel);
    // Tracking lets plain mouse moves reach mouseMoveEvent, which clears the table's highlight
    // when the mouse is over the dialog but not over the table.
    setMouseTracking(true);
    const std::pair<int, const char*> buttons[] = {{kCut, "&cut"}, {kPaste, "&paste"}, {kInsert, "&insert"}};
    for (const auto& [id, text] : buttons) {
        auto* b = Named(new QPushButton(text, this), id);
        connect(b, &QPushButton::clicked, this, [this, id = id] {
            if (id == kCut) OnCut();
            else if (id == kPaste) OnPaste();
            else OnInsert();
        });
    }
    // Named "buttons" so SetTableSize can find and place the OK and Cancel box.
    OkCancelButtons(this)->setObjectName("buttons");
    // The list edit is begun before the view is made and runs its first update.
    m_doc.BeginListEdit();
    m_view = new VVecTabView(m_doc, this);
    // The view reports its cell and table size through this hook, and the dialog is laid out
    // around it.
    m_view->m_setTableSize = [this](int w, int h, int width, int height) { SetTableSize(w, h, width, height); };
    m_view->m_stateChanged = [this] { UpdateButtons(); };
    m_view->OnInitialUpdate();
}

void VectorTableDialog::SetTableSize(int cellWidth, int cellHeight, int width, int height) {
    m_cellWidth = cellWidth;
    m_cellHeight = cellHeight;
    // With a cell height of 16 the bar is 26, the header 24 and the table top 26 + 24 + 10 = 60;
    // the table is at least 190 - 24 = 166 high.
    const int bar = cellHeight + 10;
    const int header = cellHeight * 3 / 2;
    m_viewRect = QRect(10, bar + header + 10, width, std::max(190 - header, height));
    m_view->setGeometry(m_viewRect);
    // Set to the table width first, then widened to the whole dialog once setFixedSize has fixed
    // it.
    m_titleBar->setGeometry(0, 0, m_viewRect.right() + 11, bar);
    // The buttons in a row under the table.
    int x = 10;
    const int y = m_viewRect.bottom() + 10;
    for (int id : {kCut, kPaste, kInsert}) {
        auto* b = findChild<QPushButton*>(QString::number(id));
        b->adjustSize();
        b->move(x, y);
        x += b->width() + 6;
    }
    auto* ok = findChild<QWidget*>("buttons");
    ok->adjustSize();
    // The OK and Cancel box lines up with the table's right edge, but never over the last of the
    // three buttons.
    ok->move(std::max(x, m_viewRect.right() + 1 - ok->width()), y);
    // Wide enough for the table or for the OK box, whichever reaches further, and tall enough for
    // the taller of the box and the buttons.
    setFixedSize(std::max(m_viewRect.right() + 11, ok->geometry().right() + 10),
                 y + std::max(ok->height(), findChild<QWidget*>(QString::number(kCut))->height()) + 10);
    m_titleBar->setGeometry(0, 0, QDialog::width(), bar);
}

void VectorTableDialog::paintEvent(QPaintEvent* e) {
    QDialog::paintEvent(e);
    // The column titles over the table, in cells framed without fill.
    QPainter p(this);
    p.setBackgroundMode(Qt::TransparentMode);
    p.setPen(palette().color(QPalette::WindowText));  // on the dialog's own ground
    const int header = m_cellHeight * 3 / 2;
    // The header band ends one pixel below the table's top edge.
    const int top = m_viewRect.top() + 1 - header, bottom = m_viewRect.top() + 1;
    const int left = m_viewRect.left();
    // Column edges at 3, 12 and 18 cell widths from the table's left edge; the first column, 3
    // cells wide, has no caption, and the other three get the time, first and second captions.
    const int edges[] = {left, left + 3 * m_cellWidth + 1, left + 12 * m_cellWidth + 1,
                         left + 18 * m_cellWidth + 1, m_viewRect.right() + 1};
    p.drawRect(QRect(QPoint(left, top), QPoint(m_viewRect.right(), bottom - 1)));
    for (int i = 0; i < 4; ++i) {
        const QRect cell(QPoint(edges[i], top), QPoint(edges[i + 1] - 1, bottom - 1));
        p.drawRect(cell);
        if (i > 0) p.drawText(cell, Qt::AlignCenter | Qt::TextSingleLine, Q(m_captions[i - 1]));
    }
}

void VectorTableDialog::mouseMoveEvent(QMouseEvent* e) {
    // Off the table its highlight goes.
    m_view->OnMouseMove(QPoint(-1, -1));
    // Passed on after the highlight is cleared.
    QDialog::mouseMoveEvent(e);
}

void VectorTableDialog::UpdateButtons() {
    const bool selected = m_view != nullptr && m_view->HasSelection();
    findChild<QWidget*>(QString::number(kCut))->setEnabled(selected);
    findChild<QWidget*>(QString::number(kInsert))->setEnabled(selected);
    // Paste needs a selection and a cut entry held by the document; cut and insert need only the
    // selection.
    findChild<QWidget*>(QString::number(kPaste))->setEnabled(selected && m_doc.HasCutEntry());
}

void VectorTableDialog::OnCut() { m_view->CutSelected(); }

void VectorTableDialog::OnPaste() { m_view->Paste(); }

void VectorTableDialog::OnInsert() { m_view->InsertBefore(std::nullopt); }

void VectorTableDialog::accept() {
    // Read before CommitListEdit, so that it reflects the edits made in this dialog.
    const bool edited = m_doc.ListModified();
    m_doc.CommitListEdit();
    if (edited) m_doc.SetModified();
    QDialog::accept();
}

void VectorTableDialog::reject() {
    if (m_doc.ListModified()) {
        const int answer = AskToSave("new data");
        if (answer == IDCANCEL) return;
        if (answer == IDYES) {
            m_doc.CommitListEdit();
            m_doc.SetModified();
        } else {
            m_doc.CancelListEdit();
        }
    } else {
        // An unchanged list is still committed, which ends the edit begun in the constructor.
        m_doc.CommitListEdit();
    }
    QDialog::reject();
}

// ---------------------------------------------------------------- Grib View Properties

GribViewPropertiesDialog::GribViewPropertiesDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Grib View Properties");
    // Converts between ColourRef and QColor through the red, green and blue parts; Cancel gives no
    // colour.
    m_chooseColour = [this](ColourRef c) -> std::optional<ColourRef> {
        QColorDialog d(QColor(RedOf(c), GreenOf(c), BlueOf(c)), this);
        // The Qt dialog is used instead of the platform one.
        d.setOption(QColorDialog::DontUseNativeDialog);
        if (d.exec() != QDialog::Accepted) return std::nullopt;
        const QColor q = d.selectedColor();
        return Rgb(q.red(), q.green(), q.blue());
    };
    // The 16 vector colours are passed through the colour dialog's custom colour slots, which are
    // shared across the application; the table is written back only on OK.
    m_chooseVectorColours = [this](VectorColourTable& table) {
        for (int i = 0; i < 16; ++i)
            QColorDialog::setCustomColor(i, QColor(RedOf(table[i]), GreenOf(table[i]), BlueOf(table[i])));
        QColorDialog d(this);
        if (d.exec() != QDialog::Accepted) return false;
        for (int i = 0; i < 16; ++i) {
            const QColor q = QColorDialog::customColor(i);
            table[i] = Rgb(q.red(), q.green(), q.blue());
        }
        return true;
    };
    auto* grid = new QGridLayout(this);
    int row = 0;
    auto edit = [&](const char* caption, int id) {
        grid->addWidget(new QLabel(caption), row, 0, Qt::AlignRight);
        grid->addWidget(Named(new QLineEdit, id), row++, 1);
    };
    edit("Contour Line Thickness", kThickness);
    grid->addWidget(new QLabel("Contour Colours"), row++, 0, 1, 2, Qt::AlignCenter);
    const std::pair<int, const char*> colours[] = {{kWindColour, "Wind..."},
                                                   {kTemperatureColour, "Temperature..."},
                                                   {kPressureColour, "Pressure..."},
                                                   {kCurrentColour, "Current..."}};
    for (int i = 0; i < 4; ++i) {
        auto* b = Named(new QPushButton(colours[i].second), colours[i].first);
        // Colour buttons two to a row in columns 0 and 1.
        grid->addWidget(b, row + i / 2, i % 2);
        const int id = colours[i].first;
        connect(b, &QPushButton::clicked, this, [this, id] { OnColour(id); });
    }
    row += 2;
    grid->addWidget(new QLabel("Arrow Colour"), row, 0, Qt::AlignRight);
    auto* choose = Named(new QPushButton("Choose..."), kChoose);
    connect(choose, &QPushButton::clicked, this, [this] { OnChoose(); });
    grid->addWidget(choose, row++, 1);
    grid->addWidget(new QLabel("Arrow Type"), row, 0, Qt::AlignRight);
    auto* types = Named(new QComboBox, kArrowType);
    types->addItems({"Arrowhead", "Arrowpoint", "Feather"});
    grid->addWidget(types, row++, 1);
    edit("Pressure Contour Spacing", kPressureSpacing);
    edit("Wind Contour Spacing", kWindSpacing);
    edit("Temperature Contour Spacing", kTemperatureSpacing);
    edit("Current Contour Spacing", kCurrentSpacing);
    grid->addWidget(OkCancelButtons(this), row, 0, 1, 2);
}

// The values are taken from m_record on the first show only, so the record must be set before the
// dialog is shown.
void GribViewPropertiesDialog::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (m_started) return;
    m_started = true;
    m_thickness = m_record.thickness;
    m_pressureSpacing = m_record.pressureSpacing;
    m_temperatureSpacing = m_record.temperatureSpacing;
    m_windSpacing = m_record.windSpacing;
    m_currentSpacing = m_record.currentSpacing;
    m_colours[0] = m_record.windColour;
    m_colours[1] = m_record.temperatureColour;
    m_colours[2] = m_record.pressureColour;
    m_colours[3] = m_record.currentColour;
    auto* types = findChild<QComboBox*>(QString::number(kArrowType));
    // An arrow type outside 0 to 2 leaves no choice, and accept then stores -1.
    types->setCurrentIndex(m_record.arrowType >= 0 && m_record.arrowType < 3 ? m_record.arrowType : -1);
    auto set = [this](int id, const QString& text) {
        findChild<QLineEdit*>(QString::number(id))->setText(text);
    };
    set(kThickness, QString::number(m_thickness));
    set(kPressureSpacing, QString::number(m_pressureSpacing));
    set(kTemperatureSpacing, QString::number(m_temperatureSpacing));
    set(kWindSpacing, QString::number(m_windSpacing));
    set(kCurrentSpacing, QString::number(m_currentSpacing));
    findChild<QLineEdit*>(QString::number(kThickness))->setFocus();
}

void GribViewPropertiesDialog::OnColour(int control) {
    // Any id other than the first three falls to slot 3, the current colour.
    const int slot = control == kWindColour ? 0 : control == kTemperatureColour ? 1
                     : control == kPressureColour ? 2 : 3;
    if (!m_chooseColour) return;
    // A cancelled choice leaves the colour as it was.
    if (auto c = m_chooseColour(m_colours[slot])) m_colours[slot] = *c;
}

void GribViewPropertiesDialog::OnChoose() {
    // The table is edited in place in g_vectorColours; only after it has been saved are the boxes
    // read into the members.
    if (!m_chooseVectorColours || !m_chooseVectorColours(g_vectorColours)) return;
    if (SaveVectorColours()) ReadBoxes();
}

bool GribViewPropertiesDialog::ReadBoxes() {
    struct Box {
        int id;
        double low, high;
        bool integer;
    };
    // Thickness 1 to 5 and the first three spacings are whole numbers; the current spacing may
    // have a fraction.
    const Box boxes[] = {{kThickness, 1, 5, true},
                         {kPressureSpacing, 0, 500, true},
                         {kTemperatureSpacing, 0, 20, true},
                         {kWindSpacing, 0, 50, true},
                         {kCurrentSpacing, 0, 100, false}};
    double values[5] = {};
    for (int i = 0; i < 5; ++i) {
        const auto v = ReadRangedNumber(findChild<QLineEdit*>(QString::number(boxes[i].id)), boxes[i].low,
                                        boxes[i].high, boxes[i].integer);
        // The first box that fails stops the reading, and no member is changed.
        if (!v) return false;
        values[i] = *v;
    }
    m_thickness = static_cast<int32_t>(values[0]);
    m_pressureSpacing = static_cast<int32_t>(values[1]);
    m_temperatureSpacing = static_cast<int32_t>(values[2]);
    m_windSpacing = static_cast<int32_t>(values[3]);
    m_currentSpacing = static_cast<float>(values[4]);
    return true;
}

void GribViewPropertiesDialog::accept() {
    // The record is left as it was unless every box passes.
    if (!ReadBoxes()) return;
    m_record.thickness = m_thickness;
    m_record.temperatureSpacing = m_temperatureSpacing;
    m_record.pressureSpacing = m_pressureSpacing;
    m_record.windSpacing = m_windSpacing;
    m_record.currentSpacing = m_currentSpacing;
    m_record.windColour = m_colours[0];
    m_record.temperatureColour = m_colours[1];
    m_record.pressureColour = m_colours[2];
    m_record.currentColour = m_colours[3];
    // Index 0 to 2 in the order Arrowhead, Arrowpoint, Feather, or -1 with no choice.
    m_record.arrowType = findChild<QComboBox*>(QString::number(kArrowType))->currentIndex();
    QDialog::accept();
}

// ---------------------------------------------------------------- Optimum Route

OptimumRouteDialog::OptimumRouteDialog(IsochroneRouter& router, QWidget* parent)
    : QDialog(parent), m_router(router) {
    setWindowTitle("Optimum Route");
    auto* layout = new QVBoxLayout(this);
    // A column a field of the route's tab-separated rows, under the headings of the saved
    // file's own first line, so that the table and the file name their columns alike. Every
    // column but the time holds a number and lines up on the right, its heading with it.
    const QStringList headings = QString::fromLatin1(IsochroneRouter::kRouteHeadings).split('\t');
    m_list = Named(new QTreeWidget, kList);
    m_list->setColumnCount(static_cast<int>(headings.size()));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* heading = new QTreeWidgetItem;
    for (int c = 0; c < headings.size(); ++c) {
        heading->setText(c, headings[c].trimmed());
        heading->setTextAlignment(c, (c == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
    }
    m_list->setHeaderItem(heading);
    // With no route drawn the list shows only its headings.
    if (m_router.RouteDrawn())
        for (const std::string& line : m_router.RouteLines()) {
            // Each route line is split on tabs into its row's columns; column 0 stays
            // left-aligned.
            auto* row = new QTreeWidgetItem(m_list, Q(line).split('\t'));
            for (int c = 1; c < row->columnCount(); ++c)
                row->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        }
    // Each column as wide as its widest text and a gap, and the list as wide as its columns.
    QHeaderView* header = m_list->header();
    header->setStretchLastSection(false);
    FitColumnsToContents(m_list);
    // The scroll bar width is included so that a vertical scroll bar does not cover the last
    // column.
    m_list->setMinimumWidth(header->length() + 2 * m_list->frameWidth() +
                            m_list->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    layout->addWidget(m_list);
    auto* save = Named(new QPushButton("Save"), kSave);
    connect(save, &QPushButton::clicked, this, [this] { OnSave(); });
    layout->addWidget(save);
    auto* ok = new QDialogButtonBox(QDialogButtonBox::Ok);
    ok->button(QDialogButtonBox::Ok)->setObjectName("1");
    connect(ok, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(ok);
    m_chooseSavePath = [this]() -> std::optional<std::string> {
        // The dialog adds ".txt" to a name typed without it before it asks whether to replace
        // an existing file, so that the question is about the file that will be written.
        QFileDialog d(this, {}, Q(DataFolder().string()), "Text files (*.txt);;All files (*)");
        d.setAcceptMode(QFileDialog::AcceptSave);
        d.setDefaultSuffix("txt");
        // A cancelled chooser or one with no selected file gives no path.
        if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return std::nullopt;
        return d.selectedFiles().front().toStdString();
    };
}

void OptimumRouteDialog::OnSave() {
    // Save does nothing without a drawn route or a path chooser.
    if (!m_router.RouteDrawn() || !m_chooseSavePath) return;
    if (auto path = m_chooseSavePath()) m_router.SaveRoute(*path);
}

// ---------------------------------------------------------------- Select Isochrone Layers

SelectIsochroneLayersDialog::SelectIsochroneLayersDialog(bool choices[3], QWidget* parent)
    : QDialog(parent), m_choices(choices) {
    setWindowTitle("Select Isochrone Layers");
    auto* layout = new QVBoxLayout(this);
    // MultiSelection lets each click toggle a layer on its own.
    m_list = Named(new QListWidget, kList);
    m_list->setSelectionMode(QAbstractItemView::MultiSelection);
    m_list->addItems({"wind", "tide or current", "vector animation"});
    // Items 0 to 2 match choices 0 to 2 in the order wind, tide or current, vector animation.
    for (int i = 0; i < 3; ++i) m_list->item(i)->setSelected(choices[i]);
    layout->addWidget(m_list);
    layout->addWidget(OkCancelButtons(this));
}

void SelectIsochroneLayersDialog::accept() {
    // The caller's array is written only on OK, so it must outlive the dialog.
    for (int i = 0; i < 3; ++i) m_choices[i] = m_list->item(i)->isSelected();
    QDialog::accept();
}
