/*
 * The view owns a start model and gives it dialog callbacks, so the model can ask for a line end,
 * a check of an end, or a windward-leeward setup without knowing any widgets. Each command changes
 * the model and then calls RunPass. RunPass either lays out again when the model asks for it, or
 * draws the model into the draw list and schedules a repaint. OnDraw only paints that list.
 * Nothing runs until OnInitialUpdate sets m_laidOut, and layout is skipped while the view has no
 * area.
 */
#include "VStartView.h"

#include <QImage>
#include <QPainter>

#include "CommsChannel.h"
#include "CommsGlobals.h"
#include "CountdownDialog.h"
#include "DataFolder.h"
#include "Document.h"
#include "InstrumentSystem.h"
#include "LineEndCheckDialog.h"
#include "LineEndDialog.h"
#include "StartOptionsDialog.h"
#include "StartTimerWorker.h"
#include "StringTable.h"
#include "UiServices.h"
#include "VStartFrm.h"
#include "VariableAccess.h"
#include "VariableDescriptor.h"
#include "WindHoldDialog.h"
#include "WindwardLeewardDialog.h"

namespace {

constexpr char kTitle[] = "start display";

float Latest(int n) {
    const float v = VariableValue(n);
    return v == kNoValue ? 0.0f : v;
}

}  // namespace

VStartView::VStartView() {
    // A cancelled dialog gives nullopt; OK gives whether a shot was received, along with the shot.
    m_model.dialogs.lineEnd = [this](const std::string& title, bool laser) -> std::optional<LineEndAnswer> {
        LineEndDialog dlg(this);
        dlg.prompt = title;
        dlg.laserMode = laser;
        if (dlg.exec() != QDialog::Accepted) return std::nullopt;
        return LineEndAnswer{dlg.shotReceived, dlg.shot};
    };
    m_model.dialogs.checkEnd = [this](StartModel& model, int end, const std::string& title) {
        // The dialog gets the checked end's history and redo list plus the opposite end; the index
        // is 1 for starboard and 0 for port.
        const bool starboard = end == StartModel::kStarboard;
        LineEndCheckDialog dlg(starboard ? model.starboardHistory : model.portHistory,
                               starboard ? model.starboardRedo : model.portRedo,
                               starboard ? model.portEnd : model.starboardEnd, starboard ? 1 : 0,
                               title, this);
        return dlg.exec() == QDialog::Accepted;
    };
    // The current setup is copied in and the edited one copied out; on cancel the caller gets
    // nullopt and keeps its setup.
    m_model.dialogs.windwardLeeward =
        [this](const WindwardLeewardSetup& start) -> std::optional<WindwardLeewardSetup> {
        WindwardLeewardDialog dlg(this);
        dlg.bearing = start.bearingMagnetic;
        dlg.lineToLeeward = start.lineToLeeward;
        dlg.leewardToWindward = start.leewardToWindward;
        dlg.reference = start.reference;
        if (dlg.exec() != QDialog::Accepted) return std::nullopt;
        WindwardLeewardSetup chosen;
        chosen.bearingMagnetic = dlg.bearing;
        chosen.lineToLeeward = dlg.lineToLeeward;
        chosen.leewardToWindward = dlg.leewardToWindward;
        chosen.reference = dlg.reference;
        return chosen;
    };
    AddCommands();
}

VStartView::~VStartView() = default;

void VStartView::AddCommands() {
    // Each line command pairs a menu id with a model operation, the line end it acts on and the
    // string-table id of its prompt.
    LineCommand(32904, &StartModel::SetEndFromBoat, StartModel::kPort, 700);
    LineCommand(34207, &StartModel::NudgeEnd, StartModel::kPort, 709);
    LineCommand(34208, &StartModel::SetEndByBearing, StartModel::kPort, 711);
    LineCommand(34209, &StartModel::SetEndByLength, StartModel::kPort, 713);
    LineCommand(34210, &StartModel::SetEndByLatLon, StartModel::kPort, 715);
    LineCommand(34215, &StartModel::CheckEnd, StartModel::kPort, 717);
    LineCommand(32905, &StartModel::SetEndFromBoat, StartModel::kPortAndLee, 701);
    LineCommand(32906, &StartModel::SetEndFromBoat, StartModel::kStarboard, 702);
    LineCommand(34211, &StartModel::NudgeEnd, StartModel::kStarboard, 710);
    LineCommand(34212, &StartModel::SetEndByBearing, StartModel::kStarboard, 712);
    LineCommand(34213, &StartModel::SetEndByLength, StartModel::kStarboard, 714);
    LineCommand(34214, &StartModel::SetEndByLatLon, StartModel::kStarboard, 716);
    LineCommand(34216, &StartModel::CheckEnd, StartModel::kStarboard, 718);
    LineCommand(32909, &StartModel::SetEndByLaser, StartModel::kPort, 704);
    LineCommand(32911, &StartModel::SetEndByLaser, StartModel::kPortAndLee, 705);
    LineCommand(32912, &StartModel::SetEndByLaser, StartModel::kStarboard, 706);
    OnCommand(34200, [this](int) {
        m_model.SetWindwardLeeward();
        RunPass();
    });
    OnCommand(34017, [this](int) { OnHoldWind(); });
    OnCommand(34018, [this](int) { OnToggleHold(); });
    OnCommand(32900, [this](int) {
        m_model.ToggleUnits();
        RunPass();
    });
    OnCommand(32901, [this](int) {
        m_model.ToggleTimeMode();
        RunPass();
    });
    OnCommand(32991,
              [this](int) {
                  // The toggle acts only with an instrument system of type kKrx, and the same test
                  // greys the command.
                  if (g_instrumentSystem != nullptr && g_instrumentSystem->Type() == kKrx)
                      m_model.ToggleInstrumentTimer();
              },
              [](CmdUI& ui) { ui.Enable(g_instrumentSystem != nullptr && g_instrumentSystem->Type() == kKrx); });
    OnCommand(32908, [this](int) { OnOptions(); });
    OnCommand(32902, [this](int) {
        m_model.ResetCountdown();
        RunPass();
    });
    OnCommand(32903, [this](int) { OnStartCountdown(); });
    // The window's own command is greyed while it is the active one.
    CmdTarget::OnUpdate(32896, [](CmdUI& ui) { ui.Enable(false); });
}

void VStartView::LineCommand(int id, int (StartModel::*op)(int, const std::string&), int end,
                             int prompt) {
    OnCommand(id, [this, op, end, prompt](int) {
        // The pass runs only when the operation returns nonzero; a zero result leaves the picture
        // as it is.
        if ((m_model.*op)(end, LoadString(prompt)) != 0) RunPass();
    });
}

StartPictureFonts VStartView::PictureFonts() const {
    StartPictureFonts f;
    // Slots past the loaded fonts fall back to the window's font in black. If only two fonts are
    // loaded, slots from index 2 on get the defaults, so the picture always has kStartFontCount
    // entries.
    for (int i = 0; i < kStartFontCount; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        if (i < m_fonts.Count()) {
            f.fonts[k] = m_fonts[i].Font();
            f.colours[k] = m_fonts[i].Colour();
        } else {
            f.fonts[k] = font();
            f.colours[k] = Qt::black;
        }
    }
    return f;
}

void VStartView::OnInitialUpdate() {
    // The timer format is asked for first, then the fonts and the settings. m_laidOut is set
    // before LayOut, which returns early without it.
    m_model.QueryTimerFormat();
    {
        // The fonts start from the window's own font when "strtfont.d" is missing.
        QImage probe(1, 1, QImage::Format_RGB32);
        QPainter dc(&probe);
        dc.setFont(font());
        m_fonts.Load(dc, kStartFontCount, DataFile("strtfont.d"));
    }
    m_model.LoadSettings();
    m_laidOut = true;
    LayOut();
}

void VStartView::LayOut() {
    if (!m_laidOut || width() <= 0 || height() <= 0) return;
    // The request is cleared before laying out so the RunPass that follows draws instead of laying
    // out again.
    m_model.ClearLayoutRequest();
    m_model.Layout(MeasureStartFonts(PictureFonts()), width(), height());
    RunPass();
}

void VStartView::RunPass() {
    if (!m_laidOut) return;
    // A pending layout request replaces the draw, because LayOut ends in its own RunPass.
    if (m_model.LayoutRequested()) {
        LayOut();
        return;
    }
    m_model.Draw(m_list);
    update();
}

void VStartView::resizeEvent(QResizeEvent* e) {
    View::resizeEvent(e);
    LayOut();
}

void VStartView::OnUpdate(View*, long hint, void*) {
    // Hint 1 also refreshes the data bar, but only when the parent frame is a VStartFrm; every
    // hint runs the pass.
    if (hint == 1)
        if (auto* frame = dynamic_cast<VStartFrm*>(GetParentFrame())) frame->RefreshDataBar();
    RunPass();
}

void VStartView::OnDraw(QPainter& painter) {
    if (!m_laidOut) return;
    PaintStartPicture(painter, m_list, PictureFonts());
}

void VStartView::OnStartCountdown() {
    CommsChannel* port = g_instrumentSystem != nullptr ? g_instrumentSystem->InstrumentPort() : nullptr;
    // When the port is there but Acquire gives 0, no countdown dialog is shown. Otherwise the port
    // is held while the dialog is open and released whether or not it was accepted.
    if (port != nullptr && port->Acquire(0, 0) == 0) return;
    CountdownDialog dlg(m_model, this);
    if (dlg.exec() == QDialog::Accepted) m_model.StartCountdown();
    if (port != nullptr) port->Release(0);
    RunPass();
}

std::string VStartView::TitleText() const {
    if (!m_model.windHold) return kTitle;
    // With speed 12.34 and direction 5, the title reads "start display: WIND HOLD ON tws 12.3 twd
    // 005°".
    return FormatText("%s: WIND HOLD ON tws %4.1f twd %03.0f\xC2\xB0", kTitle,
                      static_cast<double>(m_model.heldWindSpeed),
                      static_cast<double>(m_model.heldWindDirection));
}

void VStartView::UpdateTitle() {
    if (Document* doc = GetDocument()) doc->SetTitle(TitleText());
}

void VStartView::OnHoldWind() {
    WindHoldDialog dlg(m_model.heldWindDirection, m_model.heldWindSpeed, m_model.windHold, this);
    if (dlg.exec() != QDialog::Accepted) return;
    // Cancel changes nothing. The held values are replaced only when the hold is on, so turning
    // the hold off keeps the old ones.
    m_model.windHold = dlg.hold;
    if (dlg.hold) {
        m_model.heldWindDirection = dlg.heldDirection;
        m_model.heldWindSpeed = dlg.heldSpeed;
    }
    UpdateTitle();
    RunPass();
}

void VStartView::OnToggleHold() {
    // Turning the hold on takes the latest values of variables 7 and 9 as the held direction and
    // speed; a missing value becomes 0.
    m_model.windHold = !m_model.windHold;
    if (m_model.windHold) {
        m_model.heldWindDirection = Latest(7);
        m_model.heldWindSpeed = Latest(9);
    }
    UpdateTitle();
    RunPass();
}

void VStartView::OnOptions() {
    StartOptionsDialog dlg(m_fonts, m_model, this);
    // The pass runs whatever the dialog returns, because the dialog was given the fonts and the
    // model.
    dlg.exec();
    RunPass();
}
