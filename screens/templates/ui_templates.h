// The UI templates of the game scene by name.
#pragma once

// "TargetIcon": one HUD target icon (a TargetUI with its found mark).
void RegisterUiTemplates();
