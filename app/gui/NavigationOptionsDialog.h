#pragma once
// "Navigation Options" (dialog 107): every setting is a push button showing its value; pressing
// it asks for a new number on the keypad. Controls are found by their numbers.

#include <QDialog>
#include <functional>

#include "NavigationOptions.h"

class QAbstractButton;
class QButtonGroup;
class QPushButton;
class QRadioButton;

class NavigationOptionsDialog : public QDialog {
public:
    /// The current update time is edited in place (a later Cancel keeps it): get and set it.
    struct UpdateTime {
        std::function<float()> get;
        std::function<void(float)> set;
    };
    /// serverLoaded answers whether the outside current server is loaded.
    NavigationOptionsDialog(QWidget* parent, UpdateTime updateTime,
                            std::function<bool()> serverLoaded);

    /// Fields in, before the dialog is shown; out after OK.
    NavigationOptionsFields m_fields;

    /// Sets the button texts and the radio buttons from the fields (call before exec()).
    void InitDialog();
    /// Controls to fields (save) or fields to controls.
    void Exchange(bool save);
    /// The keypad edit of one of the nine buttons.
    void EditButton(int control);
    /// The check when "LKCS" is chosen.
    void OnCurrentServer();

    QPushButton* Button(int control) const;
    QRadioButton* Radio(int control) const;

    void accept() override;

private:
    float* FieldOf(int control);
    UpdateTime m_updateTime;
    std::function<bool()> m_serverLoaded;
};
