// Combo boxes and list boxes. The item shown as chosen, and the selection,
// are always the model's; the user's choice goes to the model first.
#include <QAbstractListModel>
#include <QComboBox>
#include <QGuiApplication>
#include <QItemSelection>
#include <QLineEdit>
#include <QListWidget>
#include <QStringList>
#include <QStringListModel>
#include <algorithm>

#include "platform/forms/combo_box.h"
#include "platform/forms/db_lookup_combo_box.h"
#include "platform/forms/list_box.h"
#include "platform/qt/binding.h"
#include "platform/qt/convert.h"
#include "platform/qt/fetched_rows.h"
#include "platform/qt/widgets.h"

namespace lumenar::qt {
namespace {

using forms::Change;

QStringList itemTexts(const forms::Strings& items) {
  QStringList out;
  for (const std::string& s : items) out << toQString(s);
  return out;
}

bool opensList(const KeyStroke& key) { return key.key == forms::VK_DOWN && key.shift.alt; }

// The view's pressed signal carries only an index, so the modifiers are read from the application
// at the moment of the call.
forms::ShiftState heldShift() {
  Qt::KeyboardModifiers m = QGuiApplication::keyboardModifiers();
  return {m.testFlag(Qt::ShiftModifier), m.testFlag(Qt::ControlModifier), m.testFlag(Qt::AltModifier)};
}

// Keeps a QComboBox in step with its model, as a fixed list or with an editable text. What the
// user picks or types goes out through fromUser; what the model then holds comes back through
// sync.
class ComboBinding : public Binding {
 public:
  ComboBinding(FormWindow& window, forms::ComboBox& combo, QWidget* area)
      : Binding(window, combo, new QComboBox(area)), combo_(combo) {
    // Without this, Enter in an editable box would add the typed text to the widget's list, and
    // its rows would no longer match the model's item numbers.
    box()->setInsertPolicy(QComboBox::NoInsert);
    // activated is emitted for the user's choice only, so setCurrentIndex in showChoice does not
    // come back here as a new choice.
    QObject::connect(box(), &QComboBox::activated, context(),
                     [this](int i) { fromUser([this, i] { combo_.userSelect(i); }); });
  }

  QPalette::ColorRole textRole() const override { return QPalette::Text; }
  QPalette::ColorRole backgroundRole() const override { return QPalette::Base; }

  void sync(Change what) override {
    switch (what) {
      case Change::Items:
        // Filling an empty box makes its first row current by itself. showChoice has to follow, or
        // a model with no item chosen (-1) would show item 0.
        box()->clear();
        box()->addItems(itemTexts(combo_.items()));
        showChoice();
        break;
      case Change::Text:
      case Change::ItemIndex:
        showChoice();
        break;
      case Change::ReadOnly:
        // A fixed list has no line edit; syncStyle applies the read-only state when it creates
        // one.
        if (box()->lineEdit()) box()->lineEdit()->setReadOnly(combo_.readOnly());
        break;
      case Change::Appearance:
        Binding::sync(what);
        syncStyle();
        box()->setMaxVisibleItems(std::max(1, combo_.dropDownCount()));
        break;
      default:
        Binding::sync(what);
        break;
    }
  }

  // The order of the tests matters. Alt+Down drops the list in either style, a fixed list leaves
  // every other key to the model, and an editable box keeps typing and editing keys and passes on
  // the rest.
  KeyRole keyRole(const KeyStroke& key, char32_t ch) const override {
    if (opensList(key)) return KeyRole::Native;
    if (!box()->isEditable()) return KeyRole::Model;
    if (typesInText(key, ch)) return KeyRole::Typed;
    return editingKey(key) ? KeyRole::Native : KeyRole::Model;
  }

  void focused() override {
    if (box()->lineEdit() && combo_.allSelected()) box()->lineEdit()->selectAll();
  }

 private:
  QComboBox* box() const { return static_cast<QComboBox*>(widget()); }

  // Switches between fixed list and editable text. Each switch to editable creates a new line
  // edit, so the read-only state and the connection are set again; the early return keeps an
  // unchanged style from connecting twice.
  void syncStyle() {
    bool editable = combo_.style() == forms::ComboStyle::DropDown;
    if (editable == box()->isEditable()) return;
    box()->setEditable(editable);
    if (editable) {
      box()->lineEdit()->setReadOnly(combo_.readOnly());
      // textEdited reports the user's edits and not setEditText, so text written by showChoice is
      // not sent back to the model.
      QObject::connect(box()->lineEdit(), &QLineEdit::textEdited, context(),
                       [this](const QString& text) { fromUser([this, text] { combo_.userSetText(toStd(text)); }); });
    }
    showChoice();
  }

  // While the user types into an editable box the model has no item chosen;
  // the widget keeps its text and caret.
  void showChoice() {
    int i = combo_.itemIndex();
    if (!box()->isEditable()) {
      if (box()->currentIndex() != i) box()->setCurrentIndex(i);
      return;
    }
    // The index goes before the text, because setCurrentIndex overwrites the edit text with the
    // item's. An index of -1 is skipped, as it could empty what the user is typing.
    if (i >= 0 && box()->currentIndex() != i) box()->setCurrentIndex(i);
    QString text = toQString(combo_.text());
    if (box()->currentText() == text) return;
    // Replacing the text moves the caret to the end, so it is put back, but never past the new
    // text: caret 7 with a new text of 4 characters lands at 4.
    int caret = box()->lineEdit()->cursorPosition();
    box()->setEditText(text);
    box()->lineEdit()->setCursorPosition(std::min<int>(caret, static_cast<int>(text.size())));
  }

  forms::ComboBox& combo_;
};

// The shown texts of the list dataset's rows, fetched as the list scrolls.
class LookupItems : public FetchedRows<QAbstractListModel> {
 public:
  explicit LookupItems(forms::DBLookupComboBox& lookup) : lookup_(lookup) {}

  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || role != Qt::DisplayRole) return {};
    return safely([&] { return QVariant(toQString(lookup_.itemText(index.row()))); }, QVariant());
  }

 private:
  int fetched() const override { return lookup_.fetchedItemCount(); }
  bool moreToFetch() const override { return lookup_.canFetchMore(); }
  int fetchRows(int rows) override { return lookup_.fetchMore(rows); }

  forms::DBLookupComboBox& lookup_;
};

// The rows of the list dataset, the one holding the key shown as chosen.
class LookupBinding : public Binding {
 public:
  LookupBinding(FormWindow& window, forms::DBLookupComboBox& lookup, QWidget* area)
      : Binding(window, lookup, new QComboBox(area)), lookup_(lookup), items_(lookup) {
    // The box holds only a pointer to items_, a member destroyed before the base class, so the
    // destructor has to give the box another model first.
    box()->setModel(&items_);
    QObject::connect(box(), &QComboBox::activated, context(),
                     [this](int i) { fromUser([this, i] { lookup_.userSelect(i); }); });
  }

  // The binding goes when the box is being destroyed, and the box may outlive
  // it a little (its deletion is deferred): neither reads the list.
  ~LookupBinding() override {
    items_.detach();
    if (widget()) box()->setModel(new QStringListModel(box()));
  }

  QPalette::ColorRole textRole() const override { return QPalette::Text; }
  QPalette::ColorRole backgroundRole() const override { return QPalette::Base; }

  void sync(Change what) override {
    switch (what) {
      case Change::Items:
        // Resetting the rows loses the box's current index, so the choice is shown again
        // afterwards.
        items_.resetRows();
        showChoice();
        break;
      case Change::Text:
      case Change::ItemIndex:
        showChoice();
        break;
      default:
        Binding::sync(what);
        break;
    }
  }

  // The widget walks its rows (arrows, first letters); each move is a choice.
  KeyRole keyRole(const KeyStroke& key, char32_t ch) const override {
    using namespace forms;
    if (typesInText(key, ch)) return KeyRole::Typed;
    if (opensList(key)) return KeyRole::Native;
    bool walk = key.key == VK_UP || key.key == VK_DOWN || key.key == VK_HOME || key.key == VK_END ||
                key.key == VK_PRIOR || key.key == VK_NEXT;
    // Down or Shift+Down walks the rows in the widget, while Ctrl+Down goes to the model. Alt+Down
    // was answered above, so the Alt test here concerns keys such as Alt+Up.
    return walk && !key.shift.ctrl && !key.shift.alt ? KeyRole::Native : KeyRole::Model;
  }

 private:
  QComboBox* box() const { return static_cast<QComboBox*>(widget()); }

  // Finding the chosen row may fetch up to it.
  void showChoice() {
    int i = lookup_.itemIndex();
    // Has to stand between the other two calls: if itemIndex() fetched up to row 40 while the box
    // knew 20 rows, setCurrentIndex(40) would find no such row.
    items_.catchUp();
    box()->setCurrentIndex(i);
  }

  forms::DBLookupComboBox& lookup_;
  LookupItems items_;
};

// Shows a list box whose selection is worked out by the model: a press goes to userSelect with the
// held modifiers, and the resulting selection is painted back by showSelection.
class ListBinding : public Binding {
 public:
  ListBinding(FormWindow& window, forms::ListBox& list, QWidget* area)
      : Binding(window, list, new QListWidget(area)), list_(list) {
    // Stops the view from selecting rows on its own clicks and keys; the selection model still
    // accepts what showSelection sets.
    view()->setSelectionMode(QAbstractItemView::NoSelection);
    QObject::connect(view(), &QAbstractItemView::pressed, context(), [this](const QModelIndex& index) {
      fromUser([this, row = index.row()] { list_.userSelect(row, heldShift()); });
    });
    // No row is passed on, since the first press of the double click has already given it to
    // userSelect.
    QObject::connect(view(), &QAbstractItemView::doubleClicked, context(),
                     [this] { fromUser([this] { list_.userDblClick(); }); });
  }

  QPalette::ColorRole textRole() const override { return QPalette::Text; }
  QPalette::ColorRole backgroundRole() const override { return QPalette::Base; }

  void sync(Change what) override {
    switch (what) {
      case Change::Items:
        view()->clear();
        view()->addItems(itemTexts(list_.items()));
        showSelection();
        break;
      case Change::ItemIndex:
      case Change::Selection:
        showSelection();
        break;
      default:
        Binding::sync(what);
        break;
    }
  }

 private:
  QListWidget* view() const { return static_cast<QListWidget*>(widget()); }

  // Collects the selected rows, one range per row, and applies them in a single step that also
  // clears rows no longer selected. Rows 1 and 3 give two ranges, leaving row 2 out.
  void showSelection() {
    QItemSelection selection;
    for (int i = 0; i < view()->count(); ++i)
      if (list_.selected(i)) selection.select(view()->model()->index(i, 0), view()->model()->index(i, 0));
    view()->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    int current = list_.itemIndex();
    // Skips -1 (no current item) and an index beyond the rows the widget holds.
    if (current >= 0 && current < view()->count()) {
      // NoUpdate moves the current row without disturbing the selection just set.
      view()->selectionModel()->setCurrentIndex(view()->model()->index(current, 0), QItemSelectionModel::NoUpdate);
      view()->scrollToItem(view()->item(current));
    }
  }

  forms::ListBox& list_;
};

}  // namespace

// The casts also accept descendants of each class, and the first match wins. A control of none of
// these kinds gives null, and no widget is created for it.
std::unique_ptr<Binding> makeListBinding(FormWindow& window, forms::Control& control, QWidget* area) {
  if (auto* c = dynamic_cast<forms::ComboBox*>(&control)) return std::make_unique<ComboBinding>(window, *c, area);
  if (auto* l = dynamic_cast<forms::DBLookupComboBox*>(&control))
    return std::make_unique<LookupBinding>(window, *l, area);
  if (auto* l = dynamic_cast<forms::ListBox*>(&control)) return std::make_unique<ListBinding>(window, *l, area);
  return nullptr;
}

}  // namespace lumenar::qt
