/*
 * Checks a linked list of named items and a scene lookup by name. A fixture appends four items,
 * two of them called "intro", and the tests read the list's ends, its items by index and its items
 * by name. The scene test repeats the exact, first-match name rule on scenes added to a demo.
 */
#include "TimelineTestSupport.h"

#include "timeline/EventList.h"
#include "timeline/SceneRegistry.h"

#include <gtest/gtest.h>

namespace {

struct NamedItem : ListItem {
    explicit NamedItem(const char* itemName) : text(itemName) {}
    const char* name() const override { return text; }
    const char* text;
};

class EventListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (NamedItem& item : items)
            list.append(&item);
    }
    // The items are linked through their own next pointers, so they are declared before the list
    // and outlive it.
    NamedItem items[4] = {NamedItem("intro"), NamedItem("Title"), NamedItem("intro"), NamedItem("end")};
    EventList list;
};

TEST_F(EventListTest, KeepsInsertionOrder)
{
    EXPECT_EQ(list.count, 4);
    EXPECT_EQ(list.head, &items[0]);
    EXPECT_EQ(list.tail, &items[3]);
    EXPECT_EQ(items[3].next, nullptr);
}

TEST_F(EventListTest, AtWalksForwardAndRestartsFromTheHeadForASmallerIndex)
{
    // The indices go up, back from 3 to 1, down to 0, up to 3 twice and back to 2, so a walk that
    // resumed from a stale place would give a wrong item.
    const int order[] = {0, 1, 2, 3, 1, 0, 3, 3, 2};
    for (int index : order)
        EXPECT_EQ(list.at(index), &items[index]) << "index " << index;
}

TEST_F(EventListTest, AtOutsideTheListIsNull)
{
    EXPECT_EQ(list.at(4), nullptr);
    EXPECT_EQ(list.at(-1), nullptr);
    EventList empty;
    EXPECT_EQ(empty.at(0), nullptr);
}

TEST_F(EventListTest, FindByNameIsExactAndTheFirstMatchWins)
{
    EXPECT_EQ(list.findByName("intro"), &items[0]);
    EXPECT_EQ(list.findByName("Title"), &items[1]);
    EXPECT_EQ(list.findByName("title"), nullptr);
    EXPECT_EQ(list.findByName("intr"), nullptr);
}

TEST(SceneRegistryTest, LookupsAreExactAndFindTheFirstOfTwoScenesOfOneName)
{
    TestDemo test;
    Scene& first = test.addScene("Tunnel");
    test.addScene("Tunnel");
    Scene& other = test.addScene("orb");
    EXPECT_EQ(findSceneByName(test.demo.scenes, "Tunnel"), &first);
    EXPECT_EQ(findSceneByName(test.demo.scenes, "tunnel"), nullptr);
    EXPECT_EQ(findSceneByName(test.demo.scenes, "orb"), &other);
    EXPECT_EQ(test.demo.scenes.tail, &other);
    EXPECT_EQ(other.next, nullptr);
}

}  // namespace
