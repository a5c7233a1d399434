#pragma once
// The pick list: a modal list of large rows, ten a page, with "Up" and "Dn" paging keys, "OK"
// and "X". A click picks a row (shown inverted, numbered in the order of picking) or takes the
// pick back; the caller gets copies of the picked items, first pick first.

#include <QDialog>
#include <QRect>

#include <string>
#include <vector>

class QPushButton;

/// One row of the pick list.
struct PickListItem {
    static constexpr std::size_t kMaxLabel = 16;

    int value = 0;     ///< the caller's data (both users pass the row's position)
    int order = 0;     ///< 0 = not picked, else 1, 2, ... in the order of picking
    std::string label; ///< at most kMaxLabel characters

    PickListItem() = default;
    PickListItem(int v, int o, const std::string& text) : value(v), order(o) { SetLabel(text); }
    void SetLabel(const std::string& text) { label = text.substr(0, kMaxLabel); }
};

class CTchMenu : public QDialog {
public:
    static constexpr int kRowsPerPage = 10;
    // Control numbers (object names) of the keys.
    static constexpr int kIdOk = 1;
    static constexpr int kIdCancel = 2;
    static constexpr int kIdUp = 1006;
    static constexpr int kIdDown = 1007;

    explicit CTchMenu(const std::string& caption, QWidget* parent = nullptr);

    /// Adds a row; a non-zero order starts it picked with that order. Add every row before the
    /// dialog runs.
    void AddItem(int value, int order, const std::string& label);
    /// 0: one pick at a time (a new pick drops the previous one); 1: any number of picks.
    int m_multiple = 0;

    /// After OK with at least one pick: copies of the picked items, first pick first. Empty
    /// after cancel or with nothing picked.
    const std::vector<PickListItem>& Result() const { return m_result; }
    std::vector<PickListItem> TakeResult() { return std::move(m_result); }

    // The list as it stands (for the caller and for tests).
    const std::vector<PickListItem>& Items() const { return m_items; }
    int NumberPicked() const { return m_numberPicked; }
    int FirstVisible() const { return m_firstVisible; }
    /// The rectangle of visible row r (0 to 9) in widget coordinates.
    QRect RowRect(int r) const;

    void PageDown(); ///< "Dn": the next ten rows; the last page always shows exactly ten
    void PageUp();   ///< "Up": the previous ten rows, not before the first
    /// A click on visible row r: picks the row's item or takes its pick back; rows without an
    /// item are ignored.
    void ClickRow(int r);

    int exec() override;
    void accept() override;
    void reject() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void Unpick(std::size_t pos);
    void Prepare(); ///< shows or hides the paging keys for the list's length

    std::string m_caption;
    std::vector<PickListItem> m_items;
    std::vector<std::size_t> m_picked; ///< positions of the picked items, oldest first
    std::vector<PickListItem> m_result;
    int m_numberPicked = 0;
    int m_firstVisible = 0;
    QRect m_captionBox;
    QRect m_listArea;
    int m_rowHeight = 0;
    QPushButton* m_up = nullptr;
    QPushButton* m_down = nullptr;
};
