#pragma once
// The wind plot window: its document (the reopen flag of the window layout) and its view, the
// WindPlot picture with three buttons below it for the direction range (210), the span (211)
// and the speed range (212).

#include <QPushButton>

#include <functional>
#include <memory>

#include "Document.h"
#include "View.h"

class WindPlot;

class CWindDoc : public Document {
public:
    int m_reopen = 1;
    bool CanCloseFrame(ChildFrame* frame) override;
    void OnCloseDocument() override;
    /// Told the reopen flag as the document closes (the application's window layout).
    static std::function<void(Document*, int reopen)> s_closed;
};

class CWindView : public View {
public:
    CWindView();
    ~CWindView() override;

    void OnInitialUpdate() override;
    void OnUpdate(View* sender, long hint, void* object) override;
    void OnDraw(QPainter& painter) override;

    WindPlot* Plot() const { return m_plot.get(); }
    QPushButton* Button(int id) const;
    /// The button commands 210, 211 and 212.
    void OnButton(int id);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void LayOut();
    void SetButtonTexts();

    std::unique_ptr<WindPlot> m_plot;
    QPushButton* m_buttons[3] = {};
    bool m_initialised = false;
};
