// FireBaseRemoteConfig: starts the remote-configuration SDK when its scene starts (dependency check,
// local defaults, a fetch with no cache age, activation when the fetch succeeded), logs every outcome
// and marks "Data_Ready" when a fetch task completed. Also the reads of the remote values the game uses.
#pragma once
#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/dispatcher.h"
#include "sdk/remoteconfig/remote_config.h"

class FireBaseRemoteConfig : public engine::Behaviour {
  HS_COMPONENT(FireBaseRemoteConfig, engine::Behaviour)

 public:
  sdk::DependencyStatus dependencyStatus = sdk::DependencyStatus::UnavailableOther;

  FireBaseRemoteConfig() { SetUpdateMask(engine::kWantsNone); }
  FireBaseRemoteConfig(const FireBaseRemoteConfig& o) : engine::Behaviour(o) {}
  void Start() override;

  void InitializeFirebase();
  engine::Task<sdk::TaskResult> FetchDataAsync();
  void FetchComplete(const sdk::TaskResult& fetchTask);

  // The active remote value of `key` as a 64-bit integer. A key no fetched set gives takes the local
  // default of assets/config/remote_defaults.json; a value that is not a whole number, or is outside
  // the key's range (RemoteDefaults), too, with an error line.
  static int64_t GetLong(const std::string& key);
};
