#include "GeoRefWindow.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QRubberBand>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>

#include "CNumbers.h"
#include "DialogButtons.h"
#include "Profile.h"
#include "TypedNumber.h"
#include "TypedPosition.h"
#include "UiServices.h"

std::optional<double> ParseGeoRefAngle(const std::string& text, bool longitude) {
    const auto units = ReadTypedAngle(text, longitude);
    if (!units) return std::nullopt;
    return *units / geo::kUnitsPerDegreeReal;
}

namespace {

int AskProjectionDialog(QWidget* parent) {
    QDialog d(parent);
    d.setWindowTitle("Which projection?");
    auto* group = new QGroupBox("Choose Projection", &d);
    auto* buttons = new QButtonGroup(&d);
    auto* box = new QVBoxLayout(group);
    const std::pair<const char*, int> kChoices[] = {
        {"Equidistant", IF_EQUIDISTANT}, {"Mercator", IF_MERCATOR}, {"Polar Stereographic", IF_POLAR}};
    for (const auto& [text, type] : kChoices) {
        auto* b = new QRadioButton(text, group);
        b->setChecked(type == IF_EQUIDISTANT);  // OK at once takes the equidistant projection
        buttons->addButton(b, type);
        box->addWidget(b);
    }
    auto* ok = new QDialogButtonBox(QDialogButtonBox::Ok, &d);
    QObject::connect(ok, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    auto* layout = new QVBoxLayout(&d);
    layout->addWidget(group);
    layout->addWidget(ok);
    if (d.exec() != QDialog::Accepted) return 0;
    return std::max(buttons->checkedId(), 0);
}

bool AskPointDialog(QWidget* parent, double& lat, double& lon) {
    QDialog d(parent);
    d.setWindowTitle("Georeference...");
    auto* latEdit = new QLineEdit("0000.00", &d);
    auto* lonEdit = new QLineEdit("0000.00", &d);
    latEdit->setObjectName("latitude");
    lonEdit->setObjectName("longitude");
    auto* form = new QFormLayout(&d);
    form->addRow("Latitude [-]ddmm.mm[N/S]", latEdit);
    form->addRow("Longitude [-]dddmm.mm[E/W]", lonEdit);
    form->addRow(OkCancelButtons(&d));
    // A text that is not read is said, and the dialog comes back with both texts to mend.
    while (d.exec() == QDialog::Accepted) {
        const std::string latText = latEdit->text().toStdString();
        const std::string lonText = lonEdit->text().toStdString();
        const auto readLat = ParseGeoRefAngle(latText, false);
        const auto readLon = ParseGeoRefAngle(lonText, true);
        if (readLat && readLon) {
            lat = *readLat;
            lon = *readLon;
            return true;
        }
        Ui().MessageBox(readLat ? TypedAngleRefusal(lonText, true)
                                : TypedAngleRefusal(latText, false),
                        MB_OK | MB_ICONWARNING);
    }
    return false;
}

constexpr char kSpacingRefusal[] = "Please enter a number between 0.1 and 90.";

// A grid's spacing as typed, in degrees (0.1 to 90); nullopt when refused.
std::optional<float> GridSpacing(const std::string& text) {
    const auto degrees = ReadTypedFloat(text);
    if (!degrees || *degrees < 0.1f || *degrees > 90.0f) return std::nullopt;
    return degrees;
}

void GridOptionsDialog(QWidget* parent, GridOptions& grid) {
    QDialog d(parent);
    d.setWindowTitle("Grid Options...");
    auto* group = new QGroupBox("Grid Mode", &d);
    auto* modes = new QButtonGroup(&d);
    auto* box = new QVBoxLayout(group);
    const char* kModes[] = {"Off", "North Pole", "Current Waypoint", "Proj. Centre"};
    for (int i = 0; i < 4; ++i) {
        auto* b = new QRadioButton(kModes[i], group);
        b->setChecked(grid.gridType == i);
        modes->addButton(b, i);
        box->addWidget(b);
    }
    auto* meridians = new QLineEdit(QString::number(grid.meridianSpacing), &d);
    auto* parallels = new QLineEdit(QString::number(grid.parallelSpacing), &d);
    meridians->setObjectName("meridians");
    parallels->setObjectName("parallels");
    auto* form = new QFormLayout(&d);
    form->addRow(group);
    form->addRow("Meridian Spacing (\u00b0)", meridians);
    form->addRow("Parallel Spacing (\u00b0)", parallels);
    form->addRow(OkCancelButtons(&d));
    // The spacings are read on OK, with a point or a comma before their decimals. One that is
    // no number of 0.1 to 90 degrees is said, and the dialog comes back to mend it.
    std::optional<float> meridian, parallel;
    for (;;) {
        if (d.exec() != QDialog::Accepted) return;
        meridian = GridSpacing(meridians->text().toStdString());
        parallel = GridSpacing(parallels->text().toStdString());
        if (meridian && parallel) break;
        Ui().MessageBox(kSpacingRefusal, MB_OK | MB_ICONWARNING);
        QLineEdit* wrong = meridian ? parallels : meridians;
        wrong->setFocus();
        wrong->selectAll();
    }
    grid.gridType = std::max(modes->checkedId(), 0);
    grid.meridianSpacing = *meridian;
    grid.parallelSpacing = *parallel;
    Profile profile(AppProfilePath().parent_path() / "photochart.INI");
    bool kept = profile.WriteInt("nordlyx", "ProjGridType", grid.gridType);
    char text[32];
    CSnprintf(text, sizeof text, "%3.2f", grid.meridianSpacing);
    kept = kept && profile.WriteString("nordlyx", "ProjMeridSpc", text);
    CSnprintf(text, sizeof text, "%3.2f", grid.parallelSpacing);
    kept = kept && profile.WriteString("nordlyx", "ProjParaSpc", text);
    if (!kept) TellProfileNotWritten(profile);
}

}  // namespace

class GeoRefWindow::View : public QWidget {
public:
    explicit View(GeoRefWindow* window) : QWidget(window), m_window(window) {
        setMinimumSize(200, 150);
        setMouseTracking(true);  // the projection is asked on the first movement
    }
    CRect Client() const { return CRect(0, 0, width(), height()); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        if (Mode() != nullptr) Mode()->Show(&p);
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() != Qt::LeftButton) return;
        m_start = e->position().toPoint();
        if (m_window->m_mouseMode <= 1) {
            if (!m_band) m_band = new QRubberBand(QRubberBand::Rectangle, this);
            m_band->setGeometry(QRect(m_start, QSize()));
            m_band->show();
        }
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        m_window->MoveAt(e->position().toPoint());
        if (m_band && m_band->isVisible()) m_band->setGeometry(QRect(m_start, e->position().toPoint()).normalized());
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() != Qt::LeftButton || Mode() == nullptr) return;
        const QPoint end = e->position().toPoint();
        switch (m_window->m_mouseMode) {
        case 0:
        case 1: {
            if (m_band) m_band->hide();
            const QRect r = QRect(m_start, end).normalized();
            const CRect sel(r.left(), r.top(), r.right(), r.bottom());
            if (m_window->m_mouseMode == 0) Mode()->IF_zoom_in(Client(), sel, nullptr, nullptr, nullptr);
            else Mode()->IF_zoom_out(Client(), sel, nullptr, nullptr, nullptr);
            update();
            break;
        }
        case 2:
            Mode()->IF_pan(Client(), POINT{m_start.x(), m_start.y()}, POINT{end.x(), end.y()}, nullptr,
                           nullptr, nullptr);
            update();
            break;
        default:
            m_window->ClickAt(end);
            break;
        }
    }

private:
    // The image being georeferenced; none once its display has gone.
    IF_UnreferencedDisplay* Mode() const { return m_window->m_mode; }
    GeoRefWindow* m_window;
    QRubberBand* m_band = nullptr;
    QPoint m_start;
};

GeoRefWindow::GeoRefWindow(IF_UnreferencedDisplay* mode, int kind) : m_mode(mode), m_kind(kind) {
    // Closed, the window deletes itself (Go), never under a question it has open.
    setWindowTitle(kind == IF_ROTATION_POINT ? "Veltrane Rvx - Choose Rotation Point..."
                                             : "Veltrane Rvx - Georeference...");
    setGeometry(30, 30, 670, 420);
    askProjection = [this] { return AskProjectionDialog(this); };
    nowMs = [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    };
    askPoint = [this](double& lat, double& lon) { return AskPointDialog(this, lat, lon); };
    auto* toolbar = new QToolBar(QStringLiteral("modes"), this);
    const char* kModes[] = {"Zoom In", "Zoom Out", "Pan"};
    for (int i = 0; i < 3; ++i) {
        m_modeActions[i] = toolbar->addAction(kModes[i], this, [this, i] {
            SetMouseMode(m_mouseMode == i ? 3 : i);
        });
        m_modeActions[i]->setCheckable(true);
    }
    toolbar->addAction("Zoom Full", this, [this] {
        if (m_mode == nullptr) return;
        m_mode->IF_zoom_full(m_view->Client(), nullptr, nullptr, nullptr);
        m_view->update();
        SetMouseMode(3);
    });
    toolbar->addAction("Zoom 1 to 1", this, [this] {
        if (m_mode == nullptr) return;
        m_mode->IF_zoom_1to1(m_view->Client(), nullptr, nullptr, nullptr);
        m_view->update();
        SetMouseMode(3);
    });
    toolbar->addSeparator();
    QAction* grid = toolbar->addAction("Set grid options...", this, [this] {
        auto* chooser = dynamic_cast<IF_RotationPointDisplay*>(m_mode);
        if (chooser) GridOptionsDialog(this, *chooser->GetGridOptions());
    });
    grid->setEnabled(kind == IF_ROTATION_POINT);  // the grid belongs to a warped chart
    m_view = new View(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(toolbar);
    layout->addWidget(m_view, 1);
}

void GeoRefWindow::SetMouseMode(int mode) {
    m_mouseMode = mode;
    for (int i = 0; i < 3; ++i) m_modeActions[i]->setChecked(m_mouseMode == i);
}

void GeoRefWindow::Notice(int code) {
    if (m_mode != nullptr) m_mode->UpdateNavWindow(code, 0.0f);
}

void GeoRefWindow::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (m_shown) return;
    m_shown = true;
    m_openedMs = nowMs();
    Ask([this] {
        if (m_kind == IF_ROTATION_POINT)
            return Ui().MessageBox(
                "You need to choose two points.\nThe first will be the centre of the projection.\n"
                "Choose the second to appear directly below the first when the chart is drawn.",
                MB_OK | MB_ICONINFORMATION, "Choose points...");
        return Ui().MessageBox(
            "This image needs to be georeferenced.\nDo this by clicking on a point on the "
            "chart and identifying it with a Lat/Lon.\nRepeat this process up to 3 times.",
            MB_OK | MB_ICONINFORMATION, "Georeference...");
    });
    Notice(0);
}

bool GeoRefWindow::WithinOpeningPause() const {
    // The click or movement that opened the window is not the user's first point.
    return !m_shown || nowMs() - m_openedMs < 2000;
}

void GeoRefWindow::MoveAt(QPoint) {
    if (m_complete || m_questions > 0 || m_kind == IF_ROTATION_POINT || m_mode->targetType != 0)
        return;
    if (WithinOpeningPause()) return;
    const int chosen = Ask(askProjection);
    // Not chosen: asked again at the next movement. The display may have gone meanwhile.
    if (chosen != 0 && m_mode != nullptr) m_mode->targetType = static_cast<e_IF_Display_Type>(chosen);
}

void GeoRefWindow::ClickAt(QPoint p) {
    if (m_complete || WithinOpeningPause()) return;
    // Before the projection is known a click adds no point.
    if (m_kind != IF_ROTATION_POINT && m_mode->targetType == 0) return;
    int x = p.x(), y = p.y();
    m_mode->ClientToWorld(x, y);
    double lat = 0, lon = 0;
    if (m_kind != IF_ROTATION_POINT && Ask([&] { return askPoint(lat, lon) ? 1 : 0; }) == 0) return;
    if (m_mode == nullptr) return;  // the display went while the point was asked
    // Within Ask: a georeference that cannot be written is told from there.
    const int added = Ask([&] {
        return m_mode->AddGeoRef(POINT{x, y}, static_cast<float>(lat), static_cast<float>(lon));
    });
    if (added != 0) {
        m_complete = true;  // the owner has its new mode object: this window's work is done
        Ask([] { return Ui().MessageBox("Georeferencing Complete", MB_OK); });
        // Unless the host dropped the display meanwhile, it redraws with the georeferenced image
        // in its place (a warp's chooser has notices of its own).
        if (m_mode != nullptr) {
            m_mode->window = nullptr;
            if (m_kind != IF_ROTATION_POINT) Notice(0);
            m_mode = nullptr;
        }
        close();
        return;
    }
    if (m_mode == nullptr) return;  // the display went while the message was shown
    const int needed =
        m_mode->targetType == IF_MERCATOR || m_kind == IF_ROTATION_POINT ? 2 : 3;
    setWindowTitle(QStringLiteral("Georeferencing. %1 points remaining.")
                       .arg(std::max(needed - m_mode->pointCount, 0)));
    m_view->update();
}

int GeoRefWindow::Ask(const std::function<int()>& question) {
    ++m_questions;
    const int answer = question();
    if (--m_questions == 0 && m_going) deleteLater();
    return answer;
}

void GeoRefWindow::Go() {
    if (m_going) return;
    m_going = true;
    if (m_questions == 0) deleteLater();
}

void GeoRefWindow::DisplayGone() {
    m_mode = nullptr;
    m_complete = true;  // nothing is left to abandon or to tell
    hide();
    Go();
}

void GeoRefWindow::closeEvent(QCloseEvent* e) {
    // Before a third point is in, the navigator's close box asks first: the points entered
    // would be lost.
    if (!m_complete && e->spontaneous() && m_mode->pointCount <= 2) {
        if (m_questions > 0) return e->ignore();  // a question of the window is open already
        const int answer = Ask([] {
            return Ui().MessageBox("Georeferencing is not complete. Are you sure?",
                                   MB_YESNO | MB_ICONQUESTION);
        });
        // The display may have gone meanwhile: then nothing is left to keep.
        if (answer != IDYES && !m_complete) return e->ignore();
    }
    if (!m_complete) {
        m_complete = true;
        m_mode->abandoned = 1;
        m_mode->window = nullptr;
        Notice(3);  // the host may drop the display now: the window touches it no more
        m_mode = nullptr;
    }
    e->accept();
    Go();
}
