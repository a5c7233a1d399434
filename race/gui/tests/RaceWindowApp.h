#pragma once
// A program of one window kind for the race windows' tests: a main frame with its MDI area and
// the window's template; Open makes a document and its window as the window command does.

#include <QApplication>

#include <memory>
#include <string>

#include "App.h"
#include "ChildFrame.h"
#include "DocTemplate.h"
#include "Document.h"
#include "MainFrame.h"

class RaceWindowApp : public App {
public:
    explicit RaceWindowApp(std::unique_ptr<DocTemplate> window) {
        m_window = AddDocTemplate(std::move(window));
        m_pMainWnd = new MainFrame(1);
        m_pMainWnd->resize(900, 600);
        m_pMainWnd->show();
    }
    ~RaceWindowApp() override {
        CloseAllDocuments();
        delete m_pMainWnd;
    }
    /// A new window titled title, 700 x 400; null when its frame could not be made.
    ChildFrame* Open(const std::string& title) {
        Document* doc = m_window->CreateNewDocument();
        ChildFrame* frame = m_window->CreateNewFrame(doc);
        if (frame == nullptr) return nullptr;
        doc->SetTitle(title);
        frame->resize(700, 400);
        m_window->InitialUpdateFrame(frame, doc, true);
        QApplication::processEvents();
        return frame;
    }

private:
    DocTemplate* m_window;
};

/// The pixels of image that have exactly this colour.
inline int CountPixels(const QImage& image, QRgb colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == colour ? 1 : 0;
    return n;
}
