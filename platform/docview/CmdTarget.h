#pragma once
// Commands by number. Every window, document and the application keep a table of
// {command range, handler, update handler}; a command travels along a route of such targets and
// the first one with an entry for it takes it.

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QLabel;

/// What an update handler may change about a command's menu item, toolbar button or status pane.
class CmdUI {
public:
    explicit CmdUI(int id) : m_id(id) {}
    int Id() const { return m_id; }

    void Enable(bool on = true) { m_enabled = on; }
    void SetCheck(int check = 1) { m_checked = check != 0; }
    void SetRadio(bool on = true) { m_checked = on; }
    void SetText(const std::string& text) { m_text = text; }

    bool Enabled() const { return m_enabled; }
    std::optional<bool> Checked() const { return m_checked; }
    const std::optional<std::string>& Text() const { return m_text; }

    /// Where the command is shown now: the menu being opened and the item's place in it, or
    /// null/-1 for a toolbar button or a status pane.
    QMenu* m_menu = nullptr;
    int m_index = -1;
    QAction* m_action = nullptr;
    QLabel* m_pane = nullptr;

    /// Writes the result into the action or the pane.
    void Apply() const;
    /// Takes the item out of the menu being opened (a toolbar button stays) and greys it.
    void RemoveFromMenu();

private:
    int m_id;
    bool m_enabled = true;
    std::optional<bool> m_checked;
    std::optional<std::string> m_text;
};

class CmdTarget {
public:
    using Handler = std::function<void(int id)>;
    using UpdateHandler = std::function<void(CmdUI&)>;

    virtual ~CmdTarget() = default;

    /// With ui null: runs the handler of id and answers true when there was one. With ui set:
    /// runs the update handler of id, or enables the item when only a handler exists; false when
    /// this target knows nothing of id. A later entry for the same number wins over an earlier
    /// one, so a derived class can take over a command of its base.
    virtual bool OnCmdMsg(int id, CmdUI* ui);

protected:
    void OnCommand(int id, Handler handler, UpdateHandler update = {});
    void OnCommandRange(int first, int last, Handler handler, UpdateHandler update = {});
    void OnUpdate(int id, UpdateHandler update);
    void OnUpdateRange(int first, int last, UpdateHandler update);

private:
    struct Entry {
        int first;
        int last;
        Handler handler;
        UpdateHandler update;
    };
    std::vector<Entry> m_entries;
};
