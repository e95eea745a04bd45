// GamePort: what the services read of the running game and the panels they show on it. The
// services sit below the game and include none of it; the scene that builds them wires an
// implementation in (scenes/), and without one they read a first level and show nothing.
#pragma once

class GamePort {
 public:
  virtual ~GamePort() = default;

  // The level index of the attempt (0-based, as stored).
  virtual int level() const = 0;
  // The consent panel of the running scene: shown or hidden.
  virtual void ShowGdprPanel(bool on) = 0;

  // The wired port, or null. The scene keeps the object alive while it is wired.
  static GamePort* Get() { return current_; }
  static void Set(GamePort* port) { current_ = port; }
  // The level index through the wired port; 0 without one.
  static int Level() { return current_ ? current_->level() : 0; }

 private:
  static inline GamePort* current_ = nullptr;
};
