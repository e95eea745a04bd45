// The UI templates of the game scene by name.
#pragma once

// "TargetIcon": one HUD target icon (a TargetUI with its found mark); "TargetImageFly": the icon
// of a found baby that flies from the prop to its HUD slot; "UiCoin": one coin of the coin burst.
void RegisterUiTemplates();
