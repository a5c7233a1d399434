#pragma once
// The weather-file service window's frame: a bar with the action list, the action's button, the
// remove button and help; the catalogue tree and the selection list side by side. When it opens,
// a catalogue fetched by an earlier update is unpacked and put in place.

#include <functional>

#include "ChildFrame.h"

class QComboBox;
class QPushButton;
class QSplitter;
class QToolButton;
class VZeloListView;
class VZeloTreeView;

class VZeloMainFrame : public ChildFrame {
public:
    VZeloMainFrame();

    bool OnCreateClient() override;
    /// "zlx.ini.bz2" of the updates folder ("data files"/"zelorupdates") into "zlx.ini" of the
    /// data folder.
    void UnpackCatalogue();
    /// Button 2215: the chosen action.
    void OnTransfer();
    /// The action list's choice changed: the button's text follows it.
    void OnActionChanged();
    void OnHelp();
    /// Widens the window so that the list's pane is at least width pixels wide, the tree's pane
    /// keeping its width; never narrows it.
    void WidenList(int width);

    VZeloTreeView* TreeView() const { return m_tree; }
    VZeloListView* ListView() const { return m_list; }

    /// Told (later, on the user-interface thread) when files were downloaded and the window
    /// closed: the chart view takes the new files.
    static std::function<void()> s_downloadFinished;

private:
    void CloseWindow();
    QComboBox* m_action = nullptr;
    QPushButton* m_transfer = nullptr;
    QToolButton* m_remove = nullptr;
    QToolButton* m_help = nullptr;
    VZeloTreeView* m_tree = nullptr;
    VZeloListView* m_list = nullptr;
    QSplitter* m_splitter = nullptr;
};
