#pragma once
// "Configure Isochrones": the fan of first headings and the timing of a plan, edited in place
// in the plan set-up document. Every value shows on a push button; a click asks for a new value
// on the number keypad with the present one in the prompt. OK marks the plan modified; Cancel
// after changes asks whether to keep them, and "no" puts the values back as they were when the
// dialog opened.
#include <QDialog>

#include "VPlnStpDoc.h"

class QPushButton;

class IsochroneConfigDialog : public QDialog {
public:
    enum Control : int {
        kFanDirection = 1074,
        kFanStep = 1075,
        kFanSteps = 1076,
        kStartTime = 1077,
        kStartDate = 1080,
        kTimeStep = 1078,
        kSteps = 1079,
    };

    /// Shows the document's values and keeps a copy of them in it.
    IsochroneConfigDialog(VPlnStpDoc& doc, QWidget* parent = nullptr);

    /// The keypad prompt of a value button and, when a value is taken, its effect.
    void OnButton(int control);
    bool Changed() const { return m_changed; }
    QString ButtonText(int control) const;

    /// Marks the plan modified, also when nothing changed.
    void accept() override;
    /// With changes: "Save changes to new data?" (yes keeps them, no restores, cancel stays).
    void reject() override;

private:
    void Show(int control);
    void ShowText(int control, const QString& text);

    VPlnStpDoc& m_doc;
    bool m_changed = false;
};
