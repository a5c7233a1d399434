/*
 * Implements the node-sharing list. Owning lists free their nodes, and on destruction their items.
 * Copies become non-owning cursors. Moves hand the nodes over and leave the source empty, so its
 * destructor frees nothing.
 */
#include "ObjList.h"

#include <utility>

ObjList& ObjList::operator=(const ObjList& other) {
    if (this == &other) return *this;
    if (m_ownsNodes) FreeNodes();
    m_head = other.m_head;
    m_ownsNodes = false;
    return *this;
}

ObjList::ObjList(ObjList&& other) noexcept
    : m_head(std::exchange(other.m_head, nullptr)), m_ownsNodes(other.m_ownsNodes) {}

ObjList& ObjList::operator=(ObjList&& other) noexcept {
    if (this == &other) return *this;
    if (m_ownsNodes) FreeNodes();
    m_head = std::exchange(other.m_head, nullptr);
    // The ownership flag travels with the nodes, so a moved cursor stays a cursor and a moved
    // owner stays an owner.
    m_ownsNodes = other.m_ownsNodes;
    return *this;
}

ObjList::~ObjList() {
    if (m_ownsNodes) DeleteAll();
}

void ObjList::FreeNodes() {
    while (m_head != nullptr) delete std::exchange(m_head, m_head->next);
}

void ObjList::Push(BaseObject* item) { m_head = new Node{item, m_head}; }

BaseObject* ObjList::Pop() {
    if (m_head == nullptr) return nullptr;
    Node* node = std::exchange(m_head, m_head->next);
    BaseObject* item = node->item;
    delete node;
    return item;
}

void ObjList::DeleteAll() {
    while (m_head != nullptr) delete Pop();
}

BaseObject* ObjList::RemoveIf(const void* key,
                              const std::function<bool(const void*, BaseObject*)>& match) {
    // Walking the link pointers rather than the nodes lets the head and an inner node be unlinked
    // by the same assignment.
    for (Node** link = &m_head; *link != nullptr; link = &(*link)->next) {
        if (!match(key, (*link)->item)) continue;
        Node* node = *link;
        *link = node->next;
        BaseObject* item = node->item;
        delete node;
        return item;
    }
    return nullptr;
}

void ObjList::InsertSorted(BaseObject* item,
                           const std::function<bool(BaseObject*, BaseObject*)>& before) {
    // With a strict before, an item goes after those it ties with. For example, inserting 5 into
    // 3, 5, 8 with before as less-than stops at 8, giving 3, 5, 5, 8.
    Node** link = &m_head;
    while (*link != nullptr && !before(item, (*link)->item)) link = &(*link)->next;
    *link = new Node{item, *link};
}

BaseObject* ObjList::Next() {
    if (m_ownsNodes) return Pop();  // on the list itself: nothing else holds the node any more
    if (m_head == nullptr) return nullptr;
    BaseObject* item = m_head->item;
    m_head = m_head->next;
    return item;
}
