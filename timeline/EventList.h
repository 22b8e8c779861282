#pragma once
// The intrusive lists that hold everything the script creates: timeline events (one list per
// kind), text records and keymaps. Items link themselves (an item is in at most one list), lists
// keep insertion order, which is script order, and name lookups are exact with the first match
// winning. A list never destroys what it holds: items live until the process ends.

#include <cstdint>

// The base of every event record, text record and keymap.
class ListItem {
public:
    ListItem() = default;
    ListItem(const ListItem&) = delete;
    ListItem& operator=(const ListItem&) = delete;
    virtual ~ListItem() = default;

    // The item's name, or null for items that have none (every event record).
    virtual const char* name() const { return nullptr; }

    ListItem* next = nullptr;
};

class EventList {
public:
    EventList() = default;
    EventList(const EventList&) = delete;
    EventList& operator=(const EventList&) = delete;
    virtual ~EventList() = default;

    // Links the item after the tail.
    void append(ListItem* item);

    // The item at index, or null when index is outside 0 .. count - 1. Walking with increasing
    // indices costs one step per call: the list remembers where the last access ended.
    ListItem* at(int32_t index);

    // The first item whose name equals name byte for byte; null when none does.
    ListItem* findByName(const char* name) const;

    // Deletes every item and empties the list. The show never calls this (its lists live until
    // the process ends); it serves owners whose lifetime is shorter, such as a test's.
    void destroyItems();

    ListItem* head = nullptr;
    ListItem* tail = nullptr;
    ListItem* cursor = nullptr;     // the item last returned by at(), null at first
    int32_t cursorIndex = 0;
    int32_t count = 0;
};
