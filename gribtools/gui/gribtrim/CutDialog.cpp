/*
 * Builds gribtrim's dialog and wires its controls to a GribCutModel, which holds the messages, the
 * forecast times and one cut area per time. Signals carry each user change into the model, and
 * ShowArea copies the current time's area back into the controls after a file is read or a time is
 * chosen. Choices that reach the model use activated or clicked, which fire only on a user's
 * action, so ShowArea's programmatic updates never write back. The same-resolution box uses
 * toggled, so setting it in code also sets the model. accept checks the model, asks for a path and
 * saves; the file choices are virtual so tests can answer them.
 */
#include "CutDialog.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "DialogButtons.h"
#include "../GribIconTile.h"
#include "TypedNumber.h"
#include "UiServices.h"

namespace {

// Makes an area or projection edit whose object name is the given number, so findChild can find it
// by that name; the text is capped at 31 characters.
QLineEdit* Edit(int id) {
    auto* edit = new QLineEdit;
    edit->setObjectName(QString::number(id));
    edit->setMaxLength(31);
    edit->setMinimumWidth(90);
    return edit;
}

// The item index is what SetLatStep and SetLonStep receive and what ShowArea restores from the
// area, so index 2 is the item "1/3".
QComboBox* StepList(int id) {
    auto* list = new QComboBox;
    list->setObjectName(QString::number(id));
    list->addItems({"1", "1/2", "1/3", "1/4"});
    return list;
}

// Formats with at most six significant digits, so 359 shows as "359" and 10000 as "10000", as the
// range messages of TakeNumber print them.
QString Number(float v) { return QString::number(v, 'g', 6); }

}  // namespace

// Draws over the tile a red dashed rectangle and, in black, two small rings with two crossing
// lines; the same icon serves the window and the About box.
QIcon GribtrimIcon() {
    QPixmap p = GribIconTile();
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(200, 30, 30), 2, Qt::DashLine));
    g.setBrush(Qt::NoBrush);
    g.drawRect(QRectF(8, 8, 16, 14));
    g.setPen(QPen(Qt::black, 1.5));
    g.drawEllipse(QRectF(4, 23, 5, 5));
    g.drawEllipse(QRectF(12, 23, 5, 5));
    g.drawLine(QPointF(8, 24), QPointF(16, 12));
    g.drawLine(QPointF(13, 24), QPointF(5, 12));
    return QIcon(p);
}

CutDialog::CutDialog(const std::string& fileName, QWidget* parent)
    : QDialog(parent),
      m_fileName(QString::fromStdString(fileName)),
      m_fileLabel(new QLabel),
      m_times(new QComboBox),
      m_filter(new QComboBox),
      m_centreLat(Edit(1011)),
      m_centreLon(Edit(1012)),
      m_latRange(Edit(1013)),
      m_lonRange(Edit(1014)),
      m_latStep(StepList(1017)),
      m_lonStep(StepList(1018)),
      m_sameResolution(new QCheckBox("Same &Resolution")),
      m_save(new QCheckBox("&Save this GRIB")),
      m_bearingEdit(Edit(1015)),
      m_stepEdit(Edit(1016)) {
    // The object names here and below are the names by which findChild locates each control.
    setObjectName("102");
    setWindowTitle("gribtrim 4.1");
    setWindowIcon(GribtrimIcon());

    m_fileLabel->setObjectName("1007");
    m_fileLabel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_fileLabel->setMinimumWidth(280);
    auto* browse = new QPushButton("...");
    browse->setObjectName("1008");
    browse->setAutoDefault(false);
    m_times->setObjectName("1001");
    m_times->setMinimumContentsLength(28);
    m_filter->setObjectName("1021");
    m_filter->addItems({"All", "Wind", "Press"});  // in the order of CutFilter
    m_sameResolution->setObjectName("1020");
    m_save->setObjectName("1006");

    auto* top = new QGridLayout;
    top->addWidget(new QLabel("File Name"), 0, 0);
    top->addWidget(m_fileLabel, 0, 1, 1, 2);
    top->addWidget(browse, 0, 3);
    top->addWidget(new QLabel("Forecast Time"), 1, 0);
    top->addWidget(m_times, 1, 1, 1, 2);
    top->addWidget(m_filter, 1, 3);

    auto* area = new QGroupBox("GRIB area");
    auto* areaGrid = new QGridLayout(area);
    areaGrid->addWidget(new QLabel("Centre"), 0, 1);
    areaGrid->addWidget(new QLabel("Range"), 0, 2);
    areaGrid->addWidget(new QLabel("Latitude"), 1, 0);
    areaGrid->addWidget(m_centreLat, 1, 1);
    areaGrid->addWidget(m_latRange, 1, 2);
    areaGrid->addWidget(new QLabel("Longitude"), 2, 0);
    areaGrid->addWidget(m_centreLon, 2, 1);
    areaGrid->addWidget(m_lonRange, 2, 2);

    auto* resolution = new QGroupBox("Resolution");
    auto* resGrid = new QGridLayout(resolution);
    resGrid->addWidget(new QLabel("Latitude"), 0, 0);
    resGrid->addWidget(m_latStep, 0, 1);
    resGrid->addWidget(new QLabel("Longitude"), 1, 0);
    resGrid->addWidget(m_lonStep, 1, 1);

    auto* checks = new QVBoxLayout;
    checks->addWidget(m_sameResolution);
    checks->addWidget(m_save);
    checks->addStretch(1);

    auto* projection = new QGroupBox("Projection");
    auto* projGrid = new QGridLayout(projection);
    projGrid->addWidget(new QLabel("Bearing"), 0, 0);
    projGrid->addWidget(m_bearingEdit, 0, 1);
    projGrid->addWidget(new QLabel("Step (Nm/d)"), 1, 0);
    projGrid->addWidget(m_stepEdit, 1, 1);
    auto* project = new QPushButton("Project");
    project->setObjectName("1019");
    project->setAutoDefault(false);
    projGrid->addWidget(project, 0, 2, 2, 1);

    auto* middle = new QHBoxLayout;
    middle->addWidget(area);
    middle->addWidget(resolution);
    auto* lower = new QHBoxLayout;
    lower->addLayout(checks);
    lower->addWidget(projection);

    auto* buttons = OkCancelButtons(this);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(middle);
    layout->addLayout(lower);
    layout->addWidget(buttons);

    // The window menu's About, here on the dialog's context menu.
    auto* about = new QAction("&About gribtrim...", this);
    // The action appears only on the right-click menu, because the policy set below lists the
    // widget's actions there.
    about->setObjectName("16");
    connect(about, &QAction::triggered, this, [this] { ShowAbout(); });
    addAction(about);
    setContextMenuPolicy(Qt::ActionsContextMenu);

    connect(browse, &QPushButton::clicked, this, [this] { OnBrowse(); });
    connect(project, &QPushButton::clicked, this, [this] { OnProject(); });
    // activated, unlike currentIndexChanged, fires only on a user's choice, so the constructor and
    // OnBrowse must select a time in the model themselves.
    connect(m_times, &QComboBox::activated, this, [this](int index) { OnTimeSelected(index); });
    // A list with nothing selected gives index -1, which std::max maps to the first filter, All;
    // any other index i becomes the CutFilter of value i.
    connect(m_filter, &QComboBox::currentIndexChanged, this,
            [this](int index) { m_model.SetFilter(static_cast<CutFilter>(std::max(0, index))); });
    // clicked rather than toggled, so ShowArea's setChecked shows the area's flag without writing
    // it back into the model.
    connect(m_save, &QCheckBox::clicked, this, [this](bool on) { m_model.SetSaveFlag(on); });
    // toggled, so the constructor's setChecked(true) also switches the model to one resolution for
    // all times.
    connect(m_sameResolution, &QCheckBox::toggled, this,
            [this](bool on) { m_model.SetSameResolution(on); });
    // activated keeps ShowArea's setCurrentIndex from pushing a step back into the model.
    connect(m_latStep, &QComboBox::activated, this, [this](int index) { m_model.SetLatStep(index); });
    connect(m_lonStep, &QComboBox::activated, this, [this](int index) { m_model.SetLonStep(index); });
    const std::pair<QLineEdit*, AreaField> edits[] = {{m_centreLat, AreaField::CentreLat},
                                                      {m_centreLon, AreaField::CentreLon},
                                                      {m_latRange, AreaField::LatRange},
                                                      {m_lonRange, AreaField::LonRange}};
    // editingFinished comes on Return and again when the edit loses the focus; OnAreaEdited drops
    // the second one because setText clears the edit's modified flag.
    for (const auto& [edit, field] : edits)
        connect(edit, &QLineEdit::editingFinished, this,
                [this, e = edit, f = field] { OnAreaEdited(e, f); });

    // Both projection edits start from the members' zero values, shown as "0".
    m_bearingEdit->setText(Number(m_bearing));
    m_stepEdit->setText(Number(m_step));
    // The connections already exist here, so if this changes the box, the toggled handler writes
    // the model's own value back to it.
    m_sameResolution->setChecked(m_model.SameResolution());

    // ReadFile clears m_fileName on failure, so the label set below stays empty for a file without
    // GRIB data. The model's first time is selected by hand because setCurrentIndex alone does not
    // reach OnTimeSelected; a good file starts with the Wind filter and one resolution for all
    // times.
    if (!m_fileName.isEmpty() && ReadFile()) {
        m_model.SelectTime(0);
        m_filter->setCurrentIndex(static_cast<int>(CutFilter::Wind));
        m_times->setCurrentIndex(0);
        m_sameResolution->setChecked(true);
        ShowArea();
    }
    m_fileLabel->setText(m_fileName);
}

bool CutDialog::ReadFile() {
    // Cleared before reading, so a failed read leaves no times of the previous file in the list.
    m_times->clear();
    if (!m_model.ReadFile(m_fileName.toStdString())) {
        Ui().MessageBox(m_fileName.toStdString() + " " + kNoGribDataText, MB_OK | MB_ICONERROR);
        m_fileName.clear();
        return false;
    }
    // Item i of the list is time i of the model, which the index passed to OnTimeSelected relies
    // on.
    for (const std::string& text : m_model.TimeTexts()) m_times->addItem(QString::fromStdString(text));
    return true;
}

void CutDialog::ShowArea() {
    // A null area, as when no file is read, shows the save box unchecked and both steps at "1";
    // the four texts come from the model in every case.
    const CutArea* area = m_model.CurrentArea();
    m_save->setChecked(area != nullptr && area->save);
    m_centreLat->setText(QString::fromStdString(m_model.AreaText(AreaField::CentreLat)));
    m_centreLon->setText(QString::fromStdString(m_model.AreaText(AreaField::CentreLon)));
    m_latRange->setText(QString::fromStdString(m_model.AreaText(AreaField::LatRange)));
    m_lonRange->setText(QString::fromStdString(m_model.AreaText(AreaField::LonRange)));
    m_latStep->setCurrentIndex(area != nullptr ? area->latStep : 0);
    m_lonStep->setCurrentIndex(area != nullptr ? area->lonStep : 0);
}

void CutDialog::OnTimeSelected(int index) {
    // With no messages, as after a failed read, the index is -1 and nothing is selected.
    if (m_model.Messages().empty()) return;
    m_model.SelectTime(index);
    ShowArea();
}

void CutDialog::OnAreaEdited(QLineEdit* edit, AreaField field) {
    // Only a text the user changed is applied: leaving an untouched edit must not copy this
    // time's area over the later ones.
    if (!edit->isModified() || m_model.CurrentArea() == nullptr) return;
    // ApplyAreaText returns the text to show: the area's value rewritten after success, as "4"
    // becoming "  4.000", or the unchanged value after a refusal. setText also clears the modified
    // flag, so a later focus loss does nothing.
    edit->setText(QString::fromStdString(m_model.ApplyAreaText(field, edit->text().toStdString())));
}

void CutDialog::OnBrowse() {
    // An empty path means the choice was cancelled, and the current file and areas stay.
    const QString path = AskOpenPath();
    if (path.isEmpty()) return;
    // Cleared first, so a failed read leaves no areas, messages or times of the old file.
    m_model.Clear();
    m_fileName = path;
    ReadFile();
    m_fileLabel->setText(m_fileName);
    // Index -1 when the read failed, which OnTimeSelected ignores; a good file starts at its first
    // time with the All filter.
    m_times->setCurrentIndex(m_times->count() > 0 ? 0 : -1);
    m_filter->setCurrentIndex(static_cast<int>(CutFilter::All));
    OnTimeSelected(m_times->currentIndex());
    // OnTimeSelected returns early without messages, so the area controls are refreshed here to
    // show the empty state.
    if (m_model.Messages().empty()) ShowArea();
}

// Bounds are inclusive: for 0 to 359, both 0 and 359 pass and 359.5 is refused. On refusal value
// keeps its old content, and the edit takes the focus with its text selected for retyping.
bool CutDialog::TakeNumber(QLineEdit* edit, float low, float high, float& value) {
    const std::optional<float> typed = ReadTypedFloat(edit->text().toStdString());
    bool ok = typed.has_value();
    const float v = typed.value_or(0.0f);
    if (!ok) {
        Ui().MessageBox("Please enter a number.", MB_OK | MB_ICONWARNING);
    } else if (v < low || v > high) {
        Ui().MessageBox("Please enter a number between " + Number(low).toStdString() + " and " +
                            Number(high).toStdString() + ".",
                        MB_OK | MB_ICONWARNING);
        ok = false;
    }
    if (!ok) {
        edit->setFocus();
        edit->selectAll();
        return false;
    }
    value = v;
    return true;
}

void CutDialog::OnProject() {
    // With no areas there is nothing to move, and no message is given.
    if (m_model.Areas().empty()) return;
    // The bearing is checked first and the step only if it passes, so at most one message shows. A
    // bearing taken before a refused step stays in m_bearing.
    if (!TakeNumber(m_bearingEdit, 0, 359, m_bearing) || !TakeNumber(m_stepEdit, 0, 10000, m_step))
        return;
    // The model gets the step in nautical miles a day and the bearing in degrees.
    m_model.Project(m_step, m_bearing);
}

void CutDialog::accept() {
    // The first two outcomes, no messages read or no areas to save, each show a warning and keep
    // the dialog open.
    switch (m_model.CheckSave()) {
    case SaveCheck::NoMessages:
        Ui().MessageBox(kNoGribsText, MB_OK | MB_ICONWARNING);
        return;
    case SaveCheck::NoAreas:
        Ui().MessageBox(kNoCutsText, MB_OK | MB_ICONWARNING);
        return;
    case SaveCheck::Ok:
        break;
    }
    // A cancelled choice leaves the dialog open without a message.
    const QString path = AskSavePath();
    if (path.isEmpty()) return;
    std::string why;
    // why receives the system's reason, which the message puts after the path and a colon.
    if (!m_model.Save(path.toStdString(), nullptr, &why)) {
        Ui().MessageBox(std::string(kCannotOpenText) + path.toStdString() + ": " + why,
                        MB_OK | MB_ICONWARNING);
        return;
    }
    // Only a successful save closes the dialog.
    QDialog::accept();
}

QString CutDialog::AskOpenPath() {
    // Limited to an existing file, with the current file preselected; an empty QString means the
    // choice was cancelled.
    QFileDialog dialog(this, "Open");
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix("bin");
    dialog.setNameFilters({"GRIB files (*.grb *.bin)", "All files (*)"});
    if (!m_fileName.isEmpty()) dialog.selectFile(m_fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().front();
}

QString CutDialog::AskSavePath() {
    // A name typed without a suffix gets .grb; an empty result means the choice was cancelled.
    QFileDialog dialog(this, "Save As");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix("grb");
    dialog.setNameFilters({"GRIB files (*.grb)", "All files (*)"});
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().front();
}

void CutDialog::ShowAbout() {
    // A modal box on the stack; its labels and button box belong to it through the layout and go
    // with it when exec returns.
    QDialog about(this);
    about.setObjectName("100");
    about.setWindowTitle("About gribtrim");
    auto* icon = new QLabel;
    icon->setPixmap(GribtrimIcon().pixmap(32, 32));
    auto* row = new QHBoxLayout;
    row->addWidget(icon);
    row->addWidget(new QLabel("gribtrim Version 3.1"), 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, &about, &QDialog::accept);
    auto* layout = new QVBoxLayout(&about);
    layout->addLayout(row);
    layout->addWidget(buttons);
    about.exec();
}
