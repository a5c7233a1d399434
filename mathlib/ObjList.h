#pragma once
// A singly linked list of object pointers, used by readers to collect records before they
// know the count and as an object list by several subsystems.
//
// A list made by its constructor owns its nodes (not its items: those are deleted only by
// DeleteAll or by the owning list's destructor). A copy shares the nodes and is a cursor for
// Next: it never frees a node or an item, so a walk that stops part-way leaves the list whole.
// A cursor is valid only while the list it was copied from is not changed.

#include <functional>

#include "BaseObject.h"

class ObjList {
public:
    ObjList() = default;
    /// A cursor over the other list's nodes.
    ObjList(const ObjList& other) : m_head(other.m_head), m_ownsNodes(false) {}
    /// Makes this a cursor over the other list's nodes (a list of its own is let go first: its
    /// nodes are freed, its items are left alone).
    ObjList& operator=(const ObjList& other);
    ObjList(ObjList&& other) noexcept;
    ObjList& operator=(ObjList&& other) noexcept;
    /// An owning list deletes its items (DeleteAll); a cursor frees nothing.
    ~ObjList();

    /// A new node at the front.
    void Push(BaseObject* item);
    /// Removes the front node and returns its item; null when empty.
    BaseObject* Pop();
    /// Pops every item and deletes each non-null one.
    void DeleteAll();
    /// Removes the first item for which match(key, item) is true and returns it; null when none
    /// matches (the list is then unchanged).
    BaseObject* RemoveIf(const void* key,
                         const std::function<bool(const void* key, BaseObject* item)>& match);
    /// Inserts item before the first item for which before(item, that item) is true, otherwise
    /// at the end.
    void InsertSorted(BaseObject* item,
                      const std::function<bool(BaseObject* newItem, BaseObject* item)>& before);
    /// On a cursor: returns the front item and moves on to the next node; null at the end.
    /// On the owning list itself it takes the front node off, as Pop does.
    BaseObject* Next();

    bool IsEmpty() const { return m_head == nullptr; }

private:
    struct Node {
        BaseObject* item;
        Node* next;
    };
    void FreeNodes();

    Node* m_head = nullptr;
    bool m_ownsNodes = true;
};
