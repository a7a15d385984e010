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
    ++list_->version;
  }
  // The observer listens for something else from now on.
  void rekey(O* o, std::uint32_t key) {
    if (!list_) return;
    for (Entry& e : list_->entries)
      if (e.o == o) e.key = key;
    ++list_->version;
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
      ++s.version;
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
  // others are passed over without being reached. The places of each key
  // are kept in an index made again after the list changed, so a list of
  // a hundred controls tells the one or two of a key without walking past
  // the others; should the list change while they are told, the rest are
  // found by walking it, as tell() does.
  template <class F>
  void tellKeyed(std::uint32_t key, F&& tell) const {
    if (!list_ || list_->entries.empty()) return;
    const std::shared_ptr<Shared> live = list_;
    const std::size_t count = live->entries.size();
    const Telling telling(*live);
    const auto keyed = [key](std::uint32_t k) { return k == 0 || k == key; };
    live->index();
    const std::uint64_t version = live->version;
    auto [all, allEnd] = live->placesOf(0);
    auto [own, ownEnd] = key == 0 ? std::make_pair(allEnd, allEnd) : live->placesOf(key);
    while (all != allEnd || own != ownEnd) {
      const bool allFirst = own == ownEnd || (all != allEnd && all->place < own->place);
      const std::size_t i = (allFirst ? all++ : own++)->place;
      if (i >= count || i >= live->entries.size()) return;
      tellAt(*live, i, keyed, tell);
      if (live->version != version) {
        tellFrom(*live, i + 1, count, keyed, tell);
        return;
      }
    }
  }

 private:
  template <class Keyed, class F>
  void tellWhere(Keyed keyed, F& tell) const {
    if (!list_ || list_->entries.empty()) return;
    const std::shared_ptr<Shared> live = list_;
    const std::size_t count = live->entries.size();
    const Telling telling(*live);
    tellFrom(*live, 0, count, keyed, tell);
  }
  struct Shared;
  template <class Keyed, class F>
  static void tellAt(Shared& live, std::size_t i, Keyed& keyed, F& tell) {
    const auto e = live.entries[i];
    if (keyed(e.key) && (!e.gone || live.holds(e.o))) tell(*e.o);
  }
  template <class Keyed, class F>
  static void tellFrom(Shared& live, std::size_t from, std::size_t count, Keyed& keyed, F& tell) {
    for (std::size_t i = from; i < count && i < live.entries.size(); ++i) tellAt(live, i, keyed, tell);
  }
  struct Entry {
    O* o;
    bool gone;  // taken off while a notification was under way
    std::uint32_t key;
  };
  // An entry's key and place, in the index by key.
  struct Place {
    std::uint32_t key;
    std::uint32_t place;
    bool operator<(const Place& p) const { return key != p.key ? key < p.key : place < p.place; }
  };
  struct Shared {
    std::vector<Entry> entries;
    int telling = 0;     // notifications under way
    std::size_t gone = 0;  // entries marked gone
    // Counts the changes of keys and places; byKey was made at indexed.
    std::uint64_t version = 0;
    std::uint64_t indexed = ~std::uint64_t{0};
    std::vector<Place> byKey;  // sorted by key, then place
    // Taken off, then put back meanwhile.
    bool holds(O* o) const {
      return std::any_of(entries.begin(), entries.end(), [&](const Entry& e) { return e.o == o && !e.gone; });
    }
    const std::vector<Place>& index() {
      if (indexed == version) return byKey;
      byKey.clear();
      byKey.reserve(entries.size());
      for (std::size_t i = 0; i < entries.size(); ++i)
        byKey.push_back({entries[i].key, static_cast<std::uint32_t>(i)});
      std::sort(byKey.begin(), byKey.end());
      indexed = version;
      return byKey;
    }
    // The places of one key, in order (index() made first).
    std::pair<typename std::vector<Place>::const_iterator, typename std::vector<Place>::const_iterator> placesOf(
        std::uint32_t key) const {
      const auto from = std::lower_bound(byKey.cbegin(), byKey.cend(), Place{key, 0});
      auto to = from;
      while (to != byKey.cend() && to->key == key) ++to;
      return {from, to};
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
      ++s_.version;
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
