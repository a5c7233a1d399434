/*
 * Tests ObjList, a list of BaseObject pointers with push and pop at the head. A list copied from
 * another, by construction or by assignment, acts as a cursor: Next walks it without taking the
 * items, and only the list the items were pushed into (or moved to) deletes them, once each.
 * RemoveIf unlinks and returns the first item the predicate matches. InsertSorted places an item
 * after every item it does not sort ahead of. DeleteAll deletes each item and empties the list.
 * Item counts its own deletions so that ownership can be checked.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ObjList.h"

namespace {

// An item that counts its deletions.
struct Item : BaseObject {
    Item(int v, int* deleted = nullptr) : value(v), deletedCount(deleted) {}
    ~Item() override {
        if (deletedCount != nullptr) ++*deletedCount;
    }
    int value;
    int* deletedCount;
};

// Every object in these tests is an Item, so the downcast holds.
int ValueOf(BaseObject* item) { return static_cast<Item*>(item)->value; }

// The values in list order, read through a cursor.
std::vector<int> Values(const ObjList& list) {
    std::vector<int> out;
    // Copying gives a cursor, so walking it leaves the list's items and ownership alone.
    ObjList cursor(list);
    while (BaseObject* item = cursor.Next()) out.push_back(ValueOf(item));
    return out;
}

TEST(BaseObject, IsSameOnlyForItself) {
    Item a(1), b(1);
    EXPECT_TRUE(a.IsSame(&a));
    EXPECT_FALSE(a.IsSame(&b));
    EXPECT_FALSE(a.IsSame(nullptr));
}

TEST(ObjList, EmptyListGivesNull) {
    ObjList list;
    EXPECT_EQ(list.Pop(), nullptr);
    ObjList cursor(list);
    EXPECT_EQ(cursor.Next(), nullptr);
    EXPECT_EQ(list.RemoveIf(nullptr, [](const void*, BaseObject*) { return true; }), nullptr);
}

TEST(ObjList, PushPopKeepsFileOrderWhenFilledFromTheBack) {
    Item records[] = {Item(10), Item(20), Item(30)};
    ObjList list;
    for (auto& r : records) list.Push(&r);
    std::vector<int> array(3);
    // Push goes to the head, so pops come out last-first. Filling the array from its back restores
    // push order.
    for (int i = 2; i >= 0; --i) array[i] = ValueOf(list.Pop());
    EXPECT_EQ(array, (std::vector<int>{10, 20, 30}));
    EXPECT_TRUE(list.IsEmpty());
}

TEST(ObjList, RemoveIf) {
    Item a(1), b(2), c(3);
    auto byValue = [](const void* key, BaseObject* item) {
        return ValueOf(item) == *static_cast<const int*>(key);
    };
    struct Case {
        int key;
        BaseObject* want;
        std::vector<int> left;
    };
    // Pushing a, b, c leaves c at the head, so the walk reads 3, 2, 1. A key of 7 matches nothing,
    // returns null and leaves all three.
    const Case kCases[] = {
        {3, &c, {2, 1}},  // the head
        {2, &b, {3, 1}},
        {1, &a, {3, 2}},  // the last
        {7, nullptr, {3, 2, 1}},
    };
    for (const auto& k : kCases) {
        ObjList list;
        list.Push(&a);
        list.Push(&b);
        list.Push(&c);
        EXPECT_EQ(list.RemoveIf(&k.key, byValue), k.want) << k.key;
        EXPECT_EQ(Values(list), k.left) << k.key;
        // Empty the list before it goes out of scope, because a list deletes its items and these
        // live on the stack.
        while (list.Pop() != nullptr) {
        }
    }
}

TEST(ObjList, InsertSorted) {
    // With a strict less-than, an equal value goes after the ones already there: inserting 4 into
    // 2, 4 gives 2, 4, 4.
    auto before = [](BaseObject* n, BaseObject* item) { return ValueOf(n) < ValueOf(item); };
    struct Case {
        const char* name;
        std::vector<int> start;
        int value;
        std::vector<int> want;
    };
    const Case kCases[] = {
        {"empty", {}, 5, {5}},
        {"before the first", {2, 4}, 1, {1, 2, 4}},
        {"in the middle", {2, 4}, 3, {2, 3, 4}},
        {"at the end", {2, 4}, 9, {2, 4, 9}},
        {"after equals", {2, 4}, 4, {2, 4, 4}},
    };
    for (const auto& c : kCases) {
        ObjList list;
        for (int v : c.start) list.InsertSorted(new Item(v), before);
        list.InsertSorted(new Item(c.value), before);
        EXPECT_EQ(Values(list), c.want) << c.name;
    }  // each list deletes its items
}

TEST(ObjList, CursorWalkLeavesTheListWhole) {
    int deleted = 0;
    {
        ObjList list;
        for (int v : {1, 2, 3}) list.Push(new Item(v, &deleted));
        {
            ObjList cursor(list);
            EXPECT_EQ(ValueOf(cursor.Next()), 3);  // a walk that stops part-way
        }
        ObjList assigned;
        // Assignment from the owning list also gives a cursor. It reads the head, 3, and deletes
        // nothing.
        assigned = list;
        EXPECT_EQ(ValueOf(assigned.Next()), 3);
        EXPECT_EQ(deleted, 0);
        EXPECT_EQ(Values(list), (std::vector<int>{3, 2, 1}));
    }
    EXPECT_EQ(deleted, 3);  // the owning list deletes its items once
}

TEST(ObjList, DeleteAllDeletesEachItemAndSkipsNull) {
    int deleted = 0;
    ObjList list;
    list.Push(new Item(1, &deleted));
    // A null entry is allowed, and DeleteAll passes over it: three entries give two deletions.
    list.Push(nullptr);
    list.Push(new Item(2, &deleted));
    list.DeleteAll();
    EXPECT_EQ(deleted, 2);
    EXPECT_TRUE(list.IsEmpty());
}

TEST(ObjList, MovedListKeepsOwnership) {
    int deleted = 0;
    {
        ObjList moved;
        {
            ObjList list;
            list.Push(new Item(1, &deleted));
            // The move hands ownership to the target. The source's scope end deletes nothing, and
            // the target's scope end deletes the one item.
            moved = std::move(list);
        }
        EXPECT_EQ(deleted, 0);
        EXPECT_EQ(Values(moved), (std::vector<int>{1}));
    }
    EXPECT_EQ(deleted, 1);
}

}  // namespace
