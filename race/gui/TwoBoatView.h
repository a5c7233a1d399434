#pragma once
// The two-boat view: the other boat now, where it was at the last reset of the two-boat link and
// the link's imaginary boat, as hull outlines on a plan with the true wind of the reset up; with
// "show all boats" the own boat now and at the reset and the wind lines too, with "show text"
// the bearing and distance of the other and the imaginary boat. Its title gives the wind
// direction of the reset. Fonts: "twobtfnt.d" (other boat, imaginary boat).

#include <QImage>

#include "RaceWindowDoc.h"
#include "TwoBoatPlan.h"
#include "View.h"
#include "ViewFontSet.h"
#include "ViewFontsDialog.h"

/// The two-boat view's document: only its reopen flag.
class VTwoBtDoc : public RaceWindowDoc {};

class VTwoBtView : public View {
public:
    static constexpr int kCmdShowAllBoats = 32920, kCmdShowText = 32921, kCmdFonts = 32922;

    VTwoBtView();
    ~VTwoBtView() override;

    /// Loads the fonts, builds the hull, takes the reference and registers with the link.
    void OnInitialUpdate() override;
    void OnDraw(QPainter& painter) override;

    /// The link's reset (and the first display): the reference courses and wind, and the title.
    void CaptureReference();
    /// The picture as drawn: the window's size plus a pixel each way, white where nothing is.
    QImage Picture() const;
    int Flags() const { return m_flags; }
    const TwoBoatPlan& Plan() const { return m_plan; }
    ViewFontSet& Fonts() { return m_fonts; }

private:
    TwoBoatPlan m_plan;
    ViewFontSet m_fonts;
    bool m_fontsLoaded = false;
    int m_flags = 0;
};

/// "Two-Boat Fonts" (dialog 173): the other boat's and the imaginary boat's label fonts.
class TwoBoatFontsDialog : public ViewFontsDialog {
public:
    static constexpr int kIdOtherBoatFont = 1147, kIdImaginaryBoatFont = 1148;
    explicit TwoBoatFontsDialog(VTwoBtView& view, QWidget* parent = nullptr);
};
