#include "platform/qt/qt_application.h"

#include <QApplication>
#include <QClipboard>
#include <QFont>
#include <QFontInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QDialog>
#include <QPixmap>
#include <QSocketNotifier>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>
#include <stdexcept>

#include <unistd.h>

#include "platform/base/stop_signals.h"
#include "platform/forms/clipboard.h"
#include "platform/qt/convert.h"
#include "platform/qt/form_window.h"
#include "platform/qt/qt_dialogs.h"
#include "platform/qt/window_manager.h"

namespace lumenar::qt {

namespace {

// The few texts the toolkit itself puts on our boxes: the button that shows
// an error's details.
class ToolkitTexts : public QTranslator {
 public:
  bool isEmpty() const override { return false; }
  QString translate(const char* context, const char* source, const char*, int) const override {
    if (!context || !source || std::strcmp(context, "QMessageBox") != 0) return {};
    if (std::strcmp(source, "Show Details...") == 0) return QStringLiteral("&Detalhes…");
    if (std::strcmp(source, "Hide Details...") == 0) return QStringLiteral("Ocultar &detalhes…");
    return {};
  }
};

// While the toolkit starts: its messages are held back, and its fatal error
// (no platform could start) becomes the program's own message and status 1.
class StartWatch {
 public:
  explicit StartWatch(std::string noScreen) : noScreen_(std::move(noScreen)) {
    if (noScreen_.empty()) return;
    current_ = this;
    previous_ = qInstallMessageHandler(&StartWatch::handle);
  }
  ~StartWatch() { finish(); }
  StartWatch(const StartWatch&) = delete;
  StartWatch& operator=(const StartWatch&) = delete;

  // The toolkit started: what it said meanwhile goes where it would have gone.
  void finish() {
    if (current_ != this) return;
    qInstallMessageHandler(previous_);
    current_ = nullptr;
    for (const auto& [type, text] : held_) {
      if (previous_)
        previous_(type, QMessageLogContext(), text);
      else
        std::fprintf(stderr, "%s\n", qPrintable(text));
    }
    held_.clear();
  }

 private:
  static void handle(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtFatalMsg) {
      std::fputs(current_->noScreen_.c_str(), stderr);
      std::fflush(stderr);
      std::_Exit(1);
    }
    current_->held_.emplace_back(type, text);
  }

  static inline StartWatch* current_ = nullptr;
  std::string noScreen_;
  QtMessageHandler previous_ = nullptr;
  std::vector<std::pair<QtMsgType, QString>> held_;
};

}  // namespace

struct QtApplication::Impl {
  Impl(int& argc, char** argv, std::string noScreen) : watch(std::move(noScreen)), app(argc, argv) {
    watch.finish();
    // The forms' main window closing ends the program, not the last window.
    QApplication::setQuitOnLastWindowClosed(false);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // The windows were designed for a narrow Windows font: the condensed cut
    // of the desktop's font (package fonts-dejavu-extra) keeps their captions
    // in the boxes they were given.
    QFont narrow(QStringLiteral("DejaVu Sans Condensed"));
    if (QFontInfo(narrow).family() == narrow.family()) QApplication::setFont(narrow);
    // The toolkit's own boxes (files, colours, printing) in Portuguese, from
    // its translations as the system installs them; ours go over them.
    if (toolkit.load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
      QCoreApplication::installTranslator(&toolkit);
    QCoreApplication::installTranslator(&texts);
    forms::setClipboardHandler(
        [](std::string_view text) { QGuiApplication::clipboard()->setText(toQString(text)); });
  }
  ~Impl() { forms::setClipboardHandler(nullptr); }
  StartWatch watch;
  QApplication app;
  QTranslator toolkit;
  ToolkitTexts texts;
  QtDialogs dialogs;
  std::unique_ptr<QSocketNotifier> stopWatch;
};

QtApplication::QtApplication(int& argc, char** argv, std::string noScreen)
    : impl_(std::make_unique<Impl>(argc, argv, std::move(noScreen))) {}

QtApplication::~QtApplication() = default;

forms::Dialogs& QtApplication::dialogs() { return impl_->dialogs; }

void QtApplication::answerBoxesOnStop() {
  if (impl_->stopWatch || stop::wakeFd() < 0) return;
  impl_->stopWatch = std::make_unique<QSocketNotifier>(stop::wakeFd(), QSocketNotifier::Read);
  QObject::connect(impl_->stopWatch.get(), &QSocketNotifier::activated, [] {
    char drained[64];
    while (::read(stop::wakeFd(), drained, sizeof drained) > 0) {
    }
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<QDialog*>(w); box && box->isVisible()) box->reject();
  });
}

Renderer::Renderer(QtApplication&, forms::Application& app) : manager_(std::make_unique<WindowManager>(app)) {}

Renderer::~Renderer() = default;

int Renderer::run() { return manager_->run(); }

void Renderer::savePng(forms::Form& form, const std::string& path) {
  QPixmap image = manager_->window(form).grab();
  if (image.isNull() || !image.save(QString::fromStdString(path), "PNG"))
    throw std::runtime_error("could not write the image of " + form.name() + " to " + path);
}

QWidget& Renderer::window(forms::Form& form) { return manager_->window(form).root(); }

}  // namespace lumenar::qt
