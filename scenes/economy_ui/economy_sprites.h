// The pictures of the economy screens, drawn in code: one icon per catalogue entry (named by its
// `itemImage`), the card, tab and equip states, the wheel's parts.
#pragma once

class ItemScriptable;

// Registers them once per process.
void RegisterEconomySprites(const ItemScriptable& items);
