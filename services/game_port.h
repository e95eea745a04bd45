// What the services need of the game, which sits above them: the scene that holds both wires an
// implementation in. Without one the services read level index 0.
#pragma once

class ServicesGamePort {
 public:
  virtual ~ServicesGamePort() = default;
  // The level attempt's 0-based level index (GameController1.Ins.level).
  virtual int level() const = 0;

  static void Set(ServicesGamePort* port) { port_ = port; }
  static ServicesGamePort* Get() { return port_; }
  static int Level() { return port_ ? port_->level() : 0; }

 private:
  static inline ServicesGamePort* port_ = nullptr;
};
