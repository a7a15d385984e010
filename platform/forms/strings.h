#pragma once
// A list of lines owned by a control (combo and list items, radio group
// captions, memo lines) that tells its control after every change.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lumenar::forms {

class Strings {
 public:
  explicit Strings(std::function<void()> onChange) : onChange_(std::move(onChange)) {}
  Strings(const Strings&) = delete;
  Strings& operator=(const Strings&) = delete;

  int count() const { return static_cast<int>(lines_.size()); }
  bool empty() const { return lines_.empty(); }
  const std::string& operator[](int i) const { return lines_.at(static_cast<size_t>(i)); }
  const std::vector<std::string>& lines() const { return lines_; }
  auto begin() const { return lines_.begin(); }
  auto end() const { return lines_.end(); }

  void add(std::string_view s);
  void insert(int i, std::string_view s);
  void set(int i, std::string_view s);
  void remove(int i);
  void clear();
  void assign(std::vector<std::string> lines);
  // Case-insensitive for ASCII letters, as list look-ups were; -1 when absent.
  int indexOf(std::string_view s) const;

  // Lines joined by CR LF; setText splits at CR LF, LF or CR.
  std::string text() const;
  void setText(std::string_view text);

 private:
  void notify() {
    if (onChange_) onChange_();
  }
  std::vector<std::string> lines_;
  std::function<void()> onChange_;
};

}  // namespace lumenar::forms
