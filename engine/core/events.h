// Multicast events: copy-on-write handler lists, raised only when someone listens.
#pragma once
#include <functional>
#include <memory>
#include <vector>

namespace engine {

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;
  Event() = default;
  // Handlers belong to one instance: a copy (Instantiate) starts with none.
  Event(const Event&) {}
  Event& operator=(const Event&) { return *this; }

  int Add(Handler h) {
    auto next = std::make_shared<List>(list_ ? *list_ : List{});
    int id = ++nextId_;
    next->push_back({id, std::move(h)});
    list_ = std::move(next);
    return id;
  }
  void Remove(int id) {
    if (!list_) return;
    auto next = std::make_shared<List>();
    for (auto& e : *list_) if (e.id != id) next->push_back(e);
    list_ = next->empty() ? nullptr : std::move(next);
  }
  void Clear() { list_.reset(); }
  bool empty() const { return !list_ || list_->empty(); }
  explicit operator bool() const { return !empty(); }
  size_t size() const { return list_ ? list_->size() : 0; }

  // Runs the handlers present when raised; a handler that changes the list does not disturb the walk.
  void Invoke(Args... args) const {
    std::shared_ptr<const List> snapshot = list_;
    if (!snapshot) return;
    for (auto& e : *snapshot) e.fn(args...);
  }
  void operator()(Args... args) const { Invoke(args...); }

 private:
  struct Entry { int id; Handler fn; };
  using List = std::vector<Entry>;
  std::shared_ptr<const List> list_;
  int nextId_ = 0;
};

}  // namespace engine
