// A magnet coin is a flat coin with a trigger box; the magnet carries its pulling zone (tagged
// "MagnetInfluence") on a child, whose parent the coins fly to.
#include "gameplay/coin_templates.h"

#include "engine/core/templates.h"
#include "engine/physics/colliders.h"
#include "gameplay/coin.h"
#include "gameplay/templates/shapes.h"

using namespace engine;

void RegisterCoinTemplates() {
  Templates::Register("CoinFake", [] {
    ShapeData s;
    s.name = "CoinFake";
    s.shape = "cylinder";
    s.position = {0, 0.8f, 0};
    s.size = {0.45f, 0.05f, 0.45f};
    s.color = Color(0.95f, 0.77f, 0.06f, 1.0f);
    s.collider = false;
    GameObject* coin = BuildShape(s, nullptr);
    auto* box = coin->AddComponent<BoxCollider>();
    box->SetSize({1.0f, 16.0f, 1.0f});
    box->SetIsTrigger(true);
    coin->AddComponent<CoinFake>();
    return coin;
  });
  Templates::Register("CoinMagnet", [] {
    GameObject* magnet = GameObject::Create("CoinMagnet");
    magnet->AddComponent<namChamXu>();
    GameObject* zone = GameObject::Create("MagnetZone", magnet->transform());
    zone->tag = "MagnetInfluence";
    auto* sphere = zone->AddComponent<SphereCollider>();
    sphere->SetRadius(4.0f);
    sphere->SetIsTrigger(true);
    return magnet;
  });
}
