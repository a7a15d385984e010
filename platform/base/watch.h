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
#include <cstdint>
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
    if (!list_) return;
    list_->entries.clear();  // a notification under way stops here
    list_->gone = 0;
  }
  ObserverList(const ObserverList&) = delete;
  ObserverList& operator=(const ObserverList&) = delete;

  // key: what the observer listens for, for tellKeyed; 0 for everything.
  void add(O* o, std::uint32_t key = 0) {
    if (!list_) list_ = std::make_shared<Shared>();
    list_->entries.push_back({o, false, key});
  }
  // The observer listens for something else from now on.
  void rekey(O* o, std::uint32_t key) {
    if (!list_) return;
    for (Entry& e : list_->entries)
      if (e.o == o) e.key = key;
  }
  // While observers are being told, one taken off stays in its place marked
  // gone, so the places of the others do not move under the notification;
  // the last notification under way to end sweeps the marks away.
  void remove(O* o) {
    if (!list_) return;
    Shared& s = *list_;
    if (s.telling == 0) {
      s.entries.erase(std::remove_if(s.entries.begin(), s.entries.end(), [&](const Entry& e) { return e.o == o; }),
                      s.entries.end());
      return;
    }
    for (Entry& e : s.entries)
      if (e.o == o && !e.gone) e.gone = true, ++s.gone;
  }
  bool empty() const { return !list_ || list_->entries.size() == list_->gone; }

  // Calls tell(observer) for each observer on the list when the call began
  // that is still on it when its turn comes, in the order they came.
  template <class F>
  void tell(F&& tell) const {
    tellWhere([](std::uint32_t) { return true; }, tell);
  }
  // The same, for the observers added with this key or with 0 only: the
  // others are passed over without being reached.
  template <class F>
  void tellKeyed(std::uint32_t key, F&& tell) const {
    tellWhere([key](std::uint32_t k) { return k == 0 || k == key; }, tell);
  }

 private:
  template <class Keyed, class F>
  void tellWhere(Keyed keyed, F& tell) const {
    if (!list_ || list_->entries.empty()) return;
    const std::shared_ptr<Shared> live = list_;
    const std::size_t count = live->entries.size();
    const Telling telling(*live);
    for (std::size_t i = 0; i < count && i < live->entries.size(); ++i) {
      const Entry e = live->entries[i];
      if (keyed(e.key) && (!e.gone || live->holds(e.o))) tell(*e.o);
    }
  }
  struct Entry {
    O* o;
    bool gone;  // taken off while a notification was under way
    std::uint32_t key;
  };
  struct Shared {
    std::vector<Entry> entries;
    int telling = 0;     // notifications under way
    std::size_t gone = 0;  // entries marked gone
    // Taken off, then put back meanwhile.
    bool holds(O* o) const {
      return std::any_of(entries.begin(), entries.end(), [&](const Entry& e) { return e.o == o && !e.gone; });
    }
  };
  // Counts a notification under way; the last one to end sweeps the marks.
  class Telling {
   public:
    explicit Telling(Shared& s) : s_(s) { ++s_.telling; }
    ~Telling() {
      if (--s_.telling > 0 || s_.gone == 0) return;
      s_.entries.erase(std::remove_if(s_.entries.begin(), s_.entries.end(), [](const Entry& e) { return e.gone; }),
                       s_.entries.end());
      s_.gone = 0;
    }
    Telling(const Telling&) = delete;
    Telling& operator=(const Telling&) = delete;

   private:
    Shared& s_;
  };
  std::shared_ptr<Shared> list_;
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
