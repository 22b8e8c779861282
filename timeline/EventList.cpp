/*
 * Chains items through their own next pointers, while head, tail, count and the cursor are kept in
 * step.
 */
#include "timeline/EventList.h"

#include <cstring>

void EventList::append(ListItem* item)
{
    item->next = nullptr;
    if (tail)
        tail->next = item;
    else
        head = item;
    tail = item;
    ++count;
}

ListItem* EventList::at(int32_t index)
{
    if (index < 0 || index >= count)
        return nullptr;
    // Links only run forward, so an earlier index restarts at the head: after at(5), at(7) takes
    // two steps, and at(2) restarts and takes two.
    if (!cursor || index < cursorIndex) {
        cursor = head;
        cursorIndex = 0;
    }
    while (cursorIndex < index) {
        cursor = cursor->next;
        ++cursorIndex;
    }
    return cursor;
}

ListItem* EventList::findByName(const char* name) const
{
    for (ListItem* item = head; item; item = item->next) {
        const char* itemName = item->name();
        if (itemName && std::strcmp(itemName, name) == 0)
            return item;
    }
    return nullptr;
}

void EventList::destroyItems()
{
    ListItem* item = head;
    while (item) {
        ListItem* following = item->next;
        delete item;
        item = following;
    }
    // The cursor must go too, as it may point at a deleted item.
    head = tail = cursor = nullptr;
    cursorIndex = 0;
    count = 0;
}
