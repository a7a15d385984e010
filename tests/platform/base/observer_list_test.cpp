// Who an observer list tells when observers come and go while they are told:
// the windows' controls leave and join the data they follow from inside the
// very notifications they get.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/watch.h"

namespace lumenar {
namespace {

struct Named {
  std::string name;
  std::function<void()> onTold;
};

using Log = std::vector<std::string>;

// Who was told, in order; a nested call marks its names with a quote.
Log told;
std::string mark;
void tellOne(Named& n) {
  told.push_back(n.name + mark);
  if (n.onTold) n.onTold();
}

// A list of a, b, c, d told once; each may act on the list when told.
struct Case {
  const char* what;
  std::function<void(ObserverList<Named>&, std::vector<Named>&, Named& late)> act;  // installed before the call
  Log told;            // who the call told, in order
  Log toldAfterwards;  // who a second call tells
};

TEST(ObserverListTest, TellsThoseOnTheListWhenTheirTurnComes) {
  const std::vector<Case> cases = {
      {"nobody leaves", [](auto&, auto&, auto&) {}, {"a", "b", "c", "d"}, {"a", "b", "c", "d"}},
      {"b takes c off",
       [](auto& list, auto& all, auto&) { all[1].onTold = [&] { list.remove(&all[2]); }; },
       {"a", "b", "d"},
       {"a", "b", "d"}},
      {"b takes itself and a off",
       [](auto& list, auto& all, auto&) {
         all[1].onTold = [&] {
           list.remove(&all[1]);
           list.remove(&all[0]);
         };
       },
       {"a", "b", "c", "d"},
       {"c", "d"}},
      {"a adds a late one: told next time, after the others",
       [](auto& list, auto& all, auto& late) { all[0].onTold = [&] { list.add(&late); }; },
       {"a", "b", "c", "d"},
       {"a", "b", "c", "d", "late"}},
      {"c takes d off and puts it back: told now and, last, next time",
       [](auto& list, auto& all, auto&) {
         all[2].onTold = [&] {
           list.remove(&all[3]);
           list.add(&all[3]);
         };
       },
       {"a", "b", "c", "d"},
       {"a", "b", "c", "d"}},
      {"b tells the list again and takes c off within it",
       [](auto& list, auto& all, auto&) {
         all[1].onTold = [&] {
           all[1].onTold = nullptr;
           all[0].onTold = [&] { list.remove(&all[2]); };
           mark = "'";
           list.tell(tellOne);
           mark.clear();
           all[0].onTold = nullptr;
         };
       },
       {"a", "b", "a'", "b'", "d'", "d"},
       {"a", "b", "d"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Named> all = {{"a", nullptr}, {"b", nullptr}, {"c", nullptr}, {"d", nullptr}};
    Named late{"late", nullptr};
    ObserverList<Named> list;
    for (Named& n : all) list.add(&n);
    c.act(list, all, late);
    told.clear();
    list.tell(tellOne);
    EXPECT_EQ(told, c.told);
    for (Named& n : all) n.onTold = nullptr;
    late.onTold = nullptr;
    told.clear();
    list.tell(tellOne);
    EXPECT_EQ(told, c.toldAfterwards);
  }
}

// Told by key: those of the key and those of every key (0), in the order
// they came, also when keys change, observers come and go or the list is
// told again while they are told.
TEST(ObserverListTest, TellsByKeyThoseOfTheKeyAndOfEveryKeyInTheirOrder) {
  struct KeyedCase {
    const char* what;
    std::function<void(ObserverList<Named>&, std::vector<Named>&, Named& late)> act;
    Log told;            // told by key 1
    Log toldAfterwards;  // by key 1 again
  };
  // a and e hear every key, b and d key 1, c key 2.
  const std::vector<KeyedCase> cases = {
      {"nothing changes", [](auto&, auto&, auto&) {}, {"a", "b", "d", "e"}, {"a", "b", "d", "e"}},
      {"b gives c key 1: c's turn comes after",
       [](auto& list, auto& all, auto&) { all[1].onTold = [&] { list.rekey(&all[2], 1); }; },
       {"a", "b", "c", "d", "e"},
       {"a", "b", "c", "d", "e"}},
      {"b gives d key 2: d is passed over",
       [](auto& list, auto& all, auto&) { all[1].onTold = [&] { list.rekey(&all[3], 2); }; },
       {"a", "b", "e"},
       {"a", "b", "e"}},
      {"a gives b key 2 before b's turn",
       [](auto& list, auto& all, auto&) { all[0].onTold = [&] { list.rekey(&all[1], 2); }; },
       {"a", "d", "e"},
       {"a", "d", "e"}},
      {"b takes d off",
       [](auto& list, auto& all, auto&) { all[1].onTold = [&] { list.remove(&all[3]); }; },
       {"a", "b", "e"},
       {"a", "b", "e"}},
      {"a adds a late one of key 1: told next time, last",
       [](auto& list, auto& all, auto& late) { all[0].onTold = [&] { list.add(&late, 1); }; },
       {"a", "b", "d", "e"},
       {"a", "b", "d", "e", "late"}},
      {"b tells key 1 again, where a takes d off",
       [](auto& list, auto& all, auto&) {
         all[1].onTold = [&] {
           all[1].onTold = nullptr;
           all[0].onTold = [&] { list.remove(&all[3]); };
           mark = "'";
           list.tellKeyed(1, tellOne);
           mark.clear();
           all[0].onTold = nullptr;
         };
       },
       {"a", "b", "a'", "b'", "e'", "e"},
       {"a", "b", "e"}},
      {"d tells key 2 within key 1",
       [](auto& list, auto& all, auto&) {
         all[3].onTold = [&] {
           all[3].onTold = nullptr;
           mark = "'";
           list.tellKeyed(2, tellOne);
           mark.clear();
         };
       },
       {"a", "b", "d", "a'", "c'", "e'", "e"},
       {"a", "b", "d", "e"}},
  };
  for (const KeyedCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Named> all = {{"a", nullptr}, {"b", nullptr}, {"c", nullptr}, {"d", nullptr}, {"e", nullptr}};
    Named late{"late", nullptr};
    ObserverList<Named> list;
    const std::uint32_t keys[] = {0, 1, 2, 1, 0};
    for (std::size_t i = 0; i < all.size(); ++i) list.add(&all[i], keys[i]);
    c.act(list, all, late);
    told.clear();
    list.tellKeyed(1, tellOne);
    EXPECT_EQ(told, c.told);
    for (Named& n : all) n.onTold = nullptr;
    late.onTold = nullptr;
    told.clear();
    list.tellKeyed(1, tellOne);
    EXPECT_EQ(told, c.toldAfterwards);
  }
}

TEST(ObserverListTest, EmptyOnceEveryObserverLeftEvenWhileTheyAreTold) {
  Named a{"a", nullptr}, b{"b", nullptr};
  ObserverList<Named> list;
  EXPECT_TRUE(list.empty());
  list.add(&a);
  list.add(&b);
  bool emptyInside = false;
  a.onTold = [&] {
    list.remove(&a);
    list.remove(&b);
    emptyInside = list.empty();
  };
  list.tell([](Named& n) {
    if (n.onTold) n.onTold();
  });
  EXPECT_TRUE(emptyInside);
  EXPECT_TRUE(list.empty());
}

TEST(ObserverListTest, AListDestroyedWhileItTellsStopsThere) {
  Named a{"a", nullptr}, b{"b", nullptr};
  auto list = std::make_unique<ObserverList<Named>>();
  list->add(&a);
  list->add(&b);
  a.onTold = [&] { list.reset(); };
  told.clear();
  list->tell(tellOne);
  EXPECT_EQ(told, Log{"a"});
}

}  // namespace
}  // namespace lumenar
