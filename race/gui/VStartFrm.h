#pragma once
// The start display's frame: a data bar of its own along the top (its cells kept in
// "Startbar.d"), the start picture below. The data bar is the program's; the program hands the
// frame the way to make one and to refresh it.

#include <functional>

#include "ChildFrame.h"

class QWidget;

class VStartFrm : public ChildFrame {
public:
    struct DataBarHooks {
        /// Makes a data bar in parent whose layout file is the data folder's "Startbar.d".
        std::function<QWidget*(QWidget* parent)> create;
        /// One refresh of the bar's values.
        std::function<void(QWidget* bar)> refresh;
    };
    static DataBarHooks s_dataBar;

    VStartFrm();
    bool OnCreateClient() override;

    QWidget* DataBar() const { return m_dataBar; }
    void RefreshDataBar();
    /// "&Databar": shows or hides the bar.
    void ToggleDataBar();

private:
    QWidget* m_dataBar = nullptr;
};
