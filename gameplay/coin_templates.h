// The magnet coin ("CoinFake") and the coin magnet ("CoinMagnet") templates; nothing in the game
// makes them but two operations of the controller.
#pragma once

void RegisterCoinTemplates();
