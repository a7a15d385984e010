#pragma once
// A Qt item model over rows a dataset fetches on demand (grids, lookup
// lists): it shows the rows fetched so far, fetches a page more when the
// view scrolls to the end, and takes in the rows the window's own code made
// the dataset fetch meanwhile (a locate, a move past the fetched rows).
//
// The view reads while it paints, where an error box cannot open: a dataset
// that fails to fetch shows nothing more, and the window's own code meets the
// error when it next touches the dataset.
#include <QAbstractItemModel>
#include <exception>

namespace lumenar::qt {

template <class Model>
class FetchedRows : public Model {
 public:
  static constexpr int kPageRows = 50;

  int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : shown_; }

  bool canFetchMore(const QModelIndex& parent) const override {
    return !parent.isValid() && !detached_ && safely([&] { return fetched() > shown_ || moreToFetch(); }, false);
  }

  void fetchMore(const QModelIndex& parent) override {
    if (parent.isValid() || detached_) return;
    if (safely([&] { return fetched(); }, 0) <= shown_) safely([&] { return fetchRows(kPageRows); }, 0);
    catchUp();
  }

  // A new result: the view opens on a first page.
  void resetRows() {
    this->beginResetModel();
    forget();
    int have = safely([&] { return fetched(); }, 0);
    if (have < kPageRows && safely([&] { return moreToFetch(); }, false))
      have += safely([&] { return fetchRows(kPageRows - have); }, 0);
    shown_ = have;
    this->endResetModel();
  }

  void catchUp() {
    if (detached_) return;
    int have = safely([&] { return fetched(); }, 0);
    if (have <= shown_) return;
    this->beginInsertRows({}, shown_, have - 1);
    shown_ = have;
    this->endInsertRows();
  }

  // The control is going (its own parts may be gone already): from here on
  // the model is empty and never reads it, while the view lets go of it.
  void detach() {
    this->beginResetModel();
    detached_ = true;
    shown_ = 0;
    forget();
    this->endResetModel();
  }

 protected:
  bool detached() const { return detached_; }
  virtual int fetched() const = 0;
  virtual bool moreToFetch() const = 0;
  virtual int fetchRows(int rows) = 0;
  virtual void forget() {}

  template <class F, class T>
  static T safely(F&& read, T fallback) {
    try {
      return read();
    } catch (const std::exception&) {
      return fallback;
    }
  }

 private:
  int shown_ = 0;
  bool detached_ = false;
};

}  // namespace lumenar::qt
