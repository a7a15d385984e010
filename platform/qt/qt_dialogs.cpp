#include "platform/qt/qt_dialogs.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QUrl>
#include <algorithm>
#include <vector>

#include "platform/qt/convert.h"
#include "platform/qt/title_bar.h"

namespace lumenar::qt {
namespace {

using forms::DialogKind;
using forms::DialogReply;
using forms::DialogRequest;
using forms::DialogResult;

std::vector<std::string> split(std::string_view s, char sep) {
  std::vector<std::string> out(1);
  for (char c : s) {
    if (c == sep)
      out.emplace_back();
    else
      out.back() += c;
  }
  return out;
}

std::function<QWidget*()>& ownerHook() {
  static std::function<QWidget*()> owner;
  return owner;
}

QWidget* boxOwner() {
  if (const std::function<QWidget*()>& owner = ownerHook())
    if (QWidget* w = owner(); w && w->isVisible()) return w;
  return QApplication::activeWindow();
}

QString caption(const DialogRequest& r, const char* fallback = nullptr) {
  if (!r.caption.empty()) return toQString(r.caption);
  return fallback ? QString::fromUtf8(fallback) : QCoreApplication::applicationName();
}

// Boxes have a title and a close button, nothing to maximise or minimise.
constexpr Qt::WindowFlags kBoxFlags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

// A box is never taller than the screen it opens on, nor than a 1024 x 768
// screen's: its title bar and frame above, its buttons below.
constexpr int kSmallestScreen = 768;
constexpr int kTitleAndFrame = 48;
constexpr int kButtonsAndMargins = 96;
constexpr int kDetailsBox = 140;
constexpr const char* kWholeText = "(texto completo em Detalhes)";

// The height the box's text takes where the box wraps it (a little narrower
// than the box's own limit of half the screen up to 500 px, so the guess errs
// on the tall side).
int textHeight(const QMessageBox& box, const QString& text) {
  QScreen* screen = QGuiApplication::primaryScreen();
  const int width = std::min(screen ? screen->availableGeometry().width() / 2 : 512, 500) - 96;
  return QFontMetrics(box.font())
      .boundingRect(QRect(0, 0, std::max(width, 200), 1 << 20), Qt::TextWordWrap, text)
      .height();
}

// The text and details a box shows within the screen: lines are left out
// from the end, and the whole text goes under "Detalhes", until it fits.
std::pair<QString, QString> fittedToScreen(const QMessageBox& box, const DialogRequest& r) {
  QScreen* screen = QGuiApplication::primaryScreen();
  const int tallest = std::min(screen ? screen->availableGeometry().height() : kSmallestScreen, kSmallestScreen) -
                      kTitleAndFrame - kButtonsAndMargins - kDetailsBox;
  QString text = toQString(r.text), details = toQString(r.details);
  if (textHeight(box, text) <= tallest) return {text, details};
  QStringList lines = text.split(QLatin1Char('\n'));
  const QString marker = QString::fromUtf8("…\n") + QString::fromUtf8(kWholeText);
  QString shown;
  for (;;) {
    shown = lines.join(QLatin1Char('\n')) + QLatin1Char('\n') + marker;
    if (textHeight(box, shown) <= tallest) break;
    if (lines.size() > 1) {
      lines.removeLast();
    } else if (lines.front().size() > 40) {
      lines.front().truncate(lines.front().size() * 3 / 4);
    } else {
      break;
    }
  }
  return {shown, details.isEmpty() ? text : text + QStringLiteral("\n\n") + details};
}

DialogReply askBox(const DialogRequest& r) {
  QMessageBox box(boxOwner());
  box.setWindowFlags(kBoxFlags);
  box.setWindowTitle(caption(r));
  const auto [text, details] = fittedToScreen(box, r);
  box.setText(text);
  if (!details.isEmpty()) {
    box.setDetailedText(details);
    // Enter answers the box (its default button); the details open only on
    // their own click or Alt key, never because the focus started on them.
    for (QPushButton* b : box.findChildren<QPushButton*>())
      if (box.buttonRole(b) == QMessageBox::ActionRole) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::ClickFocus);
      }
  }
  struct Choice {
    const char* text;
    QMessageBox::ButtonRole role;
    DialogResult result;
  };
  std::vector<Choice> choices;
  switch (r.kind) {
    case DialogKind::YesNo:
      box.setIcon(QMessageBox::Question);
      choices = {{"Sim", QMessageBox::YesRole, DialogResult::Yes}, {"Não", QMessageBox::NoRole, DialogResult::No}};
      break;
    case DialogKind::YesNoCancel:
      box.setIcon(QMessageBox::Question);
      choices = {{"Sim", QMessageBox::YesRole, DialogResult::Yes},
                 {"Não", QMessageBox::NoRole, DialogResult::No},
                 {"Cancelar", QMessageBox::RejectRole, DialogResult::Cancel}};
      break;
    default:
      box.setIcon(r.kind == DialogKind::Error ? QMessageBox::Critical : QMessageBox::Information);
      choices = {{"OK", QMessageBox::AcceptRole, DialogResult::Ok}};
      break;
  }
  std::vector<QPushButton*> buttons;
  buttons.reserve(choices.size());
  for (const Choice& c : choices) buttons.push_back(box.addButton(QString::fromUtf8(c.text), c.role));
  box.setDefaultButton(buttons.front());
  buttons.front()->setFocus();
  // Esc answers No to a Yes/No question, as the close box does.
  box.setEscapeButton(buttons.back());
  box.exec();
  for (size_t i = 0; i < buttons.size(); ++i)
    if (box.clickedButton() == buttons[i]) return {choices[i].result, {}};
  return {choices.back().result, {}};
}

DialogReply askText(const DialogRequest& r) {
  QInputDialog dialog(boxOwner(), kBoxFlags);
  dialog.setWindowTitle(caption(r));
  dialog.setLabelText(toQString(r.text));
  dialog.setTextValue(toQString(r.value));
  dialog.setTextEchoMode(r.kind == DialogKind::Password ? QLineEdit::Password : QLineEdit::Normal);
  dialog.setOkButtonText(QStringLiteral("OK"));
  dialog.setCancelButtonText(QStringLiteral("Cancelar"));
  // Never narrower than its title; the box's layout sets its size, so the
  // room is made in it.
  if (auto* label = dialog.findChild<QLabel*>()) {
    const QMargins m = dialog.layout() ? dialog.layout()->contentsMargins() : QMargins();
    label->setMinimumWidth(titleBarWidth(dialog) - m.left() - m.right());
  }
  if (dialog.exec() != QDialog::Accepted) return {DialogResult::Cancel, r.value};
  return {DialogResult::Ok, toStd(dialog.textValue())};
}

// The folder the user last chose a file in, for the next file box that names none.
QString& lastFolder() {
  static QString folder;
  return folder;
}

// Where a file box opens: the folder the window names, else the last one
// used, else the user's documents (or home) folder; never the program's
// working folder.
QString startFolder(const DialogRequest& r) {
  if (!r.initialDir.empty() && QFileInfo(toQString(r.initialDir)).isDir()) return toQString(r.initialDir);
  if (!lastFolder().isEmpty() && QFileInfo(lastFolder()).isDir()) return lastFolder();
  QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

DialogReply askFile(const DialogRequest& r) {
  bool save = r.kind == DialogKind::SaveFile;
  QFileDialog dialog(boxOwner(), caption(r, save ? "Salvar como" : "Abrir"), startFolder(r),
                     toQString(fileFilter(r.filter)));
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog.setLabelText(QFileDialog::Accept, QString::fromUtf8(save ? "Salvar" : "Abrir"));
  dialog.setLabelText(QFileDialog::Reject, QStringLiteral("Cancelar"));
  if (!r.defaultExt.empty()) dialog.setDefaultSuffix(toQString(r.defaultExt));
  if (!r.value.empty()) dialog.selectFile(toQString(r.value));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {DialogResult::Cancel, {}};
  const QString chosen = dialog.selectedFiles().front();
  lastFolder() = QFileInfo(chosen).absolutePath();
  return {DialogResult::Ok, toStd(chosen)};
}

// A web or mail address as it is; an existing file as a file; anything else
// as the user would type it in a browser.
DialogReply openOnDesktop(const DialogRequest& r) {
  QString target = toQString(r.text);
  QUrl url;
  if (target.startsWith(QStringLiteral("mailto:"), Qt::CaseInsensitive) || target.contains(QStringLiteral("://")))
    url = QUrl(target);
  else if (QFileInfo::exists(target))
    url = QUrl::fromLocalFile(QFileInfo(target).absoluteFilePath());
  else
    url = QUrl::fromUserInput(target);
  return {QDesktopServices::openUrl(url) ? DialogResult::Ok : DialogResult::Cancel, {}};
}

// The program runs to its end while the windows keep painting; what the
// user types or clicks meanwhile is not delivered to them.
DialogReply runAndWait(const DialogRequest& r) {
  QProcess process;
  QEventLoop loop;
  QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
  QObject::connect(&process, &QProcess::errorOccurred, &loop, [&loop, &process](QProcess::ProcessError) {
    if (process.state() == QProcess::NotRunning) loop.quit();
  });
  process.setProgram(toQString(r.text));
  process.start();
  if (!process.waitForStarted()) return {DialogResult::Cancel, {}};
  if (process.state() != QProcess::NotRunning) loop.exec(QEventLoop::ExcludeUserInputEvents);
  return {DialogResult::Ok, {}};
}

}  // namespace

void setBoxOwner(std::function<QWidget*()> owner) { ownerHook() = std::move(owner); }

std::string fileFilter(std::string_view designed) {
  if (designed.empty()) return {};
  std::vector<std::string> parts = split(designed, '|');
  std::string out;
  for (size_t i = 0; i < parts.size(); i += 2) {
    const std::string& name = parts[i];
    std::string patterns = i + 1 < parts.size() ? parts[i + 1] : "*";
    for (char& c : patterns)
      if (c == ';') c = ' ';
    if (!out.empty()) out += ";;";
    out += name;
    // A name that already lists its patterns keeps them.
    if (name.empty() || name.back() != ')') out.append(" (").append(patterns).append(")");
  }
  return out;
}

DialogReply QtDialogs::show(const DialogRequest& request) {
  switch (request.kind) {
    case DialogKind::Input:
    case DialogKind::Password:
      return askText(request);
    case DialogKind::OpenFile:
    case DialogKind::SaveFile:
      return askFile(request);
    case DialogKind::OpenDocument:
      return openOnDesktop(request);
    case DialogKind::RunProgram:
      return runAndWait(request);
    default:
      return askBox(request);
  }
}

}  // namespace lumenar::qt
