#pragma once
// The keymaps and text records the script loads, as items of the Demo's keymap and text lists,
// found by their names.

#include "layers/Keymap.h"
#include "timeline/EventList.h"

struct KeymapItem : ListItem {
    const char* name() const override { return keymap.name; }
    Keymap keymap;
};

struct TextItem : ListItem {
    const char* name() const override { return record.name; }
    TextRecord record;
};
