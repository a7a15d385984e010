#pragma once
// Ties between objects that do not own each other (a control and the data
// source it follows, a data source and its query, a window and the renderer
// that draws it), safe whichever side is destroyed first:
// - a subject, anything others follow, derives from Watchable; a Watch<T> on
//   it reads null once it is destroyed, so nothing calls into freed memory;
// - the subject keeps its followers in an ObserverList, which tells only
//   those still on the list when their turn comes, even when one leaves, or
//   the subject itself goes, while the others are told;
// - a follower holds its subject through a Subscription, which puts it on the
//   subject's list, takes it off when the subject changes or the follower is
//   destroyed, and leaves a subject that is gone alone.
// Single-threaded, as the windows and their data are.
#include <algorithm>
#include <memory>
#include <vector>

namespace lumenar {

class Watchable {
 protected:
  Watchable() = default;
  // A copy is another object, with a life of its own.
  Watchable(const Watchable&) noexcept {}
  Watchable& operator=(const Watchable&) noexcept { return *this; }
  ~Watchable() {
    if (alive_) *alive_ = false;
  }

 private:
  template <class>
  friend class Watch;
  // Made for the first Watch; shared with every Watch taken since.
  mutable std::shared_ptr<bool> alive_;
};

template <class T>
class Watch {
 public:
  Watch() = default;
  Watch(T* target) { *this = target; }  // NOLINT: a pointer that knows when its target is gone
  Watch& operator=(T* target) {
    target_ = target;
    alive_.reset();
    if (target) {
      const Watchable& w = *target;
      if (!w.alive_) w.alive_ = std::make_shared<bool>(true);
      alive_ = w.alive_;
    }
    return *this;
  }

  T* get() const { return alive_ && *alive_ ? target_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }

 private:
  T* target_ = nullptr;
  std::shared_ptr<bool> alive_;
};

template <class O>
class ObserverList {
 public:
  ObserverList() = default;
  ~ObserverList() {
    if (list_) list_->clear();  // a notification under way stops here
  }
  ObserverList(const ObserverList&) = delete;
  ObserverList& operator=(const ObserverList&) = delete;

  void add(O* o) {
    if (!list_) list_ = std::make_shared<std::vector<O*>>();
    list_->push_back(o);
  }
  void remove(O* o) {
    if (list_) list_->erase(std::remove(list_->begin(), list_->end(), o), list_->end());
  }
  bool empty() const { return !list_ || list_->empty(); }

  // Calls tell(observer) for each observer on the list when the call began
  // that is still on it when its turn comes, in the order they came.
  template <class F>
  void tell(F&& tell) const {
    if (!list_ || list_->empty()) return;
    const std::shared_ptr<std::vector<O*>> live = list_;
    const std::vector<O*> snapshot = *live;
    for (O* o : snapshot)
      if (std::find(live->begin(), live->end(), o) != live->end()) tell(*o);
  }

 private:
  std::shared_ptr<std::vector<O*>> list_;
};

// Subject has addObserver(Follower*) and removeObserver(Follower*).
template <class Subject, class Follower>
class Subscription {
 public:
  explicit Subscription(Follower* follower) : follower_(follower) {}
  ~Subscription() { set(nullptr); }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;

  Subject* get() const { return subject_.get(); }
  Subject* operator->() const { return get(); }
  Subject& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }

  void set(Subject* s) {
    if (Subject* old = subject_.get()) old->removeObserver(follower_);
    subject_ = s;
    if (s) s->addObserver(follower_);
  }

 private:
  Follower* follower_;
  Watch<Subject> subject_;
};

}  // namespace lumenar
