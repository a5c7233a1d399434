#pragma once
// "Choose Instrument System": one radio button per instrument system type; the Silva Nexus
// button is hidden, so that type can only stay chosen when it is the present one.

#include <QDialog>

class InstrumentSystem;
class QButtonGroup;

class InstrumentSystemDialog : public QDialog {
public:
    /// Control numbers of the radio buttons by instrument system type 0 to 8.
    static constexpr int kTypeControls[9] = {1000, 1002, 2200, 1001, 2201, 2203, 1083, 1107, 2202};

    explicit InstrumentSystemDialog(QWidget* parent = nullptr);

    /// In: the present type (-1 none). Out after OK: the checked type (-1 when none is checked).
    int m_selectedType = -1;

    void Exchange(bool save);
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QButtonGroup* m_types = nullptr;
    bool m_filled = false;
};

/// The command "chan&ge instruments ...": shows the choice with the present type; when the user
/// confirms another type it is written to "instrsys.d" and applied with SetType. True when the
/// type changed. A failed write is reported and the type is still applied for this run.
bool ChangeInstrumentSystem(QWidget* parent, InstrumentSystem& system);
